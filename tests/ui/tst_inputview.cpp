// The input editor on its own: editing keys, selection with keys and the mouse, its
// signals before a character is taken, the line breaks it reads, x positions along lines
// far longer than a screen, and what an input method is told.
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "ui/inputview.h"
#include "ui/textview.h"
#include "windowtest.h"

using keylist = QList<int>;  // key combinations, each a key with its modifiers

// Each slot runs against a fresh editor made in init; the slots ending in _data supply rows that
// the slot of the same name reads with QFETCH.
class tst_inputview : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and cleanup after it, so text, selection,
    // history and signal connections never carry from one test to the next.
    void init();
    void cleanup();

    void editing_data();
    void editing();
    void linebreaks_data();
    void linebreaks();
    void selectedtext_data();
    void selectedtext();
    void announced_data();
    void announced();
    void undoredo();
    void mouseselection();
    void clipboardkeys();
    void positionsalonglongline();
    void inputmethodquery();

private:
    // Owned here and destroyed in cleanup; the lambdas connected in announced capture it by
    // reference and go with it.
    std::unique_ptr<Tinputview> editor;
    // Moves the selection as a side effect, so callers take their points first and set the
    // selection they need afterwards.
    QPoint pointof(qsizetype position);
};

void tst_inputview::init()
{
    editor = std::make_unique<Tinputview>();
    // The expected positions of the Page Down and Page Up rows and of the clicks near the
    // viewport's right and bottom edges rest on this size and this pixel-sized font.
    editor->resize(441, 80);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    editor->setFont(font);
    // Shown so that caretrect and the viewport's rect, which the tests compare, are those of a
    // laid-out widget.
    editor->show();
}

void tst_inputview::cleanup()
{
    editor.reset();
}

// The middle of the caret's place at position, in viewport coordinates.
QPoint tst_inputview::pointof(qsizetype position)
{
    // An equal anchor and position make a plain caret with no selection.
    editor->setselection(position, position);
    return editor->caretrect().center();
}

