// Clicks of the arrow with memory running short: the process's address space is limited
// to a little more than it uses, so that an allocation fails in the reader, the step, the
// printing or the transcript line. The click ends with "TERM TOO LARGE" or completes; what
// the transcript held stays; afterwards the window answers and steps the next term.
#include <QAbstractButton>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "ui/markformats.h"
#include "windowtest.h"

namespace {

bool shown(const char* name)
{
    return control<QWidget>(name)->isVisible();
}

// Bytes of address space the process uses now.
qint64 addressspace()
{
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return qint64(pages) * sysconf(_SC_PAGESIZE);
}

void limitaddressspace(rlim_t bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_AS, &limit);
}

// Lifts the limit again when a test ends, also when it fails.
struct limitrec {
    explicit limitrec(qint64 headroom) { limitaddressspace(rlim_t(addressspace() + headroom)); }
    ~limitrec() { limitaddressspace(RLIM_INFINITY); }
};

}  // namespace

class tst_betamemory : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clickwithmemoryshort_data();
    void clickwithmemoryshort();

private:
    std::unique_ptr<Tbeta_reduction> form;
};

void tst_betamemory::init()
{
    form = freshwindow();
}

void tst_betamemory::cleanup()
{
    form.reset();
}

void tst_betamemory::clickwithmemoryshort_data()
{
    QTest::addColumn<int>("headroom");  // megabytes of address space beyond what is in use
    QTest::addColumn<int>("before");    // clicks taken before the limit
    for (int megabytes : {4, 16, 40, 80, 160, 320}) {
        QTest::addRow("first click, %d MB", megabytes) << megabytes << 0;
        QTest::addRow("second click, %d MB", megabytes) << megabytes << 1;
    }
}

void tst_betamemory::clickwithmemoryshort()
{
    QFETCH(int, headroom);
    QFETCH(int, before);

    // Ω's half applied to a numeral: its first step copies the numeral, its second applies
    // one copy to the other.
    const QString input = "(λx.(x)x)" + numeral(200000);
    copybuffer = input;
    clickmenubar("paste");
    for (int i = 0; i < before; ++i)
        click("onestepb");
    const QStringList held = lines(transcript());
    // No painting while the limit holds: Qt's raster fills hand work to pool threads and
    // wait for them, and a thread whose stack cannot be mapped is never started.
    form->setUpdatesEnabled(false);
    {
        const limitrec limit(qint64(headroom) << 20);
        click("onestepb");
    }
    form->setUpdatesEnabled(true);
    QCoreApplication::processEvents();
    const QStringList after = lines(transcript());
    const bool full = after.last() == QStringLiteral("TERM TOO LARGE");
    qInfo("%s", full ? "TERM TOO LARGE" : "stepped");
    if (before == 0) {
        QCOMPARE(after.first(), input);
        QCOMPARE(after.size(), 2);
    } else {
        QCOMPARE(after.size(), held.size() + 1);
        QCOMPARE(after.mid(0, held.size()), held);
    }
    QCOMPARE(shown("onestepb"), !full);
    QVERIFY(!form->clickrunning());
    if (full) {
        // No click contracts the redex any more: the newest term line marks it no longer.
        const int line = int(after.size()) - 2;
        const QTextCharFormat head = form->transcriptformat(line, after[line].indexOf(u'λ'));
        QVERIFY(head == QTextCharFormat() || head == stepformat());
    }

    // The window answers: New term, and the next term is stepped.
    click("newtermb");
    QVERIFY(!transcript()->isVisible());
    typetext(inputeditor(), QStringLiteral("(λx.x)y"));
    click("onestepb");
    QCOMPARE(lines(transcript()), QStringList({"(λx.x)y", "->  y"}));
}

QTEST_MAIN(tst_betamemory)
#include "tst_betamemory.moc"
