// The arrow and red X buttons with the transcript, and the menu commands: Copy, Paste, the
// help items and Quit. Everything goes through the real buttons and the menu bar.
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleHints>
#include <QToolTip>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/betastep.h"
#include "faces/product.h"
#include "ui/markformats.h"
#include "ui/textedge.h"
#include "windowtest.h"

namespace {

// clang-format off
const char* const palettecontrols[] = {"yb", "thb", "ib", "kb", "sb", "chb", "che", "nextb",
                                       "addb", "multb", "expb", "lb", "ob"};
// clang-format on

const QString omega = QStringLiteral("(λx.(x)x)λx.(x)x");
const QString rejection = QStringLiteral("  : isn't a lambda-term");

bool shown(const char* name)
{
    return control<QWidget>(name)->isVisible();
}

// True when every palette control has the visibility asked for.
bool palettevisible(bool visible)
{
    for (const char* name : palettecontrols)
        if (shown(name) != visible)
            return false;
    return true;
}

// What the help items showed, caught instead of a modal message box.
QStringList helpshown;
QWidget* helpparent = nullptr;

void catchinformation(QWidget* parent, const QString& text)
{
    helpparent = parent;
    helpshown << text;
}

}  // namespace

class tst_betastepping : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstclick_data();
    void firstclick();
    void secondclick();
    void exponentiation();
    void omegarepeats();
    void newestlineinview();
    void transcriptclearedatfirstclick();
    void transcriptcapacity();
    void newterm_data();
    void newterm();
    void toolargeatfirstclick();
    void toolargeaftersteps();
    void focusafterarrowgoes_data();
    void focusafterarrowgoes();
    void pastedlinebreaks_data();
    void pastedlinebreaks();
    void toolargeasread();
    void longclickoffthread();
    void quitduringlongclick();
    void newtermduringlongclick_data();
    void newtermduringlongclick();
    void arrowwaitsforthedroppedclick();
    void caretblinkswithlongline();

    void marks_data();
    void marks();
    void markslooks();
    void markunits();
    void copy_data();
    void copy();
    void copywholecharacters_data();
    void copywholecharacters();
    void copyfromhiddentranscript();
    void pasteinentryview();
    void pasteemptybuffer();
    void pasteintranscriptview();
    void outsidecodepagesurvives();
    void help_data();
    void help();
    void informationbox();
    void quitduringreduction();
    void notes_data();
    void notes();

private:
    std::unique_ptr<Tbeta_reduction> form;
    void (*realinformation)(QWidget*, const QString&) = nullptr;
};

void tst_betastepping::init()
{
    form = freshwindow();
    realinformation = showinformation;
    showinformation = catchinformation;
    helpshown.clear();
    helpparent = nullptr;
}

void tst_betastepping::cleanup()
{
    showinformation = realinformation;
    form.reset();
}

void tst_betastepping::firstclick_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("transcript");
    QTest::addColumn<bool>("arrow");
    QTest::addColumn<int>("state");

    QTest::newRow("normal form at once")
        << "λx.x" << QStringList{"λx.x", "NORMAL FORM"} << false << 0;
    QTest::newRow("one step") << "(λx.x)y" << QStringList{"(λx.x)y", "->  y"} << true << 1;
    QTest::newRow("variable with suffix")
        << "x01" << QStringList{"x01", "NORMAL FORM"} << false << 0;
    QTest::newRow("no term") << "abc" << QStringList{"abc" + rejection} << false << 0;
    QTest::newRow("blank for layout") << "(x) y" << QStringList{"(x) y" + rejection} << false << 0;
    QTest::newRow("empty line") << "a\b" << QStringList{rejection} << false << 0;
    QTest::newRow("second line ignored")
        << "(λx.x)y\n)(" << QStringList{"(λx.x)y", "->  y"} << true << 1;
    QTest::newRow("second line not read")
        << "abc\n(λx.x)y" << QStringList{"abc" + rejection} << false << 0;
    QTest::newRow("outside the code page")
        << "(λx.x)ж" << QStringList{"(λx.x)ж" + rejection} << false << 0;
    QTest::newRow("renaming") << "(λx.λy.(x)y)y" << QStringList{"(λx.λy.(x)y)y", "->  λy1.(y)y1"}
                              << true << 1;
}

void tst_betastepping::firstclick()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, transcript);
    QFETCH(bool, arrow);
    QFETCH(int, state);

    typetext(inputeditor(), typed);
    QVERIFY(shown("onestepb") && shown("newtermb"));
    const QString input = inputeditor()->toPlainText();
    click("onestepb");
    QCOMPARE(lines(::transcript()), transcript);
    QCOMPARE(shown("onestepb"), arrow);
    QVERIFY(shown("newtermb"));
    QCOMPARE(int(stepstate), state);  // the number the page is told
    // The transcript view: palette hidden, label and input editor covered but unchanged.
    QVERIFY(shown("tedit"));
    QVERIFY(palettevisible(false));
    QVERIFY(shown("slabel") && shown("sedit"));
    QCOMPARE(inputeditor()->toPlainText(), input);
}

void tst_betastepping::secondclick()
{
    typetext(inputeditor(), QStringLiteral("(λx.x)y"));
    click("onestepb");
    click("onestepb");
    QCOMPARE(lines(transcript()), QStringList({"(λx.x)y", "->  y", "NORMAL FORM"}));
    QVERIFY(!shown("onestepb"));
    QVERIFY(shown("newtermb"));
    QCOMPARE(stepstate, stepstatus::stepped);
    QVERIFY(palettevisible(false));
}