void tst_inputview::editing_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    // Each entry packs a key with its modifier bits in one int; editing splits them again with
    // Qt::KeyboardModifierMask.
    QTest::addColumn<keylist>("keys");
    QTest::addColumn<QString>("typed");  // typed after the keys
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("afteranchor");
    QTest::addColumn<int>("aftercaret");

    const int shift = int(Qt::ShiftModifier);
    const int control = int(Qt::ControlModifier);
    // One character outside the Basic Multilingual Plane, so it takes two positions: "a" + pair
    // has positions 0, 1 and 3, and none between its halves.
    const QString pair = QStringLiteral("𝑥");  // two UTF-16 units

    // clang-format off
    QTest::newRow("typing into nothing") << "" << 0 << 0 << keylist{} << "ab" << "ab" << 2 << 2;
    QTest::newRow("typing inside a line") << "ad" << 1 << 1 << keylist{} << "bc" << "abcd" << 3 << 3;
    // Anchor 3 and caret 1 select "bc"; typing x replaces it to give "axd", with the caret after x
    // at 2.
    QTest::newRow("typing replaces the selection") << "abcd" << 3 << 1 << keylist{} << "x" << "axd" << 2 << 2;
    QTest::newRow("Backspace") << "abc" << 3 << 3 << keylist{Qt::Key_Backspace} << "" << "ab" << 2 << 2;
    QTest::newRow("Backspace at the start") << "abc" << 0 << 0 << keylist{Qt::Key_Backspace} << "" << "abc" << 0 << 0;
    QTest::newRow("Backspace joins lines") << "ab\ncd" << 3 << 3 << keylist{Qt::Key_Backspace} << "" << "abcd" << 2 << 2;
    // From 3, one Backspace removes both halves of the pair, leaving the caret at 1.
    QTest::newRow("Backspace takes a pair whole") << "a" + pair << 3 << 3 << keylist{Qt::Key_Backspace} << "" << "a" << 1 << 1;
    QTest::newRow("Backspace removes the selection") << "abcd" << 1 << 3 << keylist{Qt::Key_Backspace} << "" << "ad" << 1 << 1;
    QTest::newRow("Delete") << "abc" << 0 << 0 << keylist{Qt::Key_Delete} << "" << "bc" << 0 << 0;
    QTest::newRow("Delete at the end") << "abc" << 3 << 3 << keylist{Qt::Key_Delete} << "" << "abc" << 3 << 3;
    QTest::newRow("Delete joins lines") << "ab\ncd" << 2 << 2 << keylist{Qt::Key_Delete} << "" << "abcd" << 2 << 2;
    QTest::newRow("Delete takes a pair whole") << pair + "b" << 0 << 0 << keylist{Qt::Key_Delete} << "" << "b" << 0 << 0;
    // Anchor 4 and caret 1 select "b\nc", so removing it joins the lines into "ad".
    QTest::newRow("Delete removes a selection across lines") << "ab\ncd" << 4 << 1 << keylist{Qt::Key_Delete} << "" << "ad" << 1 << 1;
    QTest::newRow("Enter splits the line") << "abcd" << 2 << 2 << keylist{Qt::Key_Return} << "" << "ab\ncd" << 3 << 3;
    QTest::newRow("Shift+Enter splits it too") << "abcd" << 2 << 2 << keylist{Qt::Key_Return | shift} << "" << "ab\ncd" << 3 << 3;
    // Enter replaces "bc" with a line break, then x is typed on the new line: "a\nxd", caret 3.
    QTest::newRow("Enter replaces the selection") << "abcd" << 1 << 3 << keylist{Qt::Key_Enter} << "x" << "a\nxd" << 3 << 3;
    QTest::newRow("Left") << "abc" << 2 << 2 << keylist{Qt::Key_Left} << "" << "abc" << 1 << 1;
    QTest::newRow("Left over a pair") << "a" + pair << 3 << 3 << keylist{Qt::Key_Left} << "" << "a" + pair << 1 << 1;
    QTest::newRow("Right over a pair") << pair + "b" << 0 << 0 << keylist{Qt::Key_Right} << "" << pair + "b" << 2 << 2;
    QTest::newRow("Right over a line break") << "ab\ncd" << 2 << 2 << keylist{Qt::Key_Right} << "" << "ab\ncd" << 3 << 3;
    QTest::newRow("Left leaves a selection at its start") << "abcd" << 3 << 1 << keylist{Qt::Key_Left} << "" << "abcd" << 1 << 1;
    QTest::newRow("Right leaves a selection at its end") << "abcd" << 3 << 1 << keylist{Qt::Key_Right} << "" << "abcd" << 3 << 3;
    // The anchor stays at 3 while each Shift+Left moves only the caret: 3 to 2 to 1.
    QTest::newRow("Shift+Left twice") << "abc" << 3 << 3 << keylist{Qt::Key_Left | shift, Qt::Key_Left | shift} << "" << "abc" << 3 << 1;
    QTest::newRow("Shift+Right over a pair") << pair + "b" << 0 << 0 << keylist{Qt::Key_Right | shift} << "" << pair + "b" << 0 << 2;
    QTest::newRow("Home") << "ab\ncd" << 5 << 5 << keylist{Qt::Key_Home} << "" << "ab\ncd" << 3 << 3;
    QTest::newRow("End") << "ab\ncd" << 0 << 0 << keylist{Qt::Key_End} << "" << "ab\ncd" << 2 << 2;
    QTest::newRow("Shift+Home") << "abc" << 2 << 2 << keylist{Qt::Key_Home | shift} << "" << "abc" << 2 << 0;
    QTest::newRow("Shift+End") << "abc\nd" << 1 << 1 << keylist{Qt::Key_End | shift} << "" << "abc\nd" << 1 << 3;
    QTest::newRow("Ctrl+Home") << "ab\ncd" << 4 << 4 << keylist{Qt::Key_Home | control} << "" << "ab\ncd" << 0 << 0;
    QTest::newRow("Ctrl+End") << "ab\ncd" << 1 << 1 << keylist{Qt::Key_End | control} << "" << "ab\ncd" << 5 << 5;
    QTest::newRow("Ctrl+Shift+End") << "ab\ncd" << 1 << 1 << keylist{Qt::Key_End | control | shift} << "" << "ab\ncd" << 1 << 5;
    QTest::newRow("Up keeps the column") << "abc\nabc" << 6 << 6 << keylist{Qt::Key_Up} << "" << "abc\nabc" << 2 << 2;
    QTest::newRow("Down keeps the column") << "abc\nabc" << 1 << 1 << keylist{Qt::Key_Down} << "" << "abc\nabc" << 5 << 5;
    // From column 3, Down lands on "a" clamped to its end at 6, and the second Down goes back to
    // column 3 of the line starting at 7, giving 10.
    QTest::newRow("Down to a shorter line and on") << "abcd\na\nabcd" << 3 << 3 << keylist{Qt::Key_Down, Qt::Key_Down} << "" << "abcd\na\nabcd" << 10 << 10;
    QTest::newRow("Shift+Down selects") << "abc\nabc" << 1 << 1 << keylist{Qt::Key_Down | shift} << "" << "abc\nabc" << 1 << 5;
    // The lines start at 0, 2, 4, up to 14 for "h"; four pages at this viewport height end on the
    // last line's start and go no further.
    QTest::newRow("Page Down") << "a\nb\nc\nd\ne\nf\ng\nh" << 0 << 0 << keylist{Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown} << "" << "a\nb\nc\nd\ne\nf\ng\nh" << 14 << 14;
    QTest::newRow("Page Up") << "a\nb\nc\nd\ne\nf\ng\nh" << 14 << 14 << keylist{Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageUp} << "" << "a\nb\nc\nd\ne\nf\ng\nh" << 0 << 0;
    QTest::newRow("Ctrl+A") << "ab\ncd" << 1 << 1 << keylist{Qt::Key_A | control} << "" << "ab\ncd" << 0 << 5;
    QTest::newRow("Ctrl+Right to the next word") << "ab cd" << 0 << 0 << keylist{Qt::Key_Right | control} << "" << "ab cd" << 3 << 3;
    QTest::newRow("Ctrl+Left to the word's start") << "ab cd" << 5 << 5 << keylist{Qt::Key_Left | control} << "" << "ab cd" << 3 << 3;
    // Removes the word before the caret, "cd", and leaves the blank before it.
    QTest::newRow("Ctrl+Backspace") << "ab cd" << 5 << 5 << keylist{Qt::Key_Backspace | control} << "" << "ab " << 3 << 3;
    QTest::newRow("Escape changes nothing") << "ab" << 1 << 1 << keylist{Qt::Key_Escape} << "" << "ab" << 1 << 1;
    // A letter with Ctrl neither inserts the letter nor changes the selection.
    QTest::newRow("Ctrl+letter types nothing") << "ab" << 1 << 1 << keylist{Qt::Key_B | control} << "" << "ab" << 1 << 1;
    // clang-format on
}

