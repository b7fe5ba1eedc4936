// Costs of the real window with large terms, on the xcb platform under an X server (Xvfb),
// where caret painting counts: the time from an arrow click to the repaint that shows its
// lines, for terms of 10^4 to 10^6 nodes of several shapes (the successor applied to a
// numeral, Omega applied to one, the numeral 10^6 applied to g, long lines, deep nesting),
// with the processor time of the click; a key typed at the end or the start of a long
// input line; a long line inserted from the palette, by Paste or by Ctrl+V; the processor
// time used while the window idles with a long input line. Run by hand, for instance
//   Xvfb :41 -screen 0 1280x1024x24 &
//   export DISPLAY=:41 QT_QPA_PLATFORM=xcb QTEST_FUNCTION_TIMEOUT=3600000
//   build/bin/bench_largeterms -median 3
// (the time-out lifts Qt Test's watchdog of 300 s per function, which a slow build passes).
// A single row: build/bin/bench_largeterms "arrowclick:successor 10^6, first click"
// (not a CTest test: it measures and asserts nothing about time).
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <sys/resource.h>

#include <memory>

#include "windowtest.h"

namespace {

// The term of a row: its shape and its size.
QString largeterm(const QString& shape, int size)
{
    if (shape == QLatin1String("successor"))
        return QStringLiteral("(λv.λf.λx.(f)((v)f)x)") + numeral(size);
    if (shape == QLatin1String("omega"))  // each step gives the same term again
        return QStringLiteral("((λx.(x)x)λx.(x)x)") + numeral((size - 13) / 2);
    if (shape == QLatin1String("applied"))  // a line of 3 MB at 10^6, each step as long
        return QStringLiteral("(") + numeral(size) + QStringLiteral(")g");
    if (shape == QLatin1String("nobreak"))  // no break opportunity anywhere in its lines
        return QStringLiteral("(λy.y)") + QStringLiteral("λx.").repeated(size) +
               QStringLiteral("x");
    if (shape == QLatin1String("nested"))  // size applications nested through function parts
        return QStringLiteral("(λy.y)") + QString(size, QLatin1Char('(')) + QStringLiteral("x") +
               QStringLiteral(")x").repeated(size);
    qFatal("no shape %s", qPrintable(shape));
    return {};
}

double processorseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

class bench_largeterms : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void arrowclick_data();
    void arrowclick();
    void keyatend_data();
    void keyatend();
    void insertion_data();
    void insertion();
    void idle_data();
    void idle();

private:
    std::unique_ptr<Tbeta_reduction> form;
};

void bench_largeterms::init()
{
    form = freshwindow();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    QCoreApplication::processEvents();
}

void bench_largeterms::cleanup()
{
    form.reset();
}

void bench_largeterms::arrowclick_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("before");  // clicks taken before the measured one

    QTest::newRow("successor 10^4, first click") << "successor" << 10000 << 0;
    QTest::newRow("successor 10^5, first click") << "successor" << 100000 << 0;
    QTest::newRow("successor 10^6, first click") << "successor" << 1000000 << 0;
    QTest::newRow("successor 10^6, second click") << "successor" << 1000000 << 1;
    QTest::newRow("omega 10^6, first click") << "omega" << 1000000 << 0;
    QTest::newRow("omega 10^6, second click") << "omega" << 1000000 << 1;
    QTest::newRow("numeral 10^6 applied to g, first click") << "applied" << 1000000 << 0;
    QTest::newRow("nobreak 300 KB, first click") << "nobreak" << 100000 << 0;
    QTest::newRow("nobreak 300 KB, second click") << "nobreak" << 100000 << 1;
    QTest::newRow("nested 10^5, first click") << "nested" << 100000 << 0;
    QTest::newRow("nested 10^5, second click") << "nested" << 100000 << 1;
    QTest::newRow("nested 10^6, first click") << "nested" << 1000000 << 0;
    QTest::newRow("nested 10^6, second click") << "nested" << 1000000 << 1;
}