void tst_betastepping::exponentiation()
{
    const QString two = QStringLiteral("λf.λx.(f)(f)x");
    typetext(inputeditor(), "((λx.λy.(y)x)" + two + ")" + two);
    const QStringList steps = {
        "(λy.(y)λf.λx.(f)(f)x)λf.λx.(f)(f)x",
        "(λf.λx.(f)(f)x)λf.λx.(f)(f)x",
        "λx.(λf.λx.(f)(f)x)(λf.λx.(f)(f)x)x",
        "λx.λx1.((λf.λx.(f)(f)x)x)((λf.λx.(f)(f)x)x)x1",
        "λx.λx1.(λx1.(x)(x)x1)((λf.λx.(f)(f)x)x)x1",
        "λx.λx1.(x)(x)((λf.λx.(f)(f)x)x)x1",
        "λx.λx1.(x)(x)(λx1.(x)(x)x1)x1",
        "λx.λx1.(x)(x)(x)(x)x1",
    };
    QStringList expected = {"((λx.λy.(y)x)" + two + ")" + two};
    for (const QString& step : steps) {
        QVERIFY(shown("onestepb"));
        click("onestepb");
        expected << "->  " + step;
        QCOMPARE(lines(transcript()), expected);
        QCOMPARE(stepstate, stepstatus::stepped);
    }
    QVERIFY(shown("onestepb"));
    click("onestepb");
    expected << "NORMAL FORM";
    QCOMPARE(lines(transcript()), expected);
    QVERIFY(!shown("onestepb"));
}

void tst_betastepping::omegarepeats()
{
    click("ob");
    for (int i = 1; i <= 30; ++i) {
        click("onestepb");
        QVERIFY(shown("onestepb"));
    }
    const QStringList transcriptlines = lines(transcript());
    QCOMPARE(transcriptlines.size(), 31);
    QCOMPARE(transcriptlines.first(), omega);
    for (int i = 1; i <= 30; ++i)
        QCOMPARE(transcriptlines.at(i), "->  " + omega);
}

void tst_betastepping::newestlineinview()
{
    // Lines long enough to wrap, and more of them than the transcript can show at once.
    const QString wide = "((λx.(x)x)λx.(x)x)" + numeral(60);
    inputeditor()->setPlainText(wide);
    QTest::keyClick(inputeditor(), Qt::Key_End);
    typetext(inputeditor(), QStringLiteral(" \b"));
    Ttextview* t = transcript();
    for (int i = 0; i < 40; ++i) {
        click("onestepb");
        const QRect view = t->viewport()->rect();
        QCOMPARE(view.width(),
                 t->width() - 2 * t->frameWidth() -
                     (t->verticalScrollBar()->isVisible() ? t->verticalScrollBar()->width() : 0));
        const qsizetype last = t->toPlainText().size();  // the end of the last line
        QVERIFY2(view.contains(t->positionrect(last)), qPrintable(QString::number(i)));
    }
    QVERIFY(t->verticalScrollBar()->value() > 0);
    QVERIFY(!t->viewport()->rect().intersects(t->positionrect(0)));
    QCOMPARE(t->linecount(), 41);
}

void tst_betastepping::transcriptclearedatfirstclick()
{
    typetext(inputeditor(), QStringLiteral("(λx.x)y"));
    click("onestepb");
    click("newtermb");
    typetext(inputeditor(), QStringLiteral("λz.z"));
    click("onestepb");
    QCOMPARE(lines(transcript()), QStringList({"λz.z", "NORMAL FORM"}));
}

void tst_betastepping::transcriptcapacity()
{
    // The rule with a capacity of 10 characters, line breaks counted.
    Ttextview editor;
    transcriptrec counted;
    // clang-format off
    struct step { const char* line; QStringList kept; qsizetype size; };
    // clang-format on
    const step steps[] = {
        {"aaaa", {"aaaa"}, 5},
        {"bb", {"aaaa", "bb"}, 8},
        {"cccccc", {"bb", "cccccc"}, 10},
        {"x", {"cccccc", "x"}, 9},
        {"dddddddddddddddd", {"dddddddddddddddd"}, 17},
        {"e", {"e"}, 2},
    };
    for (const step& s : steps) {
        editor.appendline(QLatin1String(s.line));
        keepwithin(&editor, counted, qsizetype(std::strlen(s.line)), 10);
        QCOMPARE(lines(&editor), s.kept);
        QCOMPARE(counted.size, s.size);
        QCOMPARE(counted.lengths.size(), std::size_t(s.kept.size()));
    }
}

void tst_betastepping::newterm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("transcript");

    QTest::newRow("entry, input given") << "(λx.x)y" << 0 << "";
    QTest::newRow("reducing") << "(λx.x)(λy.y)z" << 1 << "(λx.x)(λy.y)z\n->  (λy.y)z";
    QTest::newRow("finished at the first click") << "λx.x" << 1 << "λx.x\nNORMAL FORM";
    QTest::newRow("rejected at the first click") << "(x" << 1 << "(x" + rejection;
    QTest::newRow("finished after steps") << "(λx.x)y" << 2 << "(λx.x)y\n->  y\nNORMAL FORM";
}

void tst_betastepping::newterm()
{
    QFETCH(QString, typed);
    QFETCH(int, clicks);
    QFETCH(QString, transcript);

    control<QLineEdit>("che")->setText(QStringLiteral("7"));
    copybuffer = QStringLiteral("kept");
    typetext(inputeditor(), typed);
    for (int i = 0; i < clicks; ++i)
        click("onestepb");
    click("newtermb");

    QCOMPARE(inputeditor()->toPlainText(), QString());
    QVERIFY(!shown("tedit"));
    QCOMPARE(::transcript()->toPlainText(), transcript);
    QVERIFY(palettevisible(true));
    QVERIFY(!shown("onestepb") && !shown("newtermb"));
    QVERIFY(shown("slabel") && shown("sedit"));
    QCOMPARE(stepstate, stepstatus::nostep);
    QVERIFY(awaitinginput);
    QCOMPARE(control<QLineEdit>("che")->text(), QStringLiteral("7"));
    QCOMPARE(copybuffer, QStringLiteral("kept"));
    QCOMPARE(form->focusWidget(), static_cast<QWidget*>(inputeditor()));

    // Even a Backspace in the empty editor shows both buttons again.
    QTest::keyClick(inputeditor(), Qt::Key_Backspace);
    QVERIFY(shown("onestepb") && shown("newtermb"));
    QVERIFY(!awaitinginput);
    // The next term starts afresh.
    typetext(inputeditor(), QStringLiteral("(λx.x)λx.x"));
    click("onestepb");
    QCOMPARE(lines(::transcript()), QStringList({"(λx.x)λx.x", "->  λx.x"}));
}