void tst_inputview::editing()
{
    QFETCH(QString, before);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(keylist, keys);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(int, afteranchor);
    QFETCH(int, aftercaret);

    editor->setPlainText(before);
    editor->setselection(anchor, position);
    // The key and its modifiers are separated again from the packed int of the data row.
    for (int key : keys)
        QTest::keyClick(editor.get(), Qt::Key(key & ~int(Qt::KeyboardModifierMask)),
                        Qt::KeyboardModifiers(key & int(Qt::KeyboardModifierMask)));
    typetext(editor.get(), typed);
    QCOMPARE(editor->toPlainText(), after);
    QCOMPARE(editor->anchorposition(), afteranchor);
    QCOMPARE(editor->caretposition(), aftercaret);
    // A text with no line feed has one line, so an empty text counts 1.
    QCOMPARE(editor->linecount(), after.count(QLatin1Char('\n')) + 1);
    // The caret's line and its row on screen agree with the position.
    const qsizetype line = after.left(aftercaret).count(QLatin1Char('\n'));
    QCOMPARE(editor->caretline(), line);
    // The start of the caret's line is one past the last line feed before the caret; with none,
    // lastIndexOf gives -1 and this yields 0.
    QCOMPARE(editor->linestart(line), after.left(aftercaret).lastIndexOf(QLatin1Char('\n')) + 1);
    // After every edit or move the caret must be scrolled into view.
    QVERIFY(editor->viewport()->rect().contains(editor->caretrect()));
}

