// The transcript's view on its own: rows at the width, with and without blanks to break at;
// selection with the mouse and the keys; the selected text; lines removed at the front.
#include <QScrollBar>
#include <QtTest>

#include "ui/textview.h"

namespace {

// A view of the transcript's size and font class, shown, holding lines.
std::unique_ptr<Ttextview> makeview(const QStringList& lines,
                                    Qt::ScrollBarPolicy bar = Qt::ScrollBarAsNeeded)
{
    auto view = std::make_unique<Ttextview>();
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    view->setFont(font);
    view->resize(441, 313);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(bar);
    view->show();
    QCoreApplication::processEvents();
    for (const QString& line : lines)
        view->appendline(line);
    // The scroll bar that the lines bring is laid out, as before any paint.
    QCoreApplication::processEvents();
    return view;
}

// The row of every position of a one-line view, told by the caret's rectangle.
QList<int> rowsof(const Ttextview& view, qsizetype length)
{
    QList<int> rows;
    for (qsizetype p = 0; p <= length; ++p)
        rows << view.positionrect(p).y();
    return rows;
}

}  // namespace

class tst_textview : public QObject {
    Q_OBJECT

private slots:
    void wrapping_data();
    void wrapping();
    void rowsfillthewidth();
    void rowsbesidethebar_data();
    void rowsbesidethebar();
    void mouseselection();
    void keyselection_data();
    void keyselection();
    void removefirstline();
    void marks();
};

void tst_textview::wrapping_data()
{
    // Where the second row of a long line starts: the column of its first character.
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("secondrow");  // -1: the line has one row
    QTest::addColumn<bool>("atblank");   // the second row starts right after a blank

    const QString word = QStringLiteral("abcdefghij").repeated(3);  // well under one row
    QTest::newRow("short") << "NORMAL FORM" << -1 << false;
    QTest::newRow("words break at the blank")
        << word + " " + word + " " + word + " " + word << 0 << true;
    QTest::newRow("no blank: anywhere") << QStringLiteral("λx.").repeated(400) << 0 << false;
    QTest::newRow("a word longer than a row fills the row after ->  ")
        << "->  " + QStringLiteral("λx.").repeated(400) << 0 << false;
    QTest::newRow("nested") << QString(600, QLatin1Char('(')) + "x" +
                                   QStringLiteral(")x").repeated(600)
                            << 0 << false;
}

void tst_textview::wrapping()
{
    QFETCH(QString, line);
    QFETCH(int, secondrow);
    QFETCH(bool, atblank);

    auto view = makeview({line});
    const QList<int> rows = rowsof(*view, line.size());
    const qsizetype second = rows.indexOf(rows.first() + view->positionrect(0).height());
    if (secondrow < 0) {
        QCOMPARE(second, qsizetype(-1));
        return;
    }
    QVERIFY(second > 0);
    QCOMPARE(line.at(second - 1) == QLatin1Char(' '), atblank);
    // The first row holds more than "->  " or a single word: it is filled.
    QVERIFY(view->positionrect(second - 1).x() > view->viewport()->width() / 2);
    QCOMPARE(view->toPlainText(), line);
}

void tst_textview::rowsfillthewidth()
{
    // Every row of a line without blanks lies within the width and all but the last fill it
    // to within one character; the rows go down one at a time.
    const QString line =
        QStringLiteral("(f)").repeated(2000) + QStringLiteral("λx.").repeated(2000);
    auto view = makeview({line});
    const int right = view->viewport()->width() - 4;
    const QList<int> rows = rowsof(*view, line.size());
    const int height = view->positionrect(0).height();
    int rowcount = 1;
    for (qsizetype p = 0; p <= line.size(); ++p) {
        const QRect r = view->positionrect(p);
        QVERIFY2(r.x() <= right, qPrintable(QString::number(p)));
        if (p > 0 && rows[p] != rows[p - 1]) {
            QCOMPARE(rows[p], rows[p - 1] + height);
            QVERIFY(view->positionrect(p - 1).x() > right - 16);
            ++rowcount;
        }
    }
    QVERIFY(rowcount > 100);
    QCOMPARE(view->verticalScrollBar()->maximum(),
             rowcount - view->verticalScrollBar()->pageStep());
}

