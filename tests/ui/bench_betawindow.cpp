// Costs of the window's work, offscreen: one arrow click on terms of growing size, timed
// until the transcript has been repainted after it (the click's thread, when it steps on
// one, included), so with the step, the line, its layout and the repaint; a click after
// many transcript lines; the insertion of a long Church numeral; the parts of a click on a
// large term that the window does alone: a line of 3 MB added to the transcript (its rows)
// and the marks of a million copies turned into the view's ranges. Run by hand, for instance
//   QT_QPA_PLATFORM=offscreen build/bin/bench_betawindow -median 5
// (not a CTest test: it measures and asserts nothing about time).
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <string>

#include "ui/markformats.h"
#include "windowtest.h"

namespace {

// A term of about nodes nodes whose every step gives the same term again: Ω applied to
// the Church numeral that brings it to that size (Ω has 9 nodes, a numeral 2 count + 3).
QString repeatingterm(int nodes)
{
    const int count = (nodes - 13) / 2;
    return QStringLiteral("((λx.(x)x)λx.(x)x)λf.λx.") + QStringLiteral("(f)").repeated(count) +
           QStringLiteral("x");
}

// Puts text on the input line as a Paste does, takes the first click and one more, so that
// the transcript view has been laid out and painted before the measured clicks.
void start(const QString& text, const paintcounter& painted)
{
    copybuffer = text;
    beta_reduction->pasteClick();
    clickandpaint(painted);
    clickandpaint(painted);
}

}  // namespace

class bench_betawindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void arrowclick_data();
    void arrowclick();
    void clickaftermanylines_data();
    void clickaftermanylines();
    void numeral_data();
    void numeral();
    void longline_data();
    void longline();
    void copymarks();

private:
    std::unique_ptr<Tbeta_reduction> form;
};

void bench_betawindow::init()
{
    form = freshwindow();
    QCoreApplication::processEvents();
}

void bench_betawindow::cleanup()
{
    form.reset();
}

void bench_betawindow::arrowclick_data()
{
    QTest::addColumn<int>("nodes");
    QTest::newRow("10^3 nodes") << 1000;
    QTest::newRow("10^4 nodes") << 10000;
    QTest::newRow("10^5 nodes") << 100000;
    QTest::newRow("10^6 nodes") << 1000000;
}

void bench_betawindow::arrowclick()
{
    QFETCH(int, nodes);
    paintcounter painted(transcript()->viewport());
    start(repeatingterm(nodes), painted);
    QCOMPARE(stepping.termsize, std::size_t(nodes - (nodes - 13) % 2));
    QBENCHMARK {
        clickandpaint(painted);
    }
    QVERIFY(
        lines(transcript()).last().startsWith(QStringLiteral("->  ((λx.(x)x)λx.(x)x)λf.λx.(f)")));
}

void bench_betawindow::clickaftermanylines_data()
{
    QTest::addColumn<int>("before");
    QTest::newRow("after 3 lines") << 0;
    QTest::newRow("after 1000 lines") << 1000;
    QTest::newRow("after 10000 lines") << 10000;
}

void bench_betawindow::clickaftermanylines()
{
    QFETCH(int, before);
    paintcounter painted(transcript()->viewport());
    start(QStringLiteral("(λx.(x)x)λx.(x)x"), painted);
    for (int i = 0; i < before; ++i)
        click("onestepb");
    QCoreApplication::processEvents();
    QCOMPARE(transcript()->linecount(), before + 3);
    QBENCHMARK {
        clickandpaint(painted);
    }
    QCOMPARE(lines(transcript()).last(), QStringLiteral("->  (λx.(x)x)λx.(x)x"));
}

void bench_betawindow::numeral_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("count 10^4") << 10000;
    QTest::newRow("count 10^5") << 100000;
    QTest::newRow("count 10^6") << 1000000;
}

void bench_betawindow::numeral()
{
    QFETCH(int, count);
    control<QLineEdit>("che")->setText(QString::number(count));
    QBENCHMARK {
        inputeditor()->clear();
        click("chb");
        QCoreApplication::processEvents();
    }
    QCOMPARE(inputeditor()->toPlainText().size(), 7 + 3 * count);
}

void bench_betawindow::longline_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("numeral 10^6, no blank") << "->  " + ::numeral(1000000);
    QTest::newRow("words, 3 MB") << QStringLiteral("(λx.x)y ").repeated(375000);
}

// A line added to the shown transcript, which wraps it into rows, and taken out again.
void bench_betawindow::longline()
{
    QFETCH(QString, line);
    Ttextview* view = transcript();
    view->show();
    view->appendline(QStringLiteral("(λx.x)y"));
    QCoreApplication::processEvents();
    QBENCHMARK {
        view->appendline(line);
        view->removefirstline();
    }
    QCOMPARE(view->line(0), line);
}

// The ranges of a step line in which a million copies of g were put: (g)(g)...(g)x.
void bench_betawindow::copymarks()
{
    std::string text = "->  \xCE\xBBx.";
    linemarksrec marks;
    for (int i = 0; i < 1000000; ++i) {
        text += '(';
        marks.copies.push_back({text.size(), text.size() + 1});
        text += "g)";
    }
    text += 'x';
    std::vector<markrangerec> ranges;
    QBENCHMARK {
        ranges = markranges(marks, text);
    }
    QCOMPARE(ranges.size(), std::size_t(1000000));
    QCOMPARE(ranges.back().from, qsizetype(text.size()) - 4);  // λ is one unit
}

QTEST_MAIN(bench_betawindow)
#include "bench_betawindow.moc"