void tst_inputview::linebreaks_data()
{
    // Every kind of line break starts a new line; CR LF is one.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("line feed") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("carriage return, line feed") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("carriage return alone") << "a\rb" << QStringList{"a", "b"};
    // Only CR followed by LF counts as a single break; LF then CR are two breaks, with an empty
    // line between them.
    QTest::newRow("line feed, carriage return") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("line separator") << "a\u2028b" << QStringList{"a", "b"};
    QTest::newRow("paragraph separator") << "a\u2029b" << QStringList{"a", "b"};
    // A break at the very start gives an empty first line; one at the very end gives an empty last
    // line.
    QTest::newRow("break first and last") << "\r\nab\n" << QStringList{"", "ab", ""};
    QTest::newRow("no break") << "ab" << QStringList{"ab"};
}

void tst_inputview::linebreaks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);

    // Set whole, and inserted into the middle of a line.
    editor->setPlainText(text);
    QCOMPARE(::lines(editor.get()), lines);
    editor->setPlainText(QStringLiteral("[]"));
    editor->insertat(0, 1, text);
    QStringList inserted = lines;
    // For a text with no break both brackets land on the same line: "[ab]".
    inserted.first().prepend(QLatin1Char('['));
    inserted.last().append(QLatin1Char(']'));
    QCOMPARE(::lines(editor.get()), inserted);
    QCOMPARE(editor->linecount(), inserted.size());
    // The caret ends just after the inserted text, before the closing bracket, which is the last
    // character of the stored text.
    QCOMPARE(editor->caretposition(), editor->toPlainText().size() - 1);
    QVERIFY(!editor->hasselection());
}

void tst_inputview::selectedtext_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("selected");

    QTest::newRow("within a line") << "abcd" << 1 << 3 << "bc";
    QTest::newRow("backwards") << "abcd" << 3 << 1 << "bc";
    // Selected text gives each line break as CR LF, even when the text held a lone line feed.
    QTest::newRow("a line break") << "ab\ncd" << 2 << 3 << "\r\n";
    // In "ab\ncd\nef" position 1 falls before b and position 7 before f, so "b\ncd\ne" is selected
    // and read back with CR LF breaks.
    QTest::newRow("across lines") << "ab\ncd\nef" << 1 << 7 << "b\r\ncd\r\ne";
    QTest::newRow("nothing") << "ab" << 1 << 1 << "";
    // Out-of-range ends are clamped to 0 and the text's length, so the whole of "ab" is selected.
    QTest::newRow("clamped to the text") << "ab" << -5 << 50 << "ab";
}

void tst_inputview::selectedtext()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QString, selected);

    editor->setPlainText(text);
    editor->setselection(anchor, position);
    QCOMPARE(editor->selectedtext(), selected);
    // The "nothing" row checks that an empty selection reports no selection.
    QCOMPARE(editor->hasselection(), !selected.isEmpty());
}