void tst_textview::rowsbesidethebar_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("barcomes");
    const QString nobreak = QStringLiteral("(f)").repeated(3000);
    const QString words = QStringLiteral("(λx.x)y ").repeated(400) + QStringLiteral("(g)x");
    QTest::newRow("short lines, no bar") << QStringList{"(λx.x)y", "a b c", "(f)x"} << false;
    QTest::newRow("a long line brings it") << QStringList{nobreak} << true;
    QTest::newRow("words bring it") << QStringList{words} << true;
    QTest::newRow("short lines, then a long one")
        << QStringList{"(λx.(x)x)y", "a b c d e f g", nobreak} << true;
    QTest::newRow("two long lines") << QStringList{words, nobreak} << true;
}

// Lines added while the vertical bar is hidden lie, once the view is laid out, in the rows
// of a view that had the bar from the start, or never has it: the rows that the bar takes
// width from are the same whether the bar came with the line or was there before.
void tst_textview::rowsbesidethebar()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, barcomes);
    auto view = makeview(lines);
    QCOMPARE(view->verticalScrollBar()->isVisible(), barcomes);
    auto fixed = makeview(lines, barcomes ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QCOMPARE(view->viewport()->width(), fixed->viewport()->width());
    QCOMPARE(rowsof(*view, view->length()), rowsof(*fixed, fixed->length()));
    QCOMPARE(view->verticalScrollBar()->maximum(), fixed->verticalScrollBar()->maximum());
}

void tst_textview::mouseselection()
{
    auto view = makeview({"(λx.x)y", "->  y", "NORMAL FORM"});
    QWidget* port = view->viewport();
    // From the start of the second line to the middle of the third.
    const QPoint from = view->positionrect(8).center() + QPoint(1, 0);
    const QPoint to = view->positionrect(20).center() + QPoint(1, 0);
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::LeftButton, {}, to);
    QCOMPARE(view->selectedtext(), QStringLiteral("->  y\r\nNORMAL"));
    // Shift and a click extend it; a plain click drops it.
    QTest::mouseClick(port, Qt::LeftButton, Qt::ShiftModifier,
                      view->positionrect(13).center() + QPoint(1, 0));
    QCOMPARE(view->selectedtext(), QStringLiteral("->  y"));
    QTest::mouseClick(port, Qt::LeftButton, {}, view->positionrect(3).center() + QPoint(1, 0));
    QVERIFY(!view->hasselection());
    QCOMPARE(view->caretposition(), 3);
    // A double click takes the run of characters other than blanks.
    QTest::mouseDClick(port, Qt::LeftButton, {}, view->positionrect(16).center());
    QCOMPARE(view->selectedtext(), QStringLiteral("NORMAL"));
}

void tst_textview::keyselection_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<QList<int>>("keys");  // key codes, each pressed with Shift
    QTest::addColumn<QString>("selected");

    QTest::newRow("Shift+End") << 8 << QList<int>{Qt::Key_End} << "->  y";
    QTest::newRow("Shift+Right past the break")
        << 12 << QList<int>{Qt::Key_Right, Qt::Key_Right} << "y\r\n";
    QTest::newRow("Shift+Down") << 8 << QList<int>{Qt::Key_Down} << "->  y\r\n";
    QTest::newRow("Shift+Up, Shift+Home")
        << 10 << QList<int>{Qt::Key_Up, Qt::Key_Home} << "(λx.x)y\r\n->";
    QTest::newRow("Shift+Left at the start") << 0 << QList<int>{Qt::Key_Left} << "";
}

