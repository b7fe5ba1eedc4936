// What the two text views (Tinputview, Ttextview) do alike with the caret, the selection
// and the mouse: the word under a double click, the column under an x, the clipboard, and
// the caret and a selected line break painted.
#pragma once

#include <QClipboard>
#include <QString>

#include <utility>

class QFontMetricsF;
class QMouseEvent;
class QPainter;
class QPalette;
class QRect;
class widthtablerec;

// A blank, where a word (a run of other characters) ends.
bool isblank(QChar c);

// The run of characters other than blanks around column of text, as [first, second).
std::pair<qsizetype, qsizetype> wordaround(const QString& text, qsizetype column);

// The column of text between from and to nearest to x, measured from from's left edge.
qsizetype columnatx(widthtablerec& widths, const QString& text, qsizetype from, qsizetype to,
                    qreal x);

// Puts a view's selected text (line breaks as CR LF) on the clipboard or the X selection,
// with "\n" breaks as other programs expect.
void copyselection(QString text, QClipboard::Mode mode = QClipboard::Clipboard);

// How a mouse event moves the caret: to the pointer or not at all, keeping the anchor
// (a selection) or not.
struct caretmoverec {
    bool moves = false;
    bool keepanchor = false;
};
// A left press moves it, with Shift keeping the anchor; a move with the left button held
// drags the selection.
caretmoverec pressmove(const QMouseEvent& event);
caretmoverec dragmove(const QMouseEvent& event);

// The caret's rectangle painted in the text colour, when it meets the area repainted.
void paintcaret(QPainter& painter, const QRect& caret, const QRect& area, const QPalette& palette);

// A selected line break: a blank's width of highlight at x of the row at y.
void paintselectedbreak(QPainter& painter, qreal x, qreal y, int height,
                        const QFontMetricsF& metrics, const QPalette& palette);