void tst_inputview::announced_data()
{
    // Each way text reaches the editor: the signals raised, and the text after it.
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");        // what the route carries
    QTest::addColumn<QString>("keypresses");  // the characters of the keypress signals
    QTest::addColumn<int>("inserts");         // inserted signals
    QTest::addColumn<QString>("after");       // the text after it, from "ab" with the caret after a

    // clang-format off
    QTest::newRow("letter") << "key" << int(Qt::Key_X) << "x" << "x" << 0 << "axb";
    // A character with no key code still comes through as a keypress signal and is typed.
    QTest::newRow("Greek letter") << "key" << int(Qt::Key_unknown) << "λ" << "λ" << 0 << "aλb";
    QTest::newRow("blank") << "key" << int(Qt::Key_Space) << " " << " " << 0 << "a b";
    // The keypress signal carries Backspace's own text, and then the 'a' before the caret is
    // removed.
    QTest::newRow("Backspace") << "key" << int(Qt::Key_Backspace) << "\b" << "\b" << 0 << "b";
    // Enter is announced as "\r" but stored as a line feed.
    QTest::newRow("Enter") << "key" << int(Qt::Key_Return) << "\r" << "\r" << 0 << "a\nb";
    // Keys whose events carry no text raise no keypress signal, though Delete still removes the
    // 'b' after the caret.
    QTest::newRow("Delete") << "key" << int(Qt::Key_Delete) << "" << "" << 0 << "a";
    QTest::newRow("Left") << "key" << int(Qt::Key_Left) << "" << "" << 0 << "ab";
    QTest::newRow("End") << "key" << int(Qt::Key_End) << "" << "" << 0 << "ab";
    QTest::newRow("input-method commit") << "commit" << 0 << "éü" << "éü" << 0 << "aéüb";
    // A composition that is never committed changes nothing and raises nothing.
    QTest::newRow("composition only") << "preedit" << 0 << "´" << "" << 0 << "ab";
    // Ctrl+V delivers the control character 22 as a key press, as a keyboard does.
    QTest::newRow("Ctrl+V") << "ctrlv" << 0 << "x\ny" << "\x16" << 1 << "ax\nyb";
    QTest::newRow("Shift+Insert") << "shiftinsert" << 0 << "xy" << "" << 1 << "axyb";
    // Ctrl+V is still announced as a key, but with nothing on the clipboard there is no inserted
    // signal.
    QTest::newRow("Ctrl+V, empty clipboard") << "ctrlv" << 0 << "" << "\x16" << 0 << "ab";
    // The drop happens at the point before the first character, so the text goes in at position 0,
    // not at the caret.
    QTest::newRow("drop") << "drop" << 0 << "xy" << "" << 1 << "xyab";
    QTest::newRow("middle click") << "middle" << 0 << "xy" << "" << 1 << "xyab";
    // clang-format on
}