void tst_betastepping::toolargeatfirstclick()
{
    // Eight copies of a numeral whose tree is about termsizelimit / 8 nodes.
    const int count = int(termsizelimit / 16) + 1000;
    const QString input = "(λx.(x)(x)(x)(x)(x)(x)(x)x)" + numeral(count);
    copybuffer = input;
    clickmenubar("paste");
    QCOMPARE(inputeditor()->toPlainText(), input);
    click("onestepb");
    QCOMPARE(lines(transcript()), QStringList({input, "TERM TOO LARGE"}));
    QVERIFY(!shown("onestepb"));
    QVERIFY(shown("newtermb"));
    QCOMPARE(stepstate, stepstatus::nostep);
    // The redex's marks went with the arrow: its abstraction and its argument.
    QCOMPARE(form->transcriptformat(0, 1), QTextCharFormat());
    QCOMPARE(form->transcriptformat(0, input.indexOf(QStringLiteral(")λf")) + 1),
             QTextCharFormat());
}

void tst_betastepping::toolargeaftersteps()
{
    const int count = int(termsizelimit / 16) + 1000;
    const QString argument = numeral(count);
    copybuffer = "(λy.(λx.(x)(x)(x)(x)(x)(x)(x)x)y)" + argument;
    clickmenubar("paste");
    click("onestepb");
    QCOMPARE(lines(transcript()).size(), 2);
    QCOMPARE(lines(transcript()).last(), "->  (λx.(x)(x)(x)(x)(x)(x)(x)x)" + argument);
    QVERIFY(shown("onestepb"));
    // The newest line marks its redex, the argument over the copy that the step put in.
    const qsizetype argumentat = lines(transcript()).last().indexOf(QStringLiteral(")λf")) + 1;
    QTextCharFormat copiedargument = stepformat();
    copiedargument.merge(argumentformat());
    QCOMPARE(form->transcriptformat(1, 5), abstractionformat());
    QCOMPARE(form->transcriptformat(1, argumentat), copiedargument);
    click("onestepb");
    QCOMPARE(lines(transcript()).size(), 3);
    QCOMPARE(lines(transcript()).last(), QStringLiteral("TERM TOO LARGE"));
    QVERIFY(!shown("onestepb"));
    QVERIFY(shown("newtermb"));
    QCOMPARE(stepstate, stepstatus::stepped);
    // That redex is never contracted: its marks went with the arrow, the step's stayed.
    QCOMPARE(form->transcriptformat(1, 5), QTextCharFormat());
    QCOMPARE(form->transcriptformat(1, argumentat), stepformat());
}

void tst_betastepping::focusafterarrowgoes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QStringList>("transcript");

    QTest::newRow("normal form after steps")
        << "(λx.x)(λy.y)z" << 3
        << QStringList{"(λx.x)(λy.y)z", "->  (λy.y)z", "->  z", "NORMAL FORM"};
    QTest::newRow("normal form at once") << "λx.x" << 1 << QStringList{"λx.x", "NORMAL FORM"};
    QTest::newRow("rejection") << "abc" << 1 << QStringList{"abc" + rejection};
}