void bench_largeterms::arrowclick()
{
    QFETCH(QString, shape);
    QFETCH(int, size);
    QFETCH(int, before);

    copybuffer = largeterm(shape, size);
    beta_reduction->pasteClick();
    paintcounter painted(transcript()->viewport());
    QCoreApplication::processEvents();
    for (int i = 0; i < before; ++i)
        clickandpaint(painted);
    const qsizetype linesbefore = before == 0 ? 0 : lines(transcript()).size();
    // The processor time of the whole process, its threads together, beside the wall time:
    // on a busy machine the wall time is mostly waiting.
    const double start = processorseconds();
    QBENCHMARK_ONCE {
        clickandpaint(painted);
    }
    qInfo("processor time of the click: %.0f ms", (processorseconds() - start) * 1000.0);
    QVERIFY(lines(transcript()).size() > linesbefore);
}

void bench_largeterms::keyatend_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("where");  // Qt::Key_End or Qt::Key_Home, pressed before the key
    QTest::newRow("numeral 10^5") << 100000 << int(Qt::Key_End);
    QTest::newRow("numeral 10^6") << 1000000 << int(Qt::Key_End);
    QTest::newRow("numeral 10^6, at the start") << 1000000 << int(Qt::Key_Home);
}

void bench_largeterms::keyatend()
{
    QFETCH(int, count);
    QFETCH(int, where);
    control<QLineEdit>("che")->setText(QString::number(count));
    click("chb");
    paintcounter painted(inputeditor()->viewport());
    QTest::keyClick(inputeditor(), Qt::Key(where));
    waitforpaint(painted, 0);
    QBENCHMARK_ONCE {
        const int before = painted.paints;
        QTest::keyClick(inputeditor(), Qt::Key_A);
        waitforpaint(painted, before);
    }
    const QString text = inputeditor()->toPlainText();
    QVERIFY(where == Qt::Key_End ? text.endsWith(QLatin1String("xa"))
                                 : text.startsWith(QStringLiteral("aλ")));
}

void bench_largeterms::insertion_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("palette, numeral 10^6") << "palette";
    QTest::newRow("Paste, numeral 10^6") << "paste";
    QTest::newRow("Ctrl+V, numeral 10^6") << "keyboard";
}

// From the command that inserts the numeral of count 10^6 (3 MB) into the empty input
// editor to the editor's repaint.
void bench_largeterms::insertion()
{
    QFETCH(QString, route);
    const QString text = numeral(1000000);
    control<QLineEdit>("che")->setText(QStringLiteral("1000000"));
    copybuffer = text;
    QGuiApplication::clipboard()->setText(text);
    paintcounter painted(inputeditor()->viewport());
    inputeditor()->setFocus();
    QCoreApplication::processEvents();
    QBENCHMARK_ONCE {
        const int before = painted.paints;
        if (route == QLatin1String("palette"))
            click("chb");
        else if (route == QLatin1String("paste"))
            beta_reduction->pasteClick();
        else
            QTest::keyClick(inputeditor(), Qt::Key_V, Qt::ControlModifier);
        waitforpaint(painted, before);
    }
    QCOMPARE(inputeditor()->toPlainText().size(), text.size());
}

void bench_largeterms::idle_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("numeral 10^5") << 100000;
    QTest::newRow("numeral 10^6") << 1000000;
}

// The processor time over 10 s of idling with the caret blinking at the end of the line,
// as a share of one core, printed; the benchmark figure is that time in milliseconds.
void bench_largeterms::idle()
{
    QFETCH(int, count);
    control<QLineEdit>("che")->setText(QString::number(count));
    click("chb");
    QTest::qWait(1000);
    const double start = processorseconds();
    QTest::qWait(10000);
    const double used = processorseconds() - start;
    qInfo("processor time over 10 s of idling: %.3f s, %.1f %% of a core", used, used * 10.0);
    QTest::setBenchmarkResult(used * 1000.0, QTest::WalltimeMilliseconds);
    QVERIFY(inputeditor()->hasFocus());
}

QTEST_MAIN(bench_largeterms)
#include "bench_largeterms.moc"