void tst_inputview::announced()
{
    QFETCH(QString, route);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, keypresses);
    QFETCH(int, inserts);
    QFETCH(QString, after);

    editor->setPlainText(QStringLiteral("ab"));
    editor->setselection(1, 1);
    // Each signal comes before the editor takes what it announces.
    QString keys;
    int insertedcount = 0;
    // Each slot checks that the text is still "ab" when it runs, which proves the signal comes
    // before the change.
    connect(editor.get(), &Tinputview::keypress, this, [&](QChar c) {
        QCOMPARE(editor->toPlainText(), QStringLiteral("ab"));
        keys += c;
    });
    connect(editor.get(), &Tinputview::inserted, this, [&] {
        QCOMPARE(editor->toPlainText(), QStringLiteral("ab"));
        ++insertedcount;
    });
    QWidget* viewport = editor->viewport();
    // x 0 lies before the first character; the y of the caret's row keeps the point on the text's
    // only line.
    const QPoint start(0, editor->caretrect().center().y());  // before the first character
    if (route == QLatin1String("key")) {
        // Sent with an explicit text, so the event carries the route's character even for keys
        // like Key_unknown.
        QTest::sendKeyEvent(QTest::Click, editor.get(), Qt::Key(key), text, Qt::NoModifier);
    } else if (route == QLatin1String("commit") || route == QLatin1String("preedit")) {
        // A preedit route carries only the composing string; a commit route carries an empty
        // preedit and the text as its commit string.
        QInputMethodEvent event(route == QLatin1String("preedit") ? text : QString(), {});
        if (route == QLatin1String("commit"))
            event.setCommitString(text);
        QCoreApplication::sendEvent(editor.get(), &event);
    } else if (route == QLatin1String("ctrlv") || route == QLatin1String("shiftinsert")) {
        // The clipboard is filled before the key, since the paste reads it when the key arrives.
        QGuiApplication::clipboard()->setText(text);
        if (route == QLatin1String("ctrlv"))
            QTest::sendKeyEvent(QTest::Click, editor.get(), Qt::Key_V, QString(QChar(0x16)),
                                Qt::ControlModifier);
        else
            QTest::keyClick(editor.get(), Qt::Key_Insert, Qt::ShiftModifier);
    } else if (route == QLatin1String("drop")) {
        QMimeData data;
        data.setText(text);
        // The enter is sent and checked as accepted first, because in Qt's drag handling a drop
        // follows an accepted enter.
        QDragEnterEvent enter(start, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(start, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
    } else {
        // Only platforms with a selection clipboard can paste with the middle button; elsewhere
        // the row is skipped.
        if (!QGuiApplication::clipboard()->supportsSelection())
            QSKIP("this platform has no selection to paste with the middle button (run under xcb)");
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
        QTest::mouseClick(viewport, Qt::MiddleButton, {}, start);
    }
    QCOMPARE(keys, keypresses);
    QCOMPARE(insertedcount, inserts);
    QCOMPARE(editor->toPlainText(), after);
}

void tst_inputview::undoredo()
{
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(editor.get(), k, m);
    };
    editor->setPlainText(QStringLiteral("x"));
    // Undo straight after setPlainText leaves "x", so setting the text records no step.
    key(Qt::Key_Z, Qt::ControlModifier);
    // setPlainText leaves nothing to take back
    QCOMPARE(editor->toPlainText(), QStringLiteral("x"));
    // The caret moves after x so that what follows is appended.
    key(Qt::Key_End);

    // Characters typed in a row go back together; Enter, Backspace and insertions one each.
    typetext(editor.get(), QStringLiteral("abc"));
    key(Qt::Key_Return);
    typetext(editor.get(), QStringLiteral("d"));
    key(Qt::Key_Backspace);
    editor->insertat(0, 1, QStringLiteral("[\r\n]"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("x[\n]abc\n"));
    // Listed newest first; each Ctrl+Z steps one entry down this list, and each Ctrl+Y steps back
    // up.
    const QStringList history = {"x[\n]abc\n", "xabc\n", "xabc\nd", "xabc\n", "xabc", "x"};
    for (qsizetype i = 1; i < history.size(); ++i) {
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->toPlainText(), history[i]);
    }
    QVERIFY(!editor->canundo());
    // With everything undone, the caret is back where End put it, after the x.
    QCOMPARE(editor->caretposition(), 1);
    for (qsizetype i = history.size() - 2; i >= 0; --i) {
        key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(editor->toPlainText(), history[i]);
    }
    QVERIFY(!editor->canredo());

    // Undo gives back a replaced selection, selected as it was; a new change ends redo.
    editor->setselection(5, 2);
    typetext(editor.get(), QStringLiteral("y"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("x[ybc\n"));
    key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->toPlainText(), QStringLiteral("x[\n]abc\n"));
    // Undo restores the replaced text with the old selection, keeping its direction: anchor 5,
    // caret 2.
    QCOMPARE(editor->anchorposition(), 5);
    QCOMPARE(editor->caretposition(), 2);
    // Any new change after an undo drops what could have been redone.
    typetext(editor.get(), QStringLiteral("z"));
    QVERIFY(!editor->canredo());
    // Clearing the text also empties the undo history.
    editor->clear();
    QVERIFY(!editor->canundo());
}