void tst_betastepping::focusafterarrowgoes()
{
    QFETCH(QString, typed);
    QFETCH(int, presses);
    QFETCH(QStringList, transcript);

    // Stepping with the space bar on the arrow button: when the arrow goes, the focus goes
    // to the transcript, so that one press too many does not start a new term.
    QApplication::setActiveWindow(form.get());
    typetext(inputeditor(), typed);
    QWidget* arrow = control<QWidget>("onestepb");
    arrow->setFocus();
    QCOMPARE(QApplication::focusWidget(), arrow);
    for (int i = 0; i < presses; ++i) {
        QVERIFY(shown("onestepb"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    }
    QVERIFY(!shown("onestepb"));
    QCOMPARE(QApplication::focusWidget(), control<QWidget>("tedit"));
    QCOMPARE(form->focusWidget(), control<QWidget>("tedit"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(shown("tedit") && shown("newtermb"));
    QCOMPARE(lines(::transcript()), transcript);
    QVERIFY(palettevisible(false));
}

void tst_betastepping::pastedlinebreaks_data()
{
    // Text pasted with Ctrl+V from the system clipboard: only what comes before the first
    // line break of any kind is read.
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("transcript");

    QTest::newRow("line separator after a term")
        << "(λx.x)y\u2028z" << QStringList{"(λx.x)y", "->  y"};
    QTest::newRow("line separator after no term")
        << "abc\u2028(λx.x)y" << QStringList{"abc" + rejection};
    QTest::newRow("line separator first") << "\u2028(λx.x)y" << QStringList{rejection};
    QTest::newRow("paragraph separator") << "(λx.x)y\u2029z" << QStringList{"(λx.x)y", "->  y"};
    QTest::newRow("line feed") << "abc\n(λx.x)y" << QStringList{"abc" + rejection};
    QTest::newRow("carriage return, line feed")
        << "(λx.x)y\r\nz" << QStringList{"(λx.x)y", "->  y"};
}

void tst_betastepping::pastedlinebreaks()
{
    QFETCH(QString, pasted);
    QFETCH(QStringList, transcript);

    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(inputeditor(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(!inputeditor()->toPlainText().isEmpty());
    QVERIFY(shown("onestepb") && shown("newtermb"));
    click("onestepb");
    QCOMPARE(lines(::transcript()), transcript);
    QCOMPARE(::transcript()->linecount(), transcript.size());
}

// A text whose term would have one node more than the limit is refused as it is read: the
// transcript shows the input line and "TERM TOO LARGE", the arrow goes, no node is built.
void tst_betastepping::toolargeasread()
{
    // (λx.x) applied to λw. over a numeral of count: 2 count + 7 nodes.
    const int count = int((termsizelimit - 6) / 2);
    const QString input = "(λx.x)λw." + numeral(count);
    const std::size_t nodes = livenodes();
    copybuffer = input;
    clickmenubar("paste");
    click("onestepb");
    const QStringList shownlines = lines(transcript());
    QCOMPARE(shownlines.size(), 2);
    QVERIFY(shownlines.first() == input);  // not QCOMPARE: megabytes of text on failure
    QCOMPARE(shownlines.last(), QStringLiteral("TERM TOO LARGE"));
    QVERIFY(!shown("onestepb"));
    QVERIFY(shown("newtermb"));
    QCOMPARE(stepstate, stepstatus::nostep);
    QVERIFY(currentterm == nullptr);
    QCOMPARE(livenodes(), nodes);
}

void tst_betastepping::longclickoffthread()
{
    // The successor applied to a numeral: a first click over longclickcharacters, a second
    // over longclicknodes; each runs off the GUI thread.
    const int count = int(longclickcharacters / 3) + 100;
    const QString input = "(λv.λf.λx.(f)((v)f)x)" + numeral(count);
    copybuffer = input;
    clickmenubar("paste");
    auto* arrow = control<QAbstractButton>("onestepb");
    QTest::mouseClick(arrow, Qt::LeftButton);
    QVERIFY(form->clickrunning());
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // A further click of the arrow waits for nothing and changes nothing.
    QTest::mouseClick(arrow, Qt::LeftButton);
    QVERIFY(shown("tedit") && shown("onestepb"));
    waitforclick();
    QVERIFY(QApplication::overrideCursor() == nullptr);
    const QString step = "->  λf.λx.(f)((" + numeral(count) + ")f)x";
    QCOMPARE(lines(transcript()), QStringList({input, step}));
    QCOMPARE(stepstate, stepstatus::stepped);
    // The marks come with the lines: the next redex, the numeral (the argument put in for
    // v) applied to f, on the step line, and nothing left on the input line.
    const qsizetype numeralat = step.indexOf(QStringLiteral("((")) + 2;
    QTextCharFormat copiedabstraction = stepformat();
    copiedabstraction.merge(abstractionformat());
    QCOMPARE(form->transcriptformat(1, numeralat), copiedabstraction);
    QCOMPARE(form->transcriptformat(1, numeralat + numeral(count).size() + 1), argumentformat());
    QCOMPARE(form->transcriptformat(0, 1), QTextCharFormat());

    QVERIFY(stepping.termsize > longclicknodes);
    QTest::mouseClick(arrow, Qt::LeftButton);
    QVERIFY(form->clickrunning());
    QTest::mouseClick(arrow, Qt::LeftButton);
    waitforclick();
    QCOMPARE(lines(transcript()),
             QStringList({input, step, "->  λf.λx.(f)(λx." + numeral(count).mid(6) + ")x"}));
    QCOMPARE(form->transcriptformat(1, numeralat), stepformat());  // the redex's marks moved on
    const qsizetype nextredex = transcript()->line(2).indexOf(QStringLiteral("(λx.")) + 1;
    QCOMPARE(form->transcriptformat(2, nextredex), abstractionformat());
    QCOMPARE(form->transcriptformat(2, nextredex + 4), copiedabstraction);  // a copy of f
    QVERIFY(shown("onestepb"));
    click("onestepb");  // the last step
    click("onestepb");
    QCOMPARE(lines(transcript()).size(), 5);
    QCOMPARE(lines(transcript()).last(), QStringLiteral("NORMAL FORM"));
    QVERIFY(!shown("onestepb"));
    QVERIFY(!form->clickrunning());
}

void tst_betastepping::quitduringlongclick()
{
    copybuffer = "(λv.λf.λx.(f)((v)f)x)" + numeral(int(longclickcharacters / 3) + 100);
    clickmenubar("paste");
    QTest::mouseClick(control<QAbstractButton>("onestepb"), Qt::LeftButton);
    QVERIFY(form->clickrunning());
    clickmenubar("quit");
    QVERIFY(!form->isVisible());
    form.reset();  // waits for the click, which owns the term
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void tst_betastepping::newtermduringlongclick_data()
{
    QTest::addColumn<int>("before");  // clicks taken before the long one
    QTest::newRow("the first click") << 0;
    QTest::newRow("a later click") << 1;
}

// The red X during a click stepping on its thread: the entry view comes back at once, as
// after any New term; the click's lines never reach the transcript, and its term is
// released when the thread ends. Nothing here waits on time: the click cannot end before
// the test lets events through, since it ends by a queued call.
void tst_betastepping::newtermduringlongclick()
{
    QFETCH(int, before);

    const QString input = "(λv.λf.λx.(f)((v)f)x)" + numeral(int(longclickcharacters / 3) + 100);
    const std::size_t nodes = livenodes();
    copybuffer = input;
    clickmenubar("paste");
    for (int i = 0; i < before; ++i)
        click("onestepb");
    const QStringList held = lines(transcript());
    QTest::mouseClick(control<QAbstractButton>("onestepb"), Qt::LeftButton);
    QVERIFY(form->clickrunning());
    QTest::mouseClick(control<QAbstractButton>("newtermb"), Qt::LeftButton);

    // The entry view, while the click still runs.
    QVERIFY(form->clickrunning());
    QVERIFY(!shown("tedit"));
    QVERIFY(palettevisible(true));
    QVERIFY(!shown("onestepb") && !shown("newtermb"));
    QVERIFY(shown("slabel") && shown("sedit"));
    QCOMPARE(inputeditor()->toPlainText(), QString());
    QVERIFY(awaitinginput);
    QCOMPARE(form->focusWidget(), static_cast<QWidget*>(inputeditor()));
    QVERIFY(QApplication::overrideCursor() != nullptr);  // the thread still works
    // Entry goes on meanwhile.
    typetext(inputeditor(), QStringLiteral("ab"));
    QVERIFY(shown("onestepb") && shown("newtermb"));

    waitforclick();
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QCOMPARE(lines(transcript()), held);
    QVERIFY(!shown("tedit"));
    QCOMPARE(inputeditor()->toPlainText(), QStringLiteral("ab"));
    QVERIFY(shown("onestepb") && shown("newtermb") && palettevisible(true));
    QCOMPARE(stepstate, stepstatus::nostep);
    QVERIFY(currentterm == nullptr);
    QCOMPARE(livenodes(), nodes);

    // The next term steps as usual.
    click("newtermb");
    typetext(inputeditor(), QStringLiteral("(λx.x)y"));
    click("onestepb");
    QCOMPARE(lines(transcript()), QStringList({"(λx.x)y", "->  y"}));
}

// The arrow of the next term, clicked while the dropped click still steps, waits for it:
// the clicks are taken one after the other, and neither is lost.
void tst_betastepping::arrowwaitsforthedroppedclick()
{
    const std::size_t nodes = livenodes();
    copybuffer = "(λv.λf.λx.(f)((v)f)x)" + numeral(int(longclickcharacters / 3) + 100);
    clickmenubar("paste");
    QTest::mouseClick(control<QAbstractButton>("onestepb"), Qt::LeftButton);
    QTest::mouseClick(control<QAbstractButton>("newtermb"), Qt::LeftButton);
    QVERIFY(form->clickrunning());
    typetext(inputeditor(), QStringLiteral("(λx.x)y"));
    QTest::mouseClick(control<QAbstractButton>("onestepb"), Qt::LeftButton);
    // Done without letting an event through: the dropped click was waited for.
    QVERIFY(!form->clickrunning());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QCOMPARE(lines(transcript()), QStringList({"(λx.x)y", "->  y"}));
    QCOMPARE(stepstate, stepstatus::stepped);
    // The dropped click's own ending call, still queued, changes nothing.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(lines(transcript()), QStringList({"(λx.x)y", "->  y"}));
    QVERIFY(shown("tedit") && shown("onestepb"));
    click("onestepb");
    QCOMPARE(lines(transcript()), QStringList({"(λx.x)y", "->  y", "NORMAL FORM"}));
    click("newtermb");
    QCOMPARE(livenodes(), nodes);
}

void tst_betastepping::caretblinkswithlongline()
{
    // With a line of 300,000 characters in the input editor the caret still blinks with the
    // platform's flash time, which stays as it was, and each blink repaints the caret's
    // rectangle alone, at the end of the line scrolled into view.
    QStyleHints* hints = QGuiApplication::styleHints();
    const int blinking = hints->cursorFlashTime();
    QVERIFY(blinking > 0);
    control<QLineEdit>("che")->setText(QStringLiteral("100000"));
    click("chb");
    Tinputview* sedit = inputeditor();
    QCOMPARE(sedit->line(0).size(), 7 + 3 * 100000);
    QCOMPARE(hints->cursorFlashTime(), blinking);
    QTRY_VERIFY(sedit->hasFocus());
    QVERIFY(sedit->viewport()->rect().contains(sedit->caretrect()));
    QVERIFY(sedit->horizontalScrollBar()->value() > 0);
    QCoreApplication::processEvents();

    paintrecorder painted(sedit->viewport());
    QTRY_VERIFY(!sedit->caretshown());
    QTRY_VERIFY(sedit->caretshown());
    QTRY_VERIFY(!painted.areas.isEmpty());
    for (const QRect& area : painted.areas)
        QCOMPARE(area, sedit->caretrect());
    QCOMPARE(hints->cursorFlashTime(), blinking);
}

namespace {

// A transcript line as its formats show it: the redex's abstraction in [ ], its argument in
// < >, what the step put in in { }. A character's marks are told by the looks that its
// format has; a mark opens where it begins and closes where it ends, inner marks first.
QString markedup(int line)
{
    const QString text = transcript()->line(line);
    const QTextCharFormat looks[3] = {stepformat(), abstractionformat(), argumentformat()};
    const QString opens = QStringLiteral("{[<"), closes = QStringLiteral("}]>");
    auto has = [](const QTextCharFormat& format, const QTextCharFormat& look) {
        if (look.hasProperty(QTextFormat::BackgroundBrush))
            return format.background() == look.background();
        return format.foreground() == look.foreground() &&
               format.underlineStyle() == look.underlineStyle();
    };
    QString out;
    QList<int> open;
    for (int i = 0; i <= text.size(); ++i) {
        QList<int> now;
        if (i < text.size()) {
            const QTextCharFormat format = beta_reduction->transcriptformat(line, i);
            for (int m = 0; m < 3; ++m)
                if (has(format, looks[m]))
                    now << m;
        }
        while (!open.isEmpty() && !now.contains(open.last()))
            out += closes[open.takeLast()];
        for (int m : now)
            if (!open.contains(m)) {
                open << m;
                out += opens[m];
            }
        if (i < text.size())
            out += text[i];
    }
    return out;
}

}  // namespace

void tst_betastepping::marks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("last");  // the last two lines with their marks

    const QString two = QStringLiteral("λf.λx.(f)(f)x");
    const QString three = QStringLiteral("λf.λx.(f)(f)(f)x");
    QTest::newRow("the first click")
        << "(λx.λy.(x)y)y" << 1 << QStringList{"(λx.λy.(x)y)y", "->  {λy1.}({y})y1"};
    QTest::newRow("normal form") << "(λx.x)y" << 2 << QStringList{"->  {y}", "NORMAL FORM"};
    QTest::newRow("renamed, copied twice, the next redex in a copy")
        << "((λx.λy.(y)x)" + two + ")" + two << 4
        << QStringList{"->  λx.({λf.λx.(f)(f)x})({λf.λx.(f)(f)x})x",
                       "->  λx.{λx1.}({([λf.λx.(f)(f)x])<x>})({(λf.λx.(f)(f)x)x})x1"};
    QTest::newRow("copied twice")
        << "((λx.λy.λf.(x)(y)f)" + two + ")" + three << 3
        << QStringList{"->  λf.(λf.λx.(f)(f)x)({λf.λx.(f)(f)(f)x})f",
                       "->  λf.λx.({([λf.λx.(f)(f)(f)x])<f>})({(λf.λx.(f)(f)(f)x)f})x"};
    QTest::newRow("Ω") << "(λx.(x)x)λx.(x)x" << 2
                       << QStringList{"->  ({λx.(x)x}){λx.(x)x}", "->  ({[λx.(x)x]}){<λx.(x)x>}"};
}

// The newest term line shows the next redex and what its step put in; the line before
// keeps only what its own step put in. Copy gives the text alone.
void tst_betastepping::marks()
{
    QFETCH(QString, typed);
    QFETCH(int, clicks);
    QFETCH(QStringList, last);

    typetext(inputeditor(), typed);
    for (int i = 0; i < clicks; ++i)
        click("onestepb");
    const int count = int(transcript()->linecount());
    QCOMPARE(markedup(count - 2), last[0]);
    QCOMPARE(markedup(count - 1), last[1]);

    QStringList plain;
    for (const QString& line : last)
        plain << QString(line).remove(QRegularExpression(QStringLiteral("[][<{}]|(?<!-)>")));
    QCOMPARE(lines(transcript()).mid(count - 2), plain);
    select(transcript(), 0, int(transcript()->toPlainText().size()));
    clickmenubar("cp");
    QCOMPARE(copybuffer, lines(transcript()).join(QStringLiteral("\r\n")));
    QVERIFY(!copybuffer.contains(QChar(0xFFFC)));
}

// Byte ranges of UTF-8 lines become the UTF-16 positions of the same characters, for
// lines with long stretches of ASCII and with λ, two-byte names and four-byte characters
// (surrogate pairs) at every offset within a stretch of eight bytes.
void tst_betastepping::markunits()
{
    std::vector<std::string> texts;
    for (int shift = 0; shift < 9; ++shift) {
        const std::string pad(std::size_t(shift), 'x');
        texts.push_back(pad + "\xCE\xBB" + std::string(37, 'f') + "\xCE\xB1(" + pad +
                        "\xF0\x9D\x91\x93)" + std::string(20, 'y') + "\xCE\xBB" + pad);
    }
    texts.push_back(std::string(100, 'a'));
    for (const std::string& text : texts) {
        const auto units = [&](std::size_t byte) {
            return QString::fromUtf8(text.data(), qsizetype(byte)).size();
        };
        // Every character's start, paired with the start of the one after the next.
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < text.size(); ++i)
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
                starts.push_back(i);
        starts.push_back(text.size());
        linemarksrec marks;
        std::vector<markrangerec> expected;
        for (std::size_t i = 0; i + 2 < starts.size(); i += 3) {
            const rangerec range{starts[i], starts[i + 2]};
            ((i / 3) % 2 == 0 ? marks.copies : marks.renamed).push_back(range);
            expected.push_back({units(range.begin), units(range.end), steplook});
        }
        QCOMPARE(markranges(marks, text), expected);
        marks.hasredex = true;
        marks.head = {starts[1], starts[4]};
        marks.body = {starts[4], starts[starts.size() - 3]};
        marks.argument = {starts[starts.size() - 2], text.size()};
        const std::vector<markrangerec> expectedredex{
            {units(marks.head.begin), units(marks.body.end), abstractionlook},
            {units(marks.argument.begin), units(marks.argument.end), argumentlook}};
        QCOMPARE(redexranges(marks, text), expectedredex);
    }
}

// Two looks that differ in more than colour, and a third with a ground of its own, all
// readable on the transcript's white.
void tst_betastepping::markslooks()
{
    const QTextCharFormat abstraction = abstractionformat(), argument = argumentformat(),
                          step = stepformat();
    QVERIFY(abstraction.foreground() != argument.foreground());
    QVERIFY(abstraction.underlineStyle() != QTextCharFormat::NoUnderline);
    QVERIFY(argument.underlineStyle() != QTextCharFormat::NoUnderline);
    QVERIFY(abstraction.underlineStyle() != argument.underlineStyle());
    QVERIFY(step.hasProperty(QTextFormat::BackgroundBrush));
    QVERIFY(!step.hasProperty(QTextFormat::ForegroundBrush));
    // Contrast against white of at least 4.5 (WCAG) for the text colours, and the yellow
    // ground bright enough for black, blue and red text on it.
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    auto contrast = [&](const QColor& a, const QColor& b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    for (const QTextCharFormat& text : {abstraction, argument}) {
        QVERIFY(contrast(text.foreground().color(), Qt::white) >= 4.5);
        QVERIFY(contrast(text.foreground().color(), step.background().color()) >= 4.5);
    }
}

void tst_betastepping::copy_data()
{
    // The transcript after two clicks on (λx.x)y reads "(λx.x)y", "->  y", "NORMAL FORM":
    // its second line starts at 8, its line break is at 13.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QPoint>("inputselection");  // anchor, position; (-1, -1): none
    QTest::addColumn<QPoint>("transcriptselection");
    QTest::addColumn<QString>("buffer");

    const QPoint none(-1, -1);
    QTest::newRow("input editor only") << "(λx.x)y" << 0 << QPoint(1, 5) << none << "λx.x";
    QTest::newRow("input editor selected backwards")
        << "(λx.x)y" << 0 << QPoint(5, 1) << none << "λx.x";
    QTest::newRow("both: the covered input editor wins")
        << "(λx.x)y" << 2 << QPoint(1, 5) << QPoint(0, 7) << "λx.x";
    QTest::newRow("transcript line with its break")
        << "(λx.x)y" << 2 << none << QPoint(8, 14) << "->  y";
    QTest::newRow("transcript line without its break")
        << "(λx.x)y" << 2 << none << QPoint(8, 13) << "->  y";
    QTest::newRow("->  alone") << "(λx.x)y" << 2 << none << QPoint(8, 12) << "->";
    QTest::newRow("a single blank") << "(λx.x)y" << 2 << none << QPoint(11, 12) << "";
    QTest::newRow("a lone line break") << "(λx.x)y" << 2 << none << QPoint(13, 14) << "";
    QTest::newRow("across a line break")
        << "(λx.x)y" << 2 << none << QPoint(8, 20) << "->  y\r\nNORMAL";
    QTest::newRow("two lines with the last break")
        << "(λx.x)y" << 2 << none << QPoint(0, 14) << "(λx.x)y\r\n->  y";
    QTest::newRow("input lines with the break") << "ab\ncd" << 0 << QPoint(0, 3) << none << "ab";
    QTest::newRow("input line break inside") << "ab\ncd" << 0 << QPoint(1, 4) << none << "b\r\nc";
    QTest::newRow("Greek last character kept") << "(λx.x)y" << 0 << QPoint(0, 2) << none << "(λ";
    QTest::newRow("blank after a letter") << "ab c" << 0 << QPoint(0, 3) << none << "a";
    QTest::newRow("nothing selected") << "(λx.x)y" << 2 << none << none << "";
    QTest::newRow("nothing selected, entry view") << "(λx.x)y" << 0 << none << none << "";
}

void tst_betastepping::copy()
{
    QFETCH(QString, typed);
    QFETCH(int, clicks);
    QFETCH(QPoint, inputselection);
    QFETCH(QPoint, transcriptselection);
    QFETCH(QString, buffer);

    copybuffer = QStringLiteral("held before");
    typetext(inputeditor(), typed);
    for (int i = 0; i < clicks; ++i)
        click("onestepb");
    if (transcriptselection.x() >= 0)
        select(transcript(), transcriptselection.x(), transcriptselection.y());
    if (inputselection.x() >= 0)
        select(inputeditor(), inputselection.x(), inputselection.y());
    clickmenubar("cp");
    QCOMPARE(copybuffer, buffer);

    // Paste after a Copy that left nothing does nothing.
    if (buffer.isEmpty()) {
        const QString before = inputeditor()->toPlainText();
        clickmenubar("paste");
        QCOMPARE(inputeditor()->toPlainText(), before);
    }
}

void tst_betastepping::copywholecharacters_data()
{
    // A last character below code 33 takes the whole character before it along, also one
    // outside the Basic Multilingual Plane (two UTF-16 units). 𝑥 is U+1D465.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("transcript");   // select in the transcript after a first click
    QTest::addColumn<QPoint>("selection");  // anchor, position in UTF-16 units
    QTest::addColumn<QString>("buffer");

    QTest::newRow("plane 1 letter, blank") << "a𝑥 b" << false << QPoint(0, 4) << "a";
    QTest::newRow("plane 1 letter, blank, backwards") << "a𝑥 b" << false << QPoint(4, 0) << "a";
    QTest::newRow("plane 1 letter and blank alone") << "𝑥 " << false << QPoint(0, 3) << "";
    QTest::newRow("plane 1 letter last") << "a𝑥 b" << false << QPoint(0, 3) << "a𝑥";
    QTest::newRow("plane 1 letter, line break") << "a𝑥\nb" << false << QPoint(0, 4) << "a𝑥";
    QTest::newRow("transcript: plane 1 letter, blank") << "a𝑥 b" << true << QPoint(0, 4) << "a";
}

void tst_betastepping::copywholecharacters()
{
    QFETCH(QString, typed);
    QFETCH(bool, transcript);
    QFETCH(QPoint, selection);
    QFETCH(QString, buffer);

    inserttext(typed.section(QLatin1Char('\n'), 0, 0));
    if (typed.contains(QLatin1Char('\n'))) {
        QTest::keyClick(inputeditor(), Qt::Key_Return);
        inserttext(typed.section(QLatin1Char('\n'), 1));
    }
    if (transcript) {
        click("onestepb");
        select(::transcript(), selection.x(), selection.y());
    } else {
        select(inputeditor(), selection.x(), selection.y());
    }
    clickmenubar("cp");
    QCOMPARE(copybuffer, buffer);
    QVERIFY(copybuffer.isValidUtf16());
}

void tst_betastepping::copyfromhiddentranscript()
{
    typetext(inputeditor(), QStringLiteral("(λx.x)y"));
    click("onestepb");
    select(transcript(), 8, 13);
    click("newtermb");
    QVERIFY(!shown("tedit"));
    clickmenubar("cp");
    QCOMPARE(copybuffer, QStringLiteral("->  y"));
}

void tst_betastepping::pasteinentryview()
{
    typetext(inputeditor(), QStringLiteral("(λx.x)y"));
    select(inputeditor(), 0, 7);
    clickmenubar("cp");
    click("newtermb");
    QVERIFY(!shown("onestepb") && !shown("newtermb"));

    clickmenubar("paste");
    QCOMPARE(inputeditor()->toPlainText(), QStringLiteral("(λx.x)y"));
    QVERIFY(shown("onestepb") && shown("newtermb"));
    QCOMPARE(form->focusWidget(), static_cast<QWidget*>(inputeditor()));

    // The buffer stays; a second Paste goes in at the caret.
    select(inputeditor(), 1, 1);
    clickmenubar("paste");
    QCOMPARE(inputeditor()->toPlainText(), QStringLiteral("((λx.x)yλx.x)y"));
    QCOMPARE(inputeditor()->caretposition(), 8);
    QCOMPARE(copybuffer, QStringLiteral("(λx.x)y"));
}

void tst_betastepping::pasteemptybuffer()
{
    clickmenubar("paste");
    QCOMPARE(inputeditor()->toPlainText(), QString());
    QVERIFY(!shown("onestepb") && !shown("newtermb"));
    QVERIFY(awaitinginput);
}

void tst_betastepping::pasteintranscriptview()
{
    typetext(inputeditor(), QStringLiteral("(λx.x)y"));
    click("onestepb");
    select(transcript(), 12, 13);
    clickmenubar("cp");
    QCOMPARE(copybuffer, QStringLiteral("y"));
    const QString before = transcript()->toPlainText();

    clickmenubar("paste");
    QCOMPARE(inputeditor()->toPlainText(), QStringLiteral("(λx.x)yy"));
    QCOMPARE(transcript()->toPlainText(), before);
    QVERIFY(shown("tedit"));
    QCOMPARE(form->focusWidget(), static_cast<QWidget*>(inputeditor()));
    // Later keystrokes go to the covered input editor too.
    typetext(form->focusWidget(), QStringLiteral("z"));
    QCOMPARE(inputeditor()->toPlainText(), QStringLiteral("(λx.x)yyz"));
    QCOMPARE(transcript()->toPlainText(), before);
    click("newtermb");
    QCOMPARE(inputeditor()->toPlainText(), QString());
}

void tst_betastepping::outsidecodepagesurvives()
{
    typetext(inputeditor(), QStringLiteral("λж.ж€"));
    select(inputeditor(), 0, 5);
    clickmenubar("cp");
    QCOMPARE(copybuffer, QStringLiteral("λж.ж€"));
    click("newtermb");
    clickmenubar("paste");
    QCOMPARE(inputeditor()->toPlainText(), QStringLiteral("λж.ж€"));
    click("onestepb");
    QCOMPARE(lines(transcript()), QStringList({"λж.ж€" + rejection}));
}

void tst_betastepping::help_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");

    // The texts as the product's table has them, for every help item of the menu.
    for (const helprec& help : helptexts) {
        const QString name = fromcodepage(help.name);
        QTest::newRow(qPrintable(name)) << name << fromcodepage(help.text);
    }
}

void tst_betastepping::help()
{
    QFETCH(QString, item);
    QFETCH(QString, text);

    // In the transcript view, to see that no item changes the state.
    typetext(inputeditor(), QStringLiteral("(λx.x)(λy.y)z"));
    click("onestepb");
    const QString before = transcript()->toPlainText();

    QMenuBar* bar = form->menuBar();
    auto* instructions = control<QMenu>("Variables1");
    QCOMPARE(instructions->actions().size(), qsizetype(std::size(helptexts)));
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(instructions->menuAction()).center());
    QVERIFY(instructions->isVisible());
    QAction* action = control<QAction>(item.toLatin1().constData());
    QTest::mouseClick(instructions, Qt::LeftButton, {},
                      instructions->actionGeometry(action).center());

    QCOMPARE(helpshown, QStringList{text});
    QCOMPARE(helpparent, static_cast<QWidget*>(form.get()));
    QVERIFY(!instructions->isVisible());
    QCOMPARE(transcript()->toPlainText(), before);
    QVERIFY(shown("tedit") && shown("onestepb"));
    QCOMPARE(stepstate, stepstatus::stepped);
}

void tst_betastepping::informationbox()
{
    // The real box, shown modally, then closed with its one button.
    showinformation = realinformation;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool modal = false;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        modal = box->isModal();
        box->button(QMessageBox::Ok)->click();
    });
    control<QAction>("Terms1")->trigger();
    QCOMPARE(title, QStringLiteral("Information"));
    QCOMPARE(text, fromcodepage(helptext("Terms1")));
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(modal);
}

void tst_betastepping::quitduringreduction()
{
    click("ob");
    click("onestepb");
    QVERIFY(form->isVisible());
    clickmenubar("quit");
    QVERIFY(!form->isVisible());
}

// Each transcript line's note says what it means, from the engine's records: the tooltip
// of the line under the mouse, and the transcript's accessible description while the caret
// is on the line. The lines themselves stay as they are.
void tst_betastepping::notes_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("expected");  // lines and notes, in turn
    QTest::newRow("renaming") << QStringLiteral("(λx.λy.(x)y)y") << 2
                              << QStringList({"(λx.λy.(x)y)y", "", "->  λy1.(y)y1",
                                              "λx applied to y: 1 occurrence replaced; λy renamed "
                                              "λy1, since y is free in the argument",
                                              "NORMAL FORM", ""});
    QTest::newRow("numeral") << QStringLiteral("(λx.x)λf.λx.(f)x") << 2
                             << QStringList({"(λx.x)λf.λx.(f)x", "", "->  λf.λx.(f)x",
                                             "λx applied to λf.λx.(f)x: 1 occurrence replaced",
                                             "NORMAL FORM", "this term is the Church numeral 1"});
    QTest::newRow("refused") << QStringLiteral("λx.x)") << 1
                             << QStringList({"λx.x)  : isn't a lambda-term",
                                             "reading stopped at column 5, where the end of the "
                                             "line was expected"});
}

void tst_betastepping::notes()
{
    QFETCH(QString, input);
    QFETCH(int, clicks);
    QFETCH(QStringList, expected);
    typetext(inputeditor(), input);
    for (int i = 0; i < clicks; ++i)
        click("onestepb");
    Ttextview* view = transcript();
    QStringList got;
    for (qsizetype i = 0; i < view->linecount(); ++i)
        got << view->line(i) << view->note(i);
    QCOMPARE(got, expected);
    qsizetype at = 0;
    for (qsizetype i = 0; i < view->linecount(); ++i) {
        select(view, int(at + 1), int(at + 1));
        QCOMPARE(view->accessibleDescription(), view->note(i));
        const QPoint point = view->positionrect(at + 1).center();
        QCOMPARE(view->lineat(point), i);
        QHelpEvent help(QEvent::ToolTip, point, view->viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(view->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), view->note(i));
        at += view->line(i).size() + 1;
    }
}

QTEST_MAIN(tst_betastepping)
#include "tst_betastepping.moc"
