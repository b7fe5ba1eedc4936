// What a screen reader reads of the input editor and the transcript through their
// accessible interfaces: the text in slices, the items at an offset as Qt's own defaults
// find them in small texts and a cell at a time in long lines, the rows of the transcript,
// caret and selection both ways, character boxes, changes made through the editable text,
// the events that follow the text and the caret, and the names of the window's controls.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBoundaryFinder>
#include <QtTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ui/inputview.h"
#include "ui/textview.h"
#include "ui/viewaccess.h"
#include "windowtest.h"

namespace {

// Qt's default items over a plain string: the reference for the views' own.
class plaintext : public QAccessibleTextInterface {
public:
    explicit plaintext(QString text) : content(std::move(text)) {}
    QString text(int start, int end) const override { return content.mid(start, end - start); }
    int characterCount() const override { return int(content.size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override
    {
        *start = *end = 0;
        return {};
    }

private:
    QString content;
};

// Words and sentences found in the whole text at once: an item runs from one boundary where
// an item starts or ends to the next, the two ends of the text counting among them. (Qt's
// defaults are no reference here: they search for ever for the word at the start of
// "(λx.x)y".)
class wholetext : public plaintext {
public:
    wholetext(QString text, QTextBoundaryFinder::BoundaryType type)
        : plaintext(text), content(std::move(text))
    {
        const qsizetype n = content.size();
        edges.push_back(0);
        QTextBoundaryFinder finder(type, content);
        for (qsizetype i = finder.toNextBoundary(); i > 0 && i < n; i = finder.toNextBoundary())
            if (finder.boundaryReasons().testAnyFlags(QTextBoundaryFinder::StartOfItem |
                                                      QTextBoundaryFinder::EndOfItem))
                edges.push_back(int(i));
        if (n > 0)
            edges.push_back(int(n));
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType, int* start,
                             int* end) const override
    {
        offset = offset == -1 ? int(content.size()) : offset;
        const int last = offset == 0 ? 0 : atorbefore(offset);
        if (last == 0)
            return none(start, end);
        return item(atorbefore(last - 1), last, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType, int* start,
                         int* end) const override
    {
        offset = offset == -1 ? int(content.size()) : offset;
        if (content.isEmpty())
            return none(start, end);
        if (offset == content.size())
            return item(offset, offset, start, end);
        const int first = atorbefore(offset);
        return item(first, after(first), start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType, int* start,
                            int* end) const override
    {
        offset = offset == -1 ? int(content.size()) : offset;
        if (offset >= content.size() || after(offset) >= content.size())
            return none(start, end);
        const int first = after(offset);
        return item(first, after(first), start, end);
    }

private:
    int atorbefore(int offset) const
    {
        return *(std::upper_bound(edges.begin(), edges.end(), offset) - 1);
    }
    int after(int offset) const { return *std::upper_bound(edges.begin(), edges.end(), offset); }
    QString item(int first, int last, int* start, int* end) const
    {
        *start = first;
        *end = last;
        return content.mid(first, last - first);
    }
    static QString none(int* start, int* end)
    {
        *start = *end = -1;
        return QString();
    }
    QString content;
    std::vector<int> edges;  // in order
};

// An item as text: "start end text".
struct itemrec {
    int start = -1;
    int end = -1;
    QString text;
    friend bool operator==(const itemrec&, const itemrec&) = default;
};

char* toString(const itemrec& item)
{
    return QTest::toString(
        QStringLiteral("%1 %2 '%3'").arg(item.start).arg(item.end).arg(item.text));
}

// which: -1 before, 0 at, 1 after.
itemrec itemof(const QAccessibleTextInterface* text, int which, int offset,
               QAccessible::TextBoundaryType kind)
{
    itemrec item;
    if (which < 0)
        item.text = text->textBeforeOffset(offset, kind, &item.start, &item.end);
    else if (which == 0)
        item.text = text->textAtOffset(offset, kind, &item.start, &item.end);
    else
        item.text = text->textAfterOffset(offset, kind, &item.start, &item.end);
    return item;
}

// The events of the update handler, each as a line of text.
QStringList recorded;

QString eventline(QAccessibleEvent* event)
{
    const QString who = event->object() != nullptr ? event->object()->objectName() : QString();
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        return QStringLiteral("%1 inserted %2 '%3'")
            .arg(who)
            .arg(e->changePosition())
            .arg(e->textInserted());
    }
    case QAccessible::TextRemoved: {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        return QStringLiteral("%1 removed %2 '%3'")
            .arg(who)
            .arg(e->changePosition())
            .arg(e->textRemoved());
    }
    case QAccessible::TextUpdated: {
        auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
        return QStringLiteral("%1 updated %2 '%3' '%4'")
            .arg(who)
            .arg(e->changePosition())
            .arg(e->textRemoved(), e->textInserted());
    }
    case QAccessible::TextCaretMoved:
        return QStringLiteral("%1 caret %2")
            .arg(who)
            .arg(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
    case QAccessible::TextSelectionChanged: {
        auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
        return QStringLiteral("%1 selection %2 %3")
            .arg(who)
            .arg(e->selectionStart())
            .arg(e->selectionEnd());
    }
    default:
        return QString();
    }
}

void record(QAccessibleEvent* event)
{
    const QString line = eventline(event);
    if (!line.isEmpty())
        recorded << line;
}

// Assistive technology listening, or not, as far as QAccessible::isActive() tells.
void setlistening(bool on)
{
    QPlatformAccessibility* platform =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY(platform != nullptr);
    platform->setActive(on);
    QCOMPARE(QAccessible::isActive(), on);
}

QAccessibleTextInterface* textof(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->textInterface() : nullptr;
}

QString repeated(const QString& piece, int times)
{
    QString text;
    text.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

}  // namespace

class tst_viewaccess : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void interfaces();
    void textslices();
    void itemsasqtdefaults_data();
    void itemsasqtdefaults();
    void transcriptrows();
    void itemsinlonglines();
    void caretandselection();
    void characterboxes();
    void editabletext();
    void events_data();
    void events();
    void silentwhilenobodylistens();
    void windownames();
    void windowstep();

private:
    std::unique_ptr<Tinputview> input;
    std::unique_ptr<Ttextview> view;
};

void tst_viewaccess::initTestCase()
{
    QAccessible::installUpdateHandler(record);
}

void tst_viewaccess::init()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    input = std::make_unique<Tinputview>();
    input->setObjectName(QStringLiteral("input"));
    input->setFont(font);
    input->setGeometry(100, 100, 441, 80);
    input->show();
    view = std::make_unique<Ttextview>();
    view->setObjectName(QStringLiteral("view"));
    view->setFont(font);
    view->setGeometry(100, 300, 441, 313);
    view->show();
    recorded.clear();
}

void tst_viewaccess::cleanup()
{
    setlistening(false);
    input.reset();
    view.reset();
}

// The views answer with text interfaces of their own, the input editor's editable.
void tst_viewaccess::interfaces()
{
    QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(input.get());
    QAccessibleInterface* transcript = QAccessible::queryAccessibleInterface(view.get());
    QVERIFY(editor != nullptr && transcript != nullptr);
    QCOMPARE(editor->role(), QAccessible::EditableText);
    QCOMPARE(transcript->role(), QAccessible::EditableText);
    QVERIFY(editor->textInterface() != nullptr);
    QVERIFY(transcript->textInterface() != nullptr);
    QVERIFY(editor->editableTextInterface() != nullptr);
    QVERIFY(transcript->editableTextInterface() == nullptr);
    const QAccessible::State e = editor->state();
    QVERIFY(e.editable && e.multiLine && !e.readOnly && e.focusable);
    const QAccessible::State t = transcript->state();
    QVERIFY(t.readOnly && t.multiLine && !t.editable && t.focusable);
}

// Slices across lines, with "\n" for each break; -1 is the end; nothing past the end.
void tst_viewaccess::textslices()
{
    input->setPlainText(QStringLiteral("(λx.x)y\nab"));
    view->appendline(QStringLiteral("(λx.x)y"));
    view->appendline(QStringLiteral("->  y"));
    for (QWidget* widget :
         {static_cast<QWidget*>(input.get()), static_cast<QWidget*>(view.get())}) {
        QAccessibleTextInterface* text = textof(widget);
        QVERIFY(text != nullptr);
        const QString whole = widget == input.get() ? QStringLiteral("(λx.x)y\nab")
                                                    : QStringLiteral("(λx.x)y\n->  y");
        QCOMPARE(text->characterCount(), whole.size());
        QCOMPARE(text->text(0, -1), whole);
        QCOMPARE(text->text(0, text->characterCount()), whole);
        QCOMPARE(text->text(5, 9), whole.mid(5, 4));
        QCOMPARE(text->text(7, 8), QStringLiteral("\n"));
        QCOMPARE(text->text(8, 1000), whole.mid(8));
        QCOMPARE(text->text(6, 3), QString());
    }
}

void tst_viewaccess::itemsasqtdefaults_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a term") << QStringLiteral("(λx.x)y");
    QTest::newRow("a transcript") << QStringLiteral("λf.λx.(f)(f)x\n->  λx.(y)x\nNORMAL FORM");
    QTest::newRow("blanks and an empty line") << QStringLiteral("ab  : isn't a lambda-term\n\nx");
    QTest::newRow("a break at the end") << QStringLiteral("x1\n");
    QTest::newRow("a pair of surrogates") << QStringLiteral("a\U0001D465b c");
    QTest::newRow("sentences") << QStringLiteral("One step. New term? Yes.\nNo");
}

// In texts shorter than a cell, every item at, before and after every offset is the one
// found in the whole text: characters and lines as Qt's defaults find them, words and
// sentences as wholetext does; the transcript is wide enough not to wrap.
void tst_viewaccess::itemsasqtdefaults()
{
    QFETCH(QString, text);
    input->setPlainText(text);
    for (const QString& line : text.split(QLatin1Char('\n')))
        view->appendline(line);
    const plaintext qtdefaults(text);
    const wholetext words(text, QTextBoundaryFinder::Word);
    const wholetext sentences(text, QTextBoundaryFinder::Sentence);
    const QAccessible::TextBoundaryType kinds[] = {
        QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
        QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};
    for (QWidget* widget :
         {static_cast<QWidget*>(input.get()), static_cast<QWidget*>(view.get())}) {
        const QAccessibleTextInterface* face = textof(widget);
        for (QAccessible::TextBoundaryType kind : kinds) {
            const QAccessibleTextInterface* reference = kind == QAccessible::WordBoundary ? &words
                                                        : kind == QAccessible::SentenceBoundary
                                                            ? &sentences
                                                            : &qtdefaults;
            for (int which = -1; which <= 1; ++which) {
                for (int offset = -1; offset <= int(text.size()); ++offset) {
                    const QByteArray where = QStringLiteral("%1, kind %2, which %3, offset %4")
                                                 .arg(widget->objectName())
                                                 .arg(int(kind))
                                                 .arg(which)
                                                 .arg(offset)
                                                 .toUtf8();
                    QVERIFY2(itemof(face, which, offset, kind) ==
                                 itemof(reference, which, offset, kind),
                             where.constData());
                }
            }
        }
    }
}

// The transcript's lines are its rows as wrapped at the view's width, the last row of a line
// with its break; walking after each row meets every row once, and before walks back.
void tst_viewaccess::transcriptrows()
{
    view->resize(120, 313);
    const QString term =
        QStringLiteral("->  λx.λx1.(x)(x)((λf.λx.(f)(f)x)x)x1 λv.λw.λf.λx.((v)f)((w)f)x");
    view->appendline(term);
    view->appendline(QStringLiteral("NORMAL FORM"));
    const QAccessibleTextInterface* face = textof(view.get());
    QStringList rows;
    itemrec row = itemof(face, 0, 0, QAccessible::LineBoundary);
    while (row.start >= 0) {
        QCOMPARE(row.text, view->textrange(row.start, row.end));
        const auto laid = view->rowrange(row.start);
        QCOMPARE(row.start, laid.first);
        rows << row.text;
        QCOMPARE(itemof(face, 0, row.end - 1, QAccessible::LineBoundary), row);
        const itemrec next = itemof(face, 1, row.start, QAccessible::LineBoundary);
        if (next.start >= 0) {
            QCOMPARE(next.start, row.end);
            QCOMPARE(itemof(face, -1, next.start, QAccessible::LineBoundary), row);
        }
        row = next;
    }
    QVERIFY2(rows.size() > 3, qPrintable(rows.join(QLatin1Char('|'))));
    QCOMPARE(rows.join(QString()), term + QLatin1Char('\n') + QStringLiteral("NORMAL FORM"));
    QVERIFY(rows[rows.size() - 2].endsWith(QLatin1Char('\n')));
    // A paragraph is the whole line.
    QCOMPARE(itemof(face, 0, 30, QAccessible::ParagraphBoundary).text, term + QLatin1Char('\n'));
}

// In a line of millions of characters an item is read a cell at a time: consecutive cells,
// none longer than a cell, whichever way they are reached; a slice is only the slice.
void tst_viewaccess::itemsinlonglines()
{
    const QString head = QStringLiteral("λf.λx.");
    const QString line = head + repeated(QStringLiteral("(f)"), 1'000'000) + QStringLiteral("x");
    input->setPlainText(line);
    view->appendline(QStringLiteral("short"));
    view->appendline(line);
    for (QWidget* widget :
         {static_cast<QWidget*>(input.get()), static_cast<QWidget*>(view.get())}) {
        const QAccessibleTextInterface* face = textof(widget);
        const int base = widget == input.get() ? 0 : 6;
        QCOMPARE(face->characterCount(), base + line.size());
        QCOMPARE(face->text(base + 1'500'000, base + 1'500'006), line.mid(1'500'000, 6));
        // A sentence, which is the whole line, comes in cells of 4096 characters.
        const itemrec cell = itemof(face, 0, base + 10'000, QAccessible::SentenceBoundary);
        QVERIFY2(cell.end - cell.start <= 4096 && cell.start <= base + 10'000 &&
                     cell.end > base + 10'000,
                 toString(cell));
        const itemrec next = itemof(face, 1, base + 10'000, QAccessible::SentenceBoundary);
        QCOMPARE(next.start, cell.end);
        QVERIFY(next.end - next.start <= 4096);
        QCOMPARE(itemof(face, -1, next.start, QAccessible::SentenceBoundary), cell);
        QCOMPARE(itemof(face, 0, next.start, QAccessible::SentenceBoundary), next);
        // Words and characters are what they are, cut nowhere near a cell's border.
        QCOMPARE(itemof(face, 0, base + 2'000'001, QAccessible::CharBoundary).text,
                 QStringLiteral("("));
        QCOMPARE(itemof(face, 0, base + 2'000'001, QAccessible::WordBoundary),
                 (itemrec{base + 2'000'000, base + 2'000'002, QStringLiteral(")(")}));
        QCOMPARE(itemof(face, 1, base + 2'000'001, QAccessible::WordBoundary),
                 (itemrec{base + 2'000'002, base + 2'000'003, QStringLiteral("f")}));
    }
    // The transcript's line is read a row at a time.
    const itemrec row = itemof(textof(view.get()), 0, 6 + 2'000'000, QAccessible::LineBoundary);
    QVERIFY2(row.end - row.start < 200 && row.start <= 6 + 2'000'000, toString(row));
}

// The caret and the selection as the views have them, and as the interface sets them; a
// caret set far along a long line is scrolled into view.
void tst_viewaccess::caretandselection()
{
    typetext(input.get(), QStringLiteral("(λx.x)y"));
    QAccessibleTextInterface* editor = textof(input.get());
    QCOMPARE(editor->text(0, -1), QStringLiteral("(λx.x)y"));
    QCOMPARE(editor->cursorPosition(), 7);
    QCOMPARE(editor->selectionCount(), 0);
    QTest::keyClick(input.get(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(input.get(), Qt::Key_Left, Qt::ShiftModifier);
    int start = -1;
    int end = -1;
    QCOMPARE(editor->selectionCount(), 1);
    editor->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(5, 7));
    QCOMPARE(editor->cursorPosition(), 5);
    editor->setSelection(0, 1, 3);
    QCOMPARE(input->anchorposition(), 1);
    QCOMPARE(input->caretposition(), 3);
    QCOMPARE(input->selectedtext(), QStringLiteral("λx"));
    editor->removeSelection(0);
    QCOMPARE(editor->selectionCount(), 0);
    QCOMPARE(input->caretposition(), 3);
    editor->setCursorPosition(-1);
    QCOMPARE(input->caretposition(), 7);

    view->appendline(QStringLiteral("(λx.x)y"));
    view->appendline(QStringLiteral("->  y"));
    QAccessibleTextInterface* transcript = textof(view.get());
    transcript->addSelection(8, 13);
    QCOMPARE(view->selectedtext(), QStringLiteral("->  y"));
    transcript->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(8, 13));
    transcript->setCursorPosition(2);
    QVERIFY(!view->hasselection());
    QCOMPARE(view->caretposition(), 2);

    input->setPlainText(repeated(QStringLiteral("(f)"), 10'000));
    editor->setCursorPosition(20'000);
    QCOMPARE(input->caretposition(), 20'000);
    QVERIFY(input->horizontalScrollBar()->value() > 0);
    QVERIFY(input->viewport()->rect().contains(input->characterrect(20'000).topLeft()));
}

// A character's box is on the screen where the view draws it, and the point in its middle
// is the character's offset; a point outside the text is none.
void tst_viewaccess::characterboxes()
{
    input->setPlainText(QStringLiteral("(λx.x)y\nab"));
    view->appendline(QStringLiteral("(λx.x)y"));
    view->appendline(QStringLiteral("->  y"));
    for (QWidget* widget :
         {static_cast<QWidget*>(input.get()), static_cast<QWidget*>(view.get())}) {
        QAccessibleTextInterface* face = textof(widget);
        const QRect onscreen(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        int lastx = -1;
        for (int i = 0; i < 7; ++i) {
            const QRect box = face->characterRect(i);
            QVERIFY2(onscreen.contains(box) && box.width() > 0, qPrintable(widget->objectName()));
            QVERIFY(box.x() > lastx);
            lastx = box.x();
            QCOMPARE(face->offsetAtPoint(box.center()), i);
        }
        QVERIFY(face->characterRect(9).y() > face->characterRect(1).y());
        QCOMPARE(face->offsetAtPoint(onscreen.topLeft() - QPoint(5, 5)), -1);
        QCOMPARE(face->characterRect(face->characterCount() + 1), QRect());
    }
}

// Changes through the editable text are changes as pasted: kept for undo, the caret after
// them, inserted() raised first (so the arrow and red X appear in the window).
void tst_viewaccess::editabletext()
{
    QAccessibleEditableTextInterface* editable =
        QAccessible::queryAccessibleInterface(input.get())->editableTextInterface();
    QSignalSpy inserted(input.get(), &Tinputview::inserted);
    editable->insertText(0, QStringLiteral("(λx.x)y"));
    QCOMPARE(input->toPlainText(), QStringLiteral("(λx.x)y"));
    QCOMPARE(input->caretposition(), 7);
    editable->replaceText(1, 5, QStringLiteral("λz.z"));
    QCOMPARE(input->toPlainText(), QStringLiteral("(λz.z)y"));
    QCOMPARE(input->caretposition(), 5);
    editable->deleteText(6, 7);
    QCOMPARE(input->toPlainText(), QStringLiteral("(λz.z)"));
    editable->insertText(-1, QStringLiteral("a\r\nb"));
    QCOMPARE(input->toPlainText(), QStringLiteral("(λz.z)a\nb"));
    QCOMPARE(inserted.count(), 4);
    input->undo();
    QCOMPARE(input->toPlainText(), QStringLiteral("(λz.z)"));
    editable->deleteText(3, 3);  // nothing to change: nothing raised
    QCOMPARE(inserted.count(), 4);
}

void tst_viewaccess::events_data()
{
    QTest::addColumn<int>("scene");
    QTest::addColumn<QStringList>("expected");
    const QString limit = QString::number(eventtextlimit);
    QTest::newRow("typing") << 0 << QStringList{"input inserted 0 'a'", "input caret 1",
                                                "input inserted 1 'λ'", "input caret 2",
                                                "input removed 1 'λ'",  "input caret 1"};
    QTest::newRow("selecting with keys")
        << 1 << QStringList{"input caret 2",       "input selection 2 3", "input caret 1",
                            "input selection 1 3", "input caret 3",       "input selection 3 3"};
    QTest::newRow("editing through the interface")
        << 2 << QStringList{"input updated 1 'bc' 'xyz'", "input caret 4"};
    QTest::newRow("a new text") << 3
                                << QStringList{"input removed 0 'abc'", "input inserted 0 'u\nv'"};
    QTest::newRow("undo") << 4 << QStringList{"input removed 1 'bc'", "input caret 1",
                                              "input selection 1 1",  "input inserted 1 'bc'",
                                              "input caret 3",        "input selection 1 3"};
    QTest::newRow("transcript lines")
        << 5
        << QStringList{"view inserted 0 'ab'", "view inserted 2 '\ncd'", "view inserted 5 '\nef'",
                       "view removed 0 'ab\n'", "view removed 0 'cd\nef'"};
    QTest::newRow("transcript selection")
        << 6
        << QStringList{"view caret 5", "view selection 2 5", "view caret 2", "view selection 2 2"};
    QTest::newRow("changes beyond the limit")
        << 7 << QStringList{"input caret " + QString::number(eventtextlimit + 1)};
}

// The events that follow what a user, the window or assistive technology does.
void tst_viewaccess::events()
{
    QFETCH(int, scene);
    QFETCH(QStringList, expected);
    if (scene == 1 || scene == 2 || scene == 4)
        input->setPlainText(QStringLiteral("abc"));
    if (scene == 4)
        input->setselection(1, 3);
    setlistening(true);
    recorded.clear();
    switch (scene) {
    case 0:
        typetext(input.get(), QStringLiteral("aλ\b"));
        break;
    case 1:
        input->setselection(3, 2);
        QTest::keyClick(input.get(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(input.get(), Qt::Key_End);
        break;
    case 2:
        QAccessible::queryAccessibleInterface(input.get())
            ->editableTextInterface()
            ->replaceText(1, 3, QStringLiteral("xyz"));
        break;
    case 3:
        input->setPlainText(QStringLiteral("abc"));
        recorded.clear();
        input->setPlainText(QStringLiteral("u\r\nv"));
        break;
    case 4:
        QTest::keyClick(input.get(), Qt::Key_Delete);
        input->undo();
        break;
    case 5:
        view->appendline(QStringLiteral("ab"));
        view->appendline(QStringLiteral("cd"));
        view->appendline(QStringLiteral("ef"));
        view->removefirstline();
        view->clear();
        break;
    case 6:
        view->appendline(QStringLiteral("ab"));
        view->appendline(QStringLiteral("cd"));
        recorded.clear();
        view->setselection(2, 5);
        view->setselection(2, 2);
        break;
    case 7:
        // Text changes larger than the limit go untold; the caret is still told.
        input->replacetext(0, 0, QString(eventtextlimit + 1, QLatin1Char('x')));
        view->appendline(QString(eventtextlimit + 1, QLatin1Char('y')));
        view->clear();
        break;
    }
    QCOMPARE(recorded, expected);
}

// Without assistive technology listening, no event is made at all.
void tst_viewaccess::silentwhilenobodylistens()
{
    setlistening(false);
    typetext(input.get(), QStringLiteral("(λx.x)y\b"));
    input->setselection(0, 3);
    input->clear();
    view->appendline(QStringLiteral("(λx.x)y"));
    view->setselection(0, 3);
    view->removefirstline();
    view->clear();
    QCOMPARE(recorded, QStringList());
}

// Every push button and every text field of the window has a name; the picture buttons and
// the count field have theirs, the input editor is named by its label.
void tst_viewaccess::windownames()
{
    const auto window = freshwindow();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window.get());
    std::vector<QAccessibleInterface*> pending{root};
    int buttons = 0;
    int fields = 0;
    while (!pending.empty()) {
        QAccessibleInterface* face = pending.back();
        pending.pop_back();
        for (int i = 0; i < face->childCount(); ++i)
            pending.push_back(face->child(i));
        const QAccessible::Role role = face->role();
        if (role != QAccessible::PushButton && role != QAccessible::EditableText)
            continue;
        (role == QAccessible::PushButton ? buttons : fields) += 1;
        QVERIFY2(!face->text(QAccessible::Name).isEmpty(),
                 qPrintable(face->object() != nullptr ? face->object()->objectName() : QString()));
    }
    QCOMPARE(buttons, 14);
    QCOMPARE(fields, 3);
    const auto nameof = [](QObject* object) {
        return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
    };
    QCOMPARE(nameof(control<QPushButton>("onestepb")), QStringLiteral("One step"));
    QCOMPARE(nameof(control<QPushButton>("newtermb")), QStringLiteral("New term"));
    QCOMPARE(nameof(control<QLineEdit>("che")), QStringLiteral("Church numeral count"));
    QCOMPARE(nameof(transcript()), QStringLiteral("Transcript"));
    QCOMPARE(nameof(inputeditor()), QStringLiteral("Type a lambda-term"));
    QCOMPARE(control<QLabel>("slabel")->text(), QStringLiteral("Type a lambda-term"));
    const auto labels =
        QAccessible::queryAccessibleInterface(inputeditor())->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.front().first->object(), control<QLabel>("slabel"));
}

// A step read back through the transcript's text: its lines, the caret there after the last.
void tst_viewaccess::windowstep()
{
    const auto window = freshwindow();
    typetext(inputeditor(), QStringLiteral("(λx.x)y"));
    QAccessibleTextInterface* line = textof(inputeditor());
    QCOMPARE(line->text(0, -1), QStringLiteral("(λx.x)y"));
    QCOMPARE(line->cursorPosition(), 7);
    click("onestepb");
    QAccessibleTextInterface* lines = textof(transcript());
    QCOMPARE(lines->text(0, -1), QStringLiteral("(λx.x)y\n->  y"));
    QCOMPARE(itemof(lines, 0, 10, QAccessible::LineBoundary),
             (itemrec{8, 13, QStringLiteral("->  y")}));
    QCOMPARE(itemof(lines, -1, 10, QAccessible::LineBoundary),
             (itemrec{0, 8, QStringLiteral("(λx.x)y\n")}));
    click("onestepb");
    QCOMPARE(itemof(lines, 1, 10, QAccessible::LineBoundary),
             (itemrec{14, 25, QStringLiteral("NORMAL FORM")}));
}

QTEST_MAIN(tst_viewaccess)
#include "tst_viewaccess.moc"