void tst_inputview::mouseselection()
{
    editor->setPlainText(QStringLiteral("abc def\nxyz"));
    QWidget* viewport = editor->viewport();
    // In "abc def\nxyz" these are the places before b, before f, after x on the second line, which
    // starts at 8, and between d and e; they are all taken before any click, since pointof moves
    // the selection.
    const QPoint one = pointof(1);
    const QPoint six = pointof(6);
    const QPoint nine = pointof(9);
    const QPoint five = pointof(5);
    editor->setselection(0, 0);

    // Press, drag, release.
    QTest::mousePress(viewport, Qt::LeftButton, {}, one);
    // Built by hand so the move reports the left button as held, as a drag does.
    QMouseEvent move(QEvent::MouseMove, six, viewport->mapToGlobal(six), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, six);
    QCOMPARE(editor->anchorposition(), 1);
    QCOMPARE(editor->caretposition(), 6);
    // Dragging from position 1 to 6 selects "bc de".
    QCOMPARE(editor->selectedtext(), QStringLiteral("bc de"));

    // Shift+click extends to the second line.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, nine);
    QCOMPARE(editor->anchorposition(), 1);
    QCOMPARE(editor->caretposition(), 9);

    // A plain click drops the selection; a double click takes the word under it.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, five);
    QVERIFY(!editor->hasselection());
    QCOMPARE(editor->caretposition(), 5);
    // The double click at 5 lies inside "def", so that word is selected.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, five);
    QCOMPARE(editor->selectedtext(), QStringLiteral("def"));

    // Beyond a line's end, its end; below the last line, a place on it.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(viewport->width() - 5, one.y()));
    QCOMPARE(editor->caretposition(), 7);
    // A click below the last line goes to that line; at the far right that is the text's end, 11.
    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      QPoint(viewport->width() - 5, viewport->height() - 2));
    QCOMPARE(editor->caretposition(), 11);

    // The right button neither moves the caret nor offers a menu of its own.
    QTest::mouseClick(viewport, Qt::RightButton, {}, one);
    QCOMPARE(editor->caretposition(), 11);
}

