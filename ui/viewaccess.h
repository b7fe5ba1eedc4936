// What assistive technology reads of the two views (the input editor and the transcript):
// their text, caret and selection through Qt's accessibility interfaces, and the events
// that tell a screen reader what changed. A question about a few characters is answered
// from a slice of the text, never from a copy of a transcript of tens of megabytes or of a
// line of millions of characters; events are made only while assistive technology listens.
#pragma once

#include <QString>

#include <new>

class QWidget;

// Makes QAccessible answer for Tinputview and Ttextview with the interfaces of
// viewaccess.cpp; the views' constructors call it, and it installs once.
void installviewaccess();

// The most characters that a text change event carries. A larger change is not announced:
// a screen reader handed megabytes either stalls on them or drops them, and it reads the
// text itself when the caret comes there.
inline constexpr qsizetype eventtextlimit = qsizetype(1) << 16;

// True while assistive technology listens; nothing else here costs anything otherwise.
bool accessibilityon();

// make() when assistive technology listens and the text it makes has at most
// eventtextlimit characters (length), else an empty text; also an empty text when memory
// runs short, so that telling of a change never fails the change.
template <class Make>
QString toldtext(qsizetype length, Make make)
{
    if (length > eventtextlimit || !accessibilityon())
        return QString();
    try {
        return make();
    } catch (const std::bad_alloc&) {
        return QString();
    }
}

// Tells assistive technology that the text of view at position changed: removed gave way to
// added (line breaks as "\n"); nothing when both are empty, or when memory runs short.
void announcechange(QWidget* view, qsizetype position, const QString& removed,
                    const QString& added);

// The caret and selection last told to assistive technology, kept by each view.
struct toldcaretrec {
    qsizetype anchor = 0;
    qsizetype caret = 0;
};

// Tells assistive technology where view's caret and selection are now, as far as they
// differ from told, and keeps them in told.
void announcecaret(QWidget* view, toldcaretrec& told, qsizetype anchor, qsizetype caret);