void tst_textview::keyselection()
{
    QFETCH(int, caret);
    QFETCH(QList<int>, keys);
    QFETCH(QString, selected);

    auto view = makeview({"(λx.x)y", "->  y", "NORMAL FORM"});
    view->setselection(caret, caret);
    for (int key : keys)
        QTest::keyClick(view.get(), Qt::Key(key), Qt::ShiftModifier);
    QCOMPARE(view->selectedtext(), selected);
    // Select all and a plain move.
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(view->selectedtext(), QStringLiteral("(λx.x)y\r\n->  y\r\nNORMAL FORM"));
    QTest::keyClick(view.get(), Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(!view->hasselection());
    QCOMPARE(view->caretposition(), 0);
}

void tst_textview::removefirstline()
{
    auto view = makeview({"aaaa", "bb", "cccccc"});
    view->setselection(5, 9);
    QCOMPARE(view->selectedtext(), QStringLiteral("bb\r\nc"));
    view->removefirstline();
    QCOMPARE(view->toPlainText(), QStringLiteral("bb\ncccccc"));
    QCOMPARE(view->linecount(), 2);
    QCOMPARE(view->selectedtext(), QStringLiteral("bb\r\nc"));
    view->removefirstline();
    QCOMPARE(view->selectedtext(), QStringLiteral("c"));
    view->appendline(QStringLiteral("d"));
    QCOMPARE(view->toPlainText(), QStringLiteral("cccccc\nd"));
    QCOMPARE(view->positionrect(7).y(), view->positionrect(0).y() + view->positionrect(0).height());
    view->clear();
    QCOMPARE(view->toPlainText(), QString());
    QVERIFY(!view->hasselection());
}

// Marks are looks over ranges of a line: they change no row, they are painted where they
// lie (on every row of a wrapped line), a later look over an earlier one, and new marks for
// a line show at the next paint; the selection is drawn over them.
void tst_textview::marks()
{
    const QString line = QStringLiteral("(λx.(x)x)λy.").repeated(60);  // several rows
    auto plain = makeview({line});
    auto view = makeview({});
    QTextCharFormat ground, blue;
    ground.setBackground(QColor(0xFF, 0xE2, 0x7A));
    blue.setForeground(QColor(0x14, 0x44, 0xA8));
    blue.setUnderlineStyle(QTextCharFormat::DashUnderline);
    view->setmarklooks({ground, blue});
    const qsizetype far = line.size() - 20;  // on the last row
    view->appendline(line, {{1, 9, 1}, {9, 12, 3}, {far, far + 10, 2}});
    QVERIFY(view->positionrect(far).y() > view->positionrect(0).y());
    QCOMPARE(rowsof(*view, line.size()), rowsof(*plain, line.size()));

    QTextCharFormat both = ground;
    both.merge(blue);
    QCOMPARE(view->formatat(0, 0), QTextCharFormat());
    QCOMPARE(view->formatat(0, 1), ground);
    QCOMPARE(view->formatat(0, 8), ground);
    QCOMPARE(view->formatat(0, 9), both);
    QCOMPARE(view->formatat(0, far + 9), blue);
    QCOMPARE(view->formatat(0, far + 10), QTextCharFormat());

    // Pixels of a row's piece: the ground fills it, a foreground colours its glyphs and
    // its underline.
    auto piece = [&](qsizetype from, qsizetype to) {
        const QRect a = view->positionrect(from), b = view->positionrect(to);
        return QRect(a.x() + 1, a.y(), b.x() - a.x() - 1, a.height());
    };
    auto holds = [](const QImage& image, const QRect& r, const QColor& colour) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    };
    QImage shot = view->viewport()->grab().toImage();
    const QRect marked = piece(1, 9), markedfar = piece(far, far + 10), unmarked = piece(20, 30);
    QCOMPARE(shot.pixelColor(marked.left() + 1, marked.top() + 1), ground.background().color());
    QVERIFY(holds(shot, markedfar, blue.foreground().color()));
    QVERIFY(!holds(shot, markedfar, ground.background().color()));
    QVERIFY(!holds(shot, unmarked, ground.background().color()));
    QVERIFY(!holds(shot, unmarked, blue.foreground().color()));

    // Other marks for the line: no new rows, the old look gone at the next paint.
    view->setmarks(0, {{20, 30, 1}});
    QCOMPARE(rowsof(*view, line.size()), rowsof(*plain, line.size()));
    shot = view->viewport()->grab().toImage();
    QVERIFY(!holds(shot, marked, ground.background().color()));
    QVERIFY(!holds(shot, markedfar, blue.foreground().color()));
    QCOMPARE(shot.pixelColor(unmarked.left() + 1, unmarked.top() + 1), ground.background().color());

    // The selection over a mark shows as the selection.
    view->setselection(0, 40);
    shot = view->viewport()->grab().toImage();
    QVERIFY(!holds(shot, unmarked, ground.background().color()));
    view->setselection(0, 0);
    QCOMPARE(view->toPlainText(), line);

    // Marks over a line's own: they merge with them, and move from line to line.
    view->appendline(QStringLiteral("(λz.z)w"));
    view->setovermarks(0, {{25, 35, 2}});
    QCOMPARE(view->formatat(0, 25), both);
    QCOMPARE(view->formatat(0, 31), blue);
    view->setovermarks(1, {{1, 5, 2}});
    QCOMPARE(view->formatat(0, 25), ground);
    QCOMPARE(view->formatat(0, 31), QTextCharFormat());
    QCOMPARE(view->formatat(1, 1), blue);
    QCOMPARE(view->formatat(1, 5), QTextCharFormat());
    QCOMPARE(rowsof(*view, line.size()), rowsof(*plain, line.size()));
    view->removefirstline();
    QCOMPARE(view->formatat(0, 1), blue);
    QCOMPARE(view->toPlainText(), QStringLiteral("(λz.z)w"));
}

QTEST_MAIN(tst_textview)
#include "tst_textview.moc"