void tst_inputview::clipboardkeys()
{
    editor->setPlainText(QStringLiteral("ab\ncd"));
    editor->setselection(1, 4);
    QTest::keyClick(editor.get(), Qt::Key_C, Qt::ControlModifier);
    // The copied text reads back from the clipboard with a lone line feed, and copying leaves the
    // text unchanged.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("b\nc"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("ab\ncd"));
    QTest::keyClick(editor.get(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(editor->toPlainText(), QStringLiteral("ad"));
    // Cut removes positions 1 to 4 and leaves the caret where the selection began.
    QCOMPARE(editor->caretposition(), 1);
    QTest::keyClick(editor.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->toPlainText(), QStringLiteral("ab\ncd"));
    // The paste puts the caret after the pasted text: 1 plus its 3 characters.
    QCOMPARE(editor->caretposition(), 4);
}

void tst_inputview::positionsalonglongline()
{
    // A line of many chunks of kept positions, with pairs astride some chunk edges: the
    // caret's x is the width of the text before it as the font draws it, after the line is
    // set, after changes in its middle and at its end.
    QString line;
    const QString pair = QStringLiteral("𝑥");
    // A pair placed at one of these lengths straddles the chunk edge one place on, at 256, 512,
    // 1024 or 2048.
    const auto astride = [](qsizetype at) {
        return at == 255 || at == 511 || at == 1023 || at == 2047;
    };
    for (int i = 0; line.size() < 3000; ++i) {
        // A pair is skipped when it would start one place before an astride length, since the
        // line's length would then jump over that length and miss it.
        if (astride(line.size()) || (i % 7 == 0 && !astride(line.size() + 1)))
            line += pair;
        else
            line += QStringLiteral("λ(f)x ").mid(i % 6, 1);
    }
    editor->setPlainText(line + QStringLiteral("\nnext"));
    // The expected widths are measured with the font the text is drawn in, taken from the editor's
    // font.
    const QFontMetricsF metrics(drawingfont(editor->font()));
    const auto check = [&](const char* when) {
        const QString text = editor->line(0);
        // The positions sit on both sides of the chunk edges, at the line's end and one place
        // before it.
        for (qsizetype position : {qsizetype(0), qsizetype(1), qsizetype(255), qsizetype(256),
                                   qsizetype(257), qsizetype(511), qsizetype(512), qsizetype(1000),
                                   qsizetype(2048), text.size() - 1, text.size()}) {
            // A position holding a low surrogate would split a pair, so it is not a place a caret
            // can be.
            if (position > 0 && position < text.size() && text[position].isLowSurrogate())
                continue;
            editor->setselection(position, position);
            // caretrect is in viewport coordinates, so the horizontal scroll is added back before
            // comparing it with the text width.
            const int scrolled = editor->horizontalScrollBar()->value();
            const qreal width = metrics.horizontalAdvance(text.left(position));
            // The caret's x plus the scroll, less 4, must lie within one pixel of the drawn width
            // of the text before the position.
            QVERIFY2(qAbs(editor->caretrect().x() + scrolled - 4 - width) <= 1.0,
                     qPrintable(QStringLiteral("%1 at %2").arg(QLatin1String(when)).arg(position)));
            QVERIFY(editor->viewport()->rect().contains(editor->caretrect()));
            // A click on the caret's place puts the caret, and the anchor, there.
            const QPoint at = editor->caretrect().center();
            // The anchor is put at 0 first, so the click has to move both the anchor and the caret
            // to the clicked position.
            editor->setselection(0, position);
            QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(editor->anchorposition(), position);
            QCOMPARE(editor->caretposition(), position);
        }
    };
    check("set");
    // Inserts the pair and two letters at column 300 of the first line, shifting every later
    // position.
    editor->insertat(0, 300, pair + QStringLiteral("λλ"));
    check("inserted in the middle");
    // Anchor 10 and caret 600 select 590 units of the long line for Delete to remove.
    editor->setselection(10, 600);
    QTest::keyClick(editor.get(), Qt::Key_Delete);
    check("removed from the middle");
    QTest::keyClick(editor.get(), Qt::Key_End);
    typetext(editor.get(), QStringLiteral("(λ"));
    check("typed at the end");
    // None of the changes to the first line reaches the line after it.
    QCOMPARE(editor->line(1), QStringLiteral("next"));
    // The line is still wider than the viewport, so the checks ran with the view scrolled.
    QVERIFY(editor->horizontalScrollBar()->maximum() > 0);
}

void tst_inputview::inputmethodquery()
{
    // The caret's rectangle in the editor's coordinates, and no more of a long line than
    // the text near the caret.
    const QString line = QString(100000, QLatin1Char('a')) + QStringLiteral("bc") +
                         QString(100000, QLatin1Char('d'));
    editor->setPlainText(line);
    editor->setselection(100001, 100001);
    const QRect caret = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The input method is told the caret in the editor's own coordinates: the viewport's caret
    // rectangle moved by the viewport's offset.
    QCOMPARE(caret, editor->caretrect().translated(editor->viewport()->pos()));
    QVERIFY(editor->rect().contains(caret));
    QVERIFY(editor->inputMethodQuery(Qt::ImEnabled).toBool());
    const QString around = editor->inputMethodQuery(Qt::ImSurroundingText).toString();
    // Only text near the caret is passed, at most 2048 units out of 200002.
    QVERIFY(around.size() <= 2048);
    const int at = editor->inputMethodQuery(Qt::ImCursorPosition).toInt();
    // The cursor position counts within the surrounding text, so the characters on either side of
    // it are "bc".
    QCOMPARE(around.mid(at - 1, 2), QStringLiteral("bc"));
    // With no selection the anchor matches the cursor.
    QCOMPARE(editor->inputMethodQuery(Qt::ImAnchorPosition).toInt(), at);
    // The absolute position counts from the start of the whole text.
    QCOMPARE(editor->inputMethodQuery(Qt::ImAbsolutePosition).toInt(), 100001);
}

QTEST_MAIN(tst_inputview)
#include "tst_inputview.moc"
