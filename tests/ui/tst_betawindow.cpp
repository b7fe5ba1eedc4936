// The window at start (layout, captions, fonts, colours, pictures, menu) and term entry
// (the palette, inserttext, the key press that reveals the picture buttons, Church numerals).
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <string>

#include "faces/product.h"
#include "term/notation.h"
#include "ui/pictures.h"
#include "ui/textedge.h"
#include "windowtest.h"

namespace {

// The text a control shows.
QString caption(QWidget* widget)
{
    // The checks run in order and the first cast that succeeds decides, so a button's, label's or
    // line edit's own text is used. The input view gives its whole plain text, line breaks
    // included. Any other widget yields an empty string, and that is what a control without a
    // caption is compared against.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* editor = qobject_cast<Tinputview*>(widget))
        return editor->toPlainText();
    return QString();
}

// Both picture buttons must be visible. A state where only one of them shows fails both this check
// and the next one, so tests that assert one of them also catch a half-revealed state.
bool picturebuttonsshown()
{
    return control<QWidget>("onestepb")->isVisible() && control<QWidget>("newtermb")->isVisible();
}

// True only when both picture buttons are hidden, which is the state from start until the first
// input.
bool picturebuttonshidden()
{
    return !control<QWidget>("onestepb")->isVisible() && !control<QWidget>("newtermb")->isVisible();
}

// Colours found in an image, without their alpha.
bool haspixel(const QImage& image, const QColor& colour)
{
    // Scans every pixel and stops at the first fully opaque one whose RGB equals the colour's RGB.
    // Partly transparent pixels never match, even when their RGB is the same.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() == 255 &&
                image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
    return false;
}

// The offsets at which a picture shows in a widget as drawn: every opaque pixel of the
// picture unchanged there.
QList<QPoint> pictureoffsets(QWidget* widget, const QImage& picture)
{
    // The grab is converted to ARGB32 so that shot.pixel gives QRgb values in the same form as the
    // picture's pixels, alpha included.
    const QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QList<QPoint> found;
    // Offsets run from two pixels before the widget's edge to two pixels past the last place the
    // picture fits. For a 31×32 button and a 30×28 picture, dx goes from -2 to 3 and dy from -2 to
    // 6.
    for (int dy = -2; dy <= shot.height() - picture.height() + 2; ++dy)
        for (int dx = -2; dx <= shot.width() - picture.width() + 2; ++dx) {
            bool match = true;
            for (int y = 0; y < picture.height() && match; ++y)
                for (int x = 0; x < picture.width() && match; ++x) {
                    // Transparent pixels of the picture are skipped, so whatever the widget draws
                    // behind them does not affect the match.
                    if (picture.pixelColor(x, y).alpha() == 0)
                        continue;
                    const QPoint at(x + dx, y + dy);
                    // An opaque pixel that falls outside the grabbed area fails the offset. This
                    // is why offsets near the border cannot match a picture whose opaque pixels
                    // would be cut off.
                    match = shot.rect().contains(at) && shot.pixel(at) == picture.pixel(x, y);
                }
            if (match)
                found << QPoint(dx, dy);
        }
    return found;
}

// clang-format off
const char* const allcontrols[] = {"slabel", "sedit", "tedit", "ib", "kb", "sb", "yb", "thb",
                                   "onestepb", "newtermb", "chb", "che", "nextb", "addb",
                                   "multb", "expb", "lb", "ob"};
// clang-format on

}  // namespace

// QtTest calls each private slot as a test. A slot ending in _data fills the rows for the slot of
// the same name, and init and cleanup run around every call.
class tst_betawindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void windowatstart();
    void windowplace();
    void fonts();
    void taborder();
    void resizingmovesnothing();
    void pictures_data();
    void pictures();
    void picturemargins_data();
    void picturemargins();
    void menubar();
    void menubarshowspictureandcaption();
    void menubarbykeyboard();

    void palette_data();
    void palette();
    void insertion_data();
    void insertion();
    void longline();
    void keypress_data();
    void keypress();
    void firstkeypress_data();
    void firstkeypress();
    void backtabfromthefirstpalettebutton_data();
    void backtabfromthefirstpalettebutton();
    void inputbeyondkeys_data();
    void inputbeyondkeys();
    void nocontextmenu();
    void count_data();
    void count();

private:
    // The window under test. It is owned here, replaced in init and destroyed in cleanup, so no
    // test sees the state another one left behind.
    std::unique_ptr<Tbeta_reduction> form;
};

// A new window before each test function (and before each data row), so that state such as the
// revealed picture buttons or the editor's text starts fresh.
void tst_betawindow::init()
{
    form = freshwindow();
}

// Destroys the window at once, rather than leaving it until the next init replaces it.
void tst_betawindow::cleanup()
{
    form.reset();
}

void tst_betawindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("hand");

    // Places and captions as the product's table has them, for every control of the window.
    const QStringList hidden = {"tedit", "onestepb", "newtermb"};
    // The controls expected to show the pointing-hand cursor. Every other control is expected to
    // show the ordinary arrow.
    const QStringList hand = {"ib", "kb", "sb", "yb", "thb", "onestepb", "newtermb", "chb"};
    for (const layoutrec& c : windowlayout) {
        const QString name = fromcodepage(c.name);
        QTest::newRow(qPrintable(name))
            << name << QRect(c.left, c.top, c.width, c.height) << fromcodepage(c.caption)
            << !hidden.contains(name) << hand.contains(name);
    }
}

// For one control, checks its parent (the central widget, so positions are in client coordinates),
// its place, its caption, whether it shows at start and the cursor over it.
void tst_betawindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, visible);
    QFETCH(bool, hand);

    QWidget* widget = control<QWidget>(name.toLatin1().constData());
    QCOMPARE(widget->parentWidget(), form->centralWidget());
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(caption(widget), text);
    QCOMPARE(widget->isVisible(), visible);
    // Where the mouse is: over an editor, its viewport. The hand, or the ordinary arrow.
    const auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    // A scroll area shows the cursor set on its viewport, because the viewport covers it. Reading
    // the outer widget's cursor would give the wrong shape for the editors.
    const QWidget* under = area != nullptr ? area->viewport() : widget;
    QCOMPARE(under->cursor().shape(), hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void tst_betawindow::windowatstart()
{
    // The title keeps its leading blanks exactly as written.
    QCOMPARE(form->windowTitle(), QStringLiteral("   beta reduction (left)"));
    QCOMPARE(form->pos(), QPoint(166, 111));
    QCOMPARE(form->centralWidget()->size(), QSize(clientwidth, clientheight));
    QCOMPARE(form->centralWidget()->y(), form->menuBar()->height());
    QCOMPARE(form->palette().color(QPalette::Window), QColor(192, 192, 192));
    QVERIFY(!form->windowIcon().isNull());
    // The maximize hint and the unbounded maximum size together check that the window can be
    // maximized and enlarged, even though resizing moves no control.
    QVERIFY(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    // The input editor: no wrap, horizontal scroll bar only, editable;
    // the transcript the other way.
    QVERIFY(!inputeditor()->wrapsatwidth());
    QCOMPARE(inputeditor()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!inputeditor()->isReadOnly());
    QVERIFY(transcript()->wrapsatwidth());
    QCOMPARE(transcript()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(transcript()->isReadOnly());

    // At start exactly the label, the input editor, the palette and the menu bar show.
    int shown = 0;
    // Counts the listed controls that are visible. Of the 18 names, tedit, onestepb and newtermb
    // are hidden at start, which leaves 15.
    for (const char* name : allcontrols)
        shown += control<QWidget>(name)->isVisible() ? 1 : 0;
    QCOMPARE(shown, 15);
    QVERIFY(form->menuBar()->isVisible());
    QCOMPARE(form->focusWidget(), static_cast<QWidget*>(inputeditor()));
    // stepstate, awaitinginput and copybuffer are read directly; a fresh window must leave them at
    // their starting values.
    QCOMPARE(stepstate, stepstatus::nostep);
    QVERIFY(awaitinginput);
    QVERIFY(copybuffer.isEmpty());

    // The transcript, when shown, lies over the label and the input editor.
    QWidget* top = nullptr;
    // Children come in stacking order, lowest first. The last widget child is therefore drawn on
    // top, and it must be the transcript.
    for (QObject* child : form->centralWidget()->children())
        if (child->isWidgetType())
            top = static_cast<QWidget*>(child);
    QCOMPARE(top, static_cast<QWidget*>(transcript()));
}

// The window's frame at 166, 111: under a window manager (BETA_WINDOWMANAGER names the one
// that the test runs under) once it has framed the window, and at once where the platform
// frames the window itself or not at all. The client area lies inside the frame.
void tst_betawindow::windowplace()
{
    QWindow* window = form->windowHandle();
    // Frame margins and the frame position are only meaningful once the window is shown and
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Under a window manager the frame arrives asynchronously, so the test waits until the margins
    // are non-zero before reading them. Without a window manager the margins may stay zero, and
    // waiting would fail.
    if (qEnvironmentVariableIsSet("BETA_WINDOWMANAGER"))
        QTRY_VERIFY(!window->frameMargins().isNull());
    const QMargins frame = window->frameMargins();
    // The client top-left is the frame corner plus the frame's left and top margins. For example,
    // margins of 4 and 23 put it at 170, 134. QTRY retries while the window manager still moves
    // the window.
    QTRY_COMPARE(form->geometry().topLeft(), QPoint(166 + frame.left(), 111 + frame.top()));
    QCOMPARE(form->frameGeometry().topLeft(), QPoint(166, 111));
    QCOMPARE(window->framePosition(), QPoint(166, 111));
    QCOMPARE(form->centralWidget()->size(), QSize(528, 348));
}

void tst_betawindow::fonts()
{
    // Pixel sizes are compared rather than point sizes, so the result does not depend on the
    // screen's DPI.
    QCOMPARE(form->font().pixelSize(), 11);
    QVERIFY(control<QLabel>("slabel")->font().bold());
    QCOMPARE(control<QLabel>("slabel")->font().pixelSize(), 11);
    QCOMPARE(inputeditor()->font().pixelSize(), 13);
    QCOMPARE(transcript()->font().pixelSize(), 13);
    QCOMPARE(control<QWidget>("chb")->font().pixelSize(), 11);
    QCOMPARE(form->font().styleHint(), QFont::SansSerif);

    // "Θ" is aqua on the button face; every other caption keeps the window-text colour.
    QCOMPARE(control<QWidget>("thb")->palette().color(QPalette::ButtonText), QColor(0, 255, 255));
    for (const char* name :
         {"ib", "kb", "sb", "yb", "chb", "nextb", "addb", "multb", "expb", "lb", "ob"})
        QCOMPARE(control<QWidget>(name)->palette().color(QPalette::ButtonText), QColor(Qt::black));

    // The captions fit their buttons in the chosen face.
    for (const char* name :
         {"ib", "kb", "sb", "yb", "thb", "chb", "nextb", "addb", "multb", "expb", "lb", "ob"}) {
        auto* button = control<QPushButton>(name);
        // A strict less-than leaves at least one pixel of room. The button name is given as the
        // failure message, so the report shows which caption overflows.
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(), name);
    }
    auto* label = control<QLabel>("slabel");
    // The label, unlike the buttons, may be filled exactly to its width.
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
}

void tst_betawindow::taborder()
{
    // clang-format off
    const QStringList expected = {"sedit", "tedit", "ib", "kb", "sb", "yb", "thb", "onestepb",
                                  "newtermb", "chb", "che", "nextb", "addb", "multb", "expb",
                                  "lb", "ob"};
    // clang-format on
    QStringList order;
    // Walks the whole focus chain once, starting and ending at the input editor. Widgets not in
    // the expected list, and repeat visits, are ignored, so only the relative order of the named
    // controls is checked.
    QWidget* widget = inputeditor();
    do {
        if (expected.contains(widget->objectName()) && !order.contains(widget->objectName()))
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != inputeditor());
    QCOMPARE(order, expected);
    // The label must never take focus, which is why it is absent from the expected order.
    QCOMPARE(control<QWidget>("slabel")->focusPolicy(), Qt::NoFocus);
}

void tst_betawindow::resizingmovesnothing()
{
    // One size larger and one smaller than the client area, so growing and shrinking are both
    // covered.
    for (const QSize& size : {QSize(900, 700), QSize(200, 150)}) {
        form->resize(size);
        for (const char* name : allcontrols) {
            QWidget* widget = control<QWidget>(name);
            const QRect before = widget->geometry();
            // Pending layout and resize events are processed before the comparison. A layout that
            // repositions children would do so here.
            QCoreApplication::processEvents();
            QCOMPARE(widget->geometry(), before);
        }
    }
    // After both resizes, every control still sits at the place the table gives it, not merely
    // where it was just before.
    for (const layoutrec& c : windowlayout)
        QCOMPARE(control<QWidget>(std::string(c.name).c_str())->geometry(),
                 QRect(c.left, c.top, c.width, c.height));
}

void tst_betawindow::pictures_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("transparentcorner");
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QColor>("secondink");

    // Each row gives the expected size, whether the bottom-left corner is transparent, and two
    // colours that must each appear on at least one fully opaque pixel.
    QTest::newRow("arrow") << arrowpicture() << QSize(30, 28) << true << QColor(0, 255, 255)
                           << QColor(0, 0, 0);
    QTest::newRow("red X") << redxpicture() << QSize(30, 28) << true << QColor(255, 0, 0)
                           << QColor(0, 255, 255);
    QTest::newRow("icon") << lambdaicon() << QSize(32, 32) << false << QColor(0, 255, 255)
                          << QColor(0, 128, 128);
    QTest::newRow("bubble") << infopicture() << QSize(16, 16) << true << QColor(0, 0, 255)
                            << QColor(255, 255, 255);
    QTest::newRow("pages") << pagespicture() << QSize(16, 16) << true << QColor(0, 0, 128)
                           << QColor(0, 0, 0);
    QTest::newRow("clipboard") << clipboardpicture() << QSize(16, 16) << true << QColor(128, 128, 0)
                               << QColor(255, 255, 0);
    QTest::newRow("cross") << crosspicture() << QSize(16, 16) << true << QColor(0, 0, 0)
                           << QColor(0, 0, 0);
}

void tst_betawindow::pictures()
{
    QFETCH(QImage, picture);
    QFETCH(QSize, size);
    QFETCH(bool, transparentcorner);
    QFETCH(QColor, ink);
    QFETCH(QColor, secondink);

    QCOMPARE(picture.size(), size);
    // The bottom-left pixel is used as the transparency probe. A picture with a transparent
    // background is expected to leave that corner clear.
    QCOMPARE(picture.pixelColor(0, size.height() - 1).alpha() == 0, transparentcorner);
    QVERIFY(haspixel(picture, ink));
    QVERIFY(haspixel(picture, secondink));
    // A picture without a transparent corner must also have no alpha channel at all, so it draws
    // fully opaque.
    if (!transparentcorner)
        QVERIFY(!picture.hasAlphaChannel());
}

void tst_betawindow::picturemargins_data()
{
    // The arrow sits on the button's top edge (no margin, no spacing); the red X is centred
    // as the platform's default places it, two pixels lower in a button of the same size.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QPoint>("offset");

    // Offset (1, 0) means the arrow's opaque pixels start one pixel from the left edge and on the
    // top row of the button.
    QTest::newRow("onestepb") << "onestepb" << arrowpicture() << QPoint(1, 0);
    QTest::newRow("newtermb") << "newtermb" << redxpicture() << QPoint(1, 2);
}

void tst_betawindow::picturemargins()
{
    QFETCH(QString, button);
    QFETCH(QImage, picture);
    QFETCH(QPoint, offset);

    // Typing one character is the first input, which reveals the picture buttons so that they can
    // be grabbed.
    typetext(inputeditor(), QStringLiteral("x"));
    QWidget* widget = control<QWidget>(button.toLatin1().constData());
    QVERIFY(widget->isVisible());
    QCOMPARE(widget->size(), QSize(31, 32));
    // The picture must be found at exactly one offset. A second match, or none at all, makes the
    // list differ.
    QCOMPARE(pictureoffsets(widget, picture), QList<QPoint>{offset});
}

void tst_betawindow::menubar()
{
    QMenuBar* bar = form->menuBar();
    QStringList entries;
    // Each entry of the bar must carry a picture and no shortcut. Keyboard access is tested
    // separately, through Alt and F10.
    for (QAction* action : bar->actions()) {
        entries << action->text();
        QVERIFY(!action->icon().isNull());
        QVERIFY(action->shortcut().isEmpty());
    }
    QCOMPARE(entries, QStringList({"Instructions", "Copy", "Paste", "Quit"}));
    // The first entry opens the menu object named Variables1. The other three are actions directly
    // on the bar, with no submenu.
    QCOMPARE(bar->actions().at(0)->menu(), control<QMenu>("Variables1"));
    QCOMPARE(bar->actions().at(1), control<QAction>("cp"));
    QCOMPARE(bar->actions().at(2), control<QAction>("paste"));
    QCOMPARE(bar->actions().at(3), control<QAction>("quit"));

    QStringList items;
    for (QAction* action : control<QMenu>("Variables1")->actions()) {
        // Pairs object name and caption as name=text. A renamed object and a changed caption are
        // then both caught.
        items << action->objectName() + QLatin1Char('=') + action->text();
        QVERIFY(action->icon().isNull());
        QVERIFY(action->shortcut().isEmpty());
    }
    QCOMPARE(items, QStringList({"Variables2=Variables", "Terms1=Combinators",
                                 "betareduction1=Beta reduction", "newterm1=New term"}));
}

void tst_betawindow::menubarshowspictureandcaption()
{
    QMenuBar* bar = form->menuBar();
    const QImage shot = bar->grab().toImage();
    // The grab is in device pixels. Logical coordinates from actionGeometry are multiplied by this
    // ratio before reading the image.
    const qreal scale = shot.devicePixelRatio();
    // clang-format off
    struct entry { QAction* action; QColor ink; };
    // clang-format on
    const entry entries[] = {{bar->actions().at(0), QColor(0, 0, 255)},
                             {control<QAction>("cp"), QColor(0, 0, 128)},
                             {control<QAction>("paste"), QColor(255, 255, 0)},
                             {control<QAction>("quit"), QColor(0, 0, 0)}};
    for (const entry& e : entries) {
        const QRect r = bar->actionGeometry(e.action);
        const int captionwidth = bar->fontMetrics().horizontalAdvance(e.action->text());
        // 16 is the width of the 16×16 menu pictures. The entry must be wide enough to hold the
        // picture and the caption side by side.
        QVERIFY2(r.width() >= 16 + captionwidth, qPrintable(e.action->text()));
        // The picture's colour shows on the entry's left part, dark caption pixels on its right.
        bool picture = false;
        int captionpixels = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = shot.pixelColor(int(x * scale), int(y * scale));
                // The left part is the entry's width minus the caption width. A pixel of the
                // picture's ink anywhere there counts as the picture being shown.
                if (x < r.left() + r.width() - captionwidth && c.rgb() == e.ink.rgb())
                    picture = true;
                // Pixels with lightness under 100 in the rightmost caption-width span are taken as
                // caption ink. More than ten are required, so a stray dark pixel does not pass.
                if (x >= r.right() - captionwidth && c.lightness() < 100)
                    ++captionpixels;
            }
        QVERIFY2(picture, qPrintable(e.action->text()));
        QVERIFY2(captionpixels > 10, qPrintable(e.action->text()));
    }
}

// The menu is reached without a mouse: Alt puts the focus on the bar, and the entry it is on
// shows it, where the pointer passing over an entry shows nothing; F10 opens the first menu.
void tst_betawindow::menubarbykeyboard()
{
    QApplication::setActiveWindow(form.get());
    QMenuBar* bar = form->menuBar();
    const QRect first = bar->actionGeometry(bar->actions().at(0));
    const QRect second = bar->actionGeometry(bar->actions().at(1));
    // Grabs only the given entry's rectangle. Comparing such images detects whether the bar draws
    // that entry highlighted.
    const auto look = [bar](const QRect& r) { return bar->grab(r).toImage(); };
    const QImage plain = look(first);
    const QImage plainsecond = look(second);
    // Hovering over the second entry must leave it looking exactly as it did before the pointer
    // arrived.
    QTest::mouseMove(bar, second.center());
    QCOMPARE(look(second), plainsecond);

    // A bare Alt press and release, with nothing pressed in between, moves the focus to the bar
    // and highlights its first entry.
    QTest::keyPress(inputeditor(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(inputeditor(), Qt::Key_Alt, Qt::NoModifier);
    QVERIFY(bar->hasFocus());
    QVERIFY(look(first) != plain);
    // Right moves the highlight from the first entry to the second, so the first returns to its
    // plain look.
    QTest::keyClick(bar, Qt::Key_Right);
    QVERIFY(look(second) != plainsecond);
    QCOMPARE(look(first), plain);
    // Escape gives the focus back and removes the highlight.
    QTest::keyClick(bar, Qt::Key_Escape);
    QVERIFY(!bar->hasFocus());
    QCOMPARE(look(second), plainsecond);

    QMenu* instructions = control<QMenu>("Variables1");
    // F10 is sent to the input editor, not the bar, so it works while typing.
    QTest::keyClick(inputeditor(), Qt::Key_F10);
    QVERIFY(instructions->isVisible());
    QTest::keyClick(instructions, Qt::Key_Escape);
    QVERIFY(!instructions->isVisible());
}

void tst_betawindow::palette_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");

    // The texts as the product's table has them, and the numeral of the count at start.
    for (const paletterec& p : palettetexts) {
        // The names and texts go through fromcodepage, the same conversion the window uses for
        // them.
        const QString name = fromcodepage(p.name);
        QTest::newRow(qPrintable(name)) << name << fromcodepage(p.text);
    }
    // The count button with the count it starts with inserts the numeral of one application.
    QTest::newRow("chb") << "chb"
                         << "λf.λx.(f)x";
}

void tst_betawindow::palette()
{
    QFETCH(QString, button);
    QFETCH(QString, text);

    // Each row starts in a fresh window, so the click here is the first input.
    QVERIFY(picturebuttonshidden());
    click(button.toLatin1().constData());
    QCOMPARE(inputeditor()->toPlainText(), text);
    // The caret ends right after the inserted text. In an empty editor that is the text's length.
    QCOMPARE(inputeditor()->caretposition(), text.size());
    QCOMPARE(form->focusWidget(), static_cast<QWidget*>(inputeditor()));
    QVERIFY(picturebuttonsshown());
    QVERIFY(!awaitinginput);

    // Each text but the lone λ is a term that reads back unchanged.
    if (button != QLatin1String("lb")) {
        // The text is converted back to the code page, parsed, then printed again. Equality with
        // the original shows that the palette text is already in the printer's canonical form.
        std::string line;
        QVERIFY(tocodepage(text, line));
        termrec* root = nullptr;
        bool ok = false;
        // parseterm reports success through ok and hands the tree back through root.
        parseterm(line, root, ok);
        QVERIFY(ok);
        // termptr takes ownership of root, so the tree is released when the block ends, whether
        // the comparisons pass or fail.
        const termptr tree(root);
        std::string printed;
        printterm(tree.get(), printed);
        QCOMPARE(fromcodepage(printed), text);
    }
}

void tst_betawindow::insertion_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caret");

    QTest::newRow("empty line, K then I")
        << "" << 0 << 0 << QStringList{"kb", "ib"} << "λx.λy.xλx.x" << 11;
    QTest::newRow("caret inside a line") << "ab" << 1 << 1 << QStringList{"ib"} << "aλx.xb" << 5;
    // The selected text is kept, not replaced. The text goes in at the selection's end, position
    // 2, and the caret lands at 2 + 4 = 6.
    QTest::newRow("selection made forwards")
        << "abc" << 0 << 2 << QStringList{"ib"} << "abλx.xc" << 6;
    // The same result as the forward selection: the selection's direction does not change where
    // the text goes.
    QTest::newRow("selection made backwards")
        << "abc" << 2 << 0 << QStringList{"ib"} << "abλx.xc" << 6;
    QTest::newRow("caret at line start") << "abc" << 0 << 0 << QStringList{"ib"} << "λx.xabc" << 4;
    // Positions count the line break as one character. Position 5 is the end of "cd", so the
    // result is 5 + 4 = 9.
    QTest::newRow("caret on a second line")
        << "ab\ncd" << 5 << 5 << QStringList{"ib"} << "ab\ncdλx.x" << 9;
    QTest::newRow("second line, first untouched")
        << "ab\ncd" << 4 << 4 << QStringList{"kb"} << "ab\ncλx.λy.xd" << 11;
    // Inserted at position 4, where the selection ends, in the second line. The caret is 4 + 4 =
    // 8, and the first line is unchanged.
    QTest::newRow("selection forwards across lines")
        << "ab\ncd" << 1 << 4 << QStringList{"ib"} << "ab\ncλx.xd" << 8;
    // Backwards across lines: the caret's line is the first; its column lies past the line's end.
    QTest::newRow("selection backwards across lines")
        << "ab\ncd" << 4 << 1 << QStringList{"ib"} << "abλx.x\ncd" << 6;
    // The count button inserts "λf.λx.(f)x" (10 characters) after the x, then λ adds one more, so
    // the caret ends at 1 + 10 + 1 = 12.
    QTest::newRow("count and palette together")
        << "x" << 1 << 1 << QStringList{"chb", "lb"} << "xλf.λx.(f)xλ" << 12;
}

void tst_betawindow::insertion()
{
    QFETCH(QString, before);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QStringList, buttons);
    QFETCH(QString, after);
    QFETCH(int, caret);

    // setPlainText does not count as input, so the buttons clicked below are what the test
    // exercises.
    inputeditor()->setPlainText(before);
    // The anchor and position are given separately, so a backwards selection has its caret before
    // its anchor.
    select(inputeditor(), anchor, position);
    for (const QString& button : buttons)
        click(button.toLatin1().constData());
    QCOMPARE(inputeditor()->toPlainText(), after);
    QCOMPARE(inputeditor()->caretposition(), caret);
    // After insertion no text stays selected.
    QVERIFY(!inputeditor()->hasselection());
    QCOMPARE(form->focusWidget(), static_cast<QWidget*>(inputeditor()));
}

void tst_betawindow::longline()
{
    // Far beyond 4096 characters a line is still read and rewritten whole.
    const QString line =
        QString(5000, QLatin1Char('a')) + QStringLiteral("b") + QString(5000, QLatin1Char('c'));
    // A second line is added, so the test can show that rewriting the long first line leaves the
    // next line alone.
    inputeditor()->setPlainText(line + QStringLiteral("\nsecond"));
    select(inputeditor(), 5001, 5001);
    click("ib");
    QCOMPARE(lines(inputeditor()),
             QStringList({line.left(5001) + QStringLiteral("λx.x") + line.mid(5001),
                          QStringLiteral("second")}));
    // Inserted after the 5000 a's and the b, at 5001. The caret is 5001 + 4 = 5005.
    QCOMPARE(inputeditor()->caretposition(), 5005);

    select(inputeditor(), 10005, 10005);
    // The first line is now 10005 characters long, so position 10005 is its end. The text goes in
    // after the last c.
    click("ob");
    // "(λx.(x)x)λx.(x)x" is 16 characters long, so the line grows to 10005 + 16.
    QCOMPARE(lines(inputeditor()).first().size(), 10005 + 16);
    QVERIFY(lines(inputeditor()).first().endsWith(QStringLiteral("c(λx.(x)x)λx.(x)x")));
}

void tst_betawindow::keypress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("reveals");

    // A key of 0 means the row types its text instead of pressing a named key.
    QTest::newRow("a letter") << "x" << 0 << true;
    QTest::newRow("a Greek letter") << "λ" << 0 << true;
    QTest::newRow("a blank") << " " << 0 << true;
    // Backspace and Enter reveal the buttons even though the editor is empty and nothing visible
    // changes.
    QTest::newRow("Backspace in the empty editor") << "" << int(Qt::Key_Backspace) << true;
    QTest::newRow("Enter") << "" << int(Qt::Key_Return) << true;
    // Keys that only move the caret, and Delete, do not count as input, so the window keeps
    // awaiting input.
    QTest::newRow("caret left") << "" << int(Qt::Key_Left) << false;
    QTest::newRow("caret right") << "" << int(Qt::Key_Right) << false;
    QTest::newRow("Home") << "" << int(Qt::Key_Home) << false;
    QTest::newRow("End") << "" << int(Qt::Key_End) << false;
    QTest::newRow("Delete") << "" << int(Qt::Key_Delete) << false;
}

void tst_betawindow::keypress()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, reveals);

    QVERIFY(picturebuttonshidden());
    // Qt::Key(key) restores the enum that the data column stored as an int.
    if (key != 0)
        QTest::keyClick(inputeditor(), Qt::Key(key));
    else
        typetext(inputeditor(), typed);
    QCOMPARE(picturebuttonsshown(), reveals);
    QCOMPARE(picturebuttonshidden(), !reveals);
    // Revealing the buttons and ending the wait for input always go together.
    QCOMPARE(awaitinginput, !reveals);
    if (!typed.isEmpty())
        QCOMPARE(inputeditor()->toPlainText(), typed);

    // Further key presses change nothing about the buttons, and text goes in as typed.
    QTest::keyClicks(inputeditor(), QStringLiteral("ab"));
    // After typing "ab", Backspace removes the b. Whatever the first key did, the text must end in
    // a.
    QTest::keyClick(inputeditor(), Qt::Key_Backspace);
    QVERIFY(picturebuttonsshown());
    QVERIFY(inputeditor()->toPlainText().endsWith(QLatin1Char('a')));
}

namespace {

// A key press as the keyboard delivers it to the window: the key, the text that comes with
// it (as the xcb platform gives it: control characters for Escape, Backspace, Enter, Tab,
// Delete and Control with a letter) and the modifiers; known is false for a name that the
// key table may not use.
struct keypressrec {
    // Qt::Key_unknown stays here only when the name is neither in the table nor a single
    // character.
    Qt::Key key = Qt::Key_unknown;
    // The text sent with the key. It is empty for keys that bring no character, such as arrows and
    // function keys.
    QString text;
    // Set from the row's modifier words, and also by pressing Shift or Control themselves.
    Qt::KeyboardModifiers modifiers;
    // False when the name is neither in the named table nor a single character, so the test can
    // fail with a clear message.
    bool known = true;
};

// Builds the key event from a key name and a modifier string. Modifiers are found by substring, so
// "Shift+Control" sets both flags.
keypressrec keypressof(const QString& name, const QString& modifiers)
{
    keypressrec press;
    if (modifiers.contains(QLatin1String("Shift")))
        press.modifiers |= Qt::ShiftModifier;
    if (modifiers.contains(QLatin1String("Control")))
        press.modifiers |= Qt::ControlModifier;
    struct namedrec {
        const char* name;
        Qt::Key key;
        const char* text;
    };
    // clang-format off
    static const namedrec named[] = {
        {"Space", Qt::Key_Space, " "},       {"Backspace", Qt::Key_Backspace, "\b"},
        {"Enter", Qt::Key_Return, "\r"},     {"Escape", Qt::Key_Escape, "\x1b"},
        {"Tab", Qt::Key_Tab, "\t"},          {"Delete", Qt::Key_Delete, "\x7f"},
        {"ArrowLeft", Qt::Key_Left, ""},     {"ArrowRight", Qt::Key_Right, ""},
        {"ArrowUp", Qt::Key_Up, ""},         {"ArrowDown", Qt::Key_Down, ""},
        {"Home", Qt::Key_Home, ""},          {"End", Qt::Key_End, ""},
        {"PageUp", Qt::Key_PageUp, ""},      {"PageDown", Qt::Key_PageDown, ""},
        {"Insert", Qt::Key_Insert, ""},      {"F1", Qt::Key_F1, ""},
        {"F2", Qt::Key_F2, ""},              {"Shift", Qt::Key_Shift, ""},
        {"Control", Qt::Key_Control, ""},
    };
    // clang-format on
    for (const namedrec& n : named) {
        // Names must match exactly and case-sensitively. A name not in the table falls through to
        // the single-character case.
        if (name != QLatin1String(n.name))
            continue;
        press.key = n.key;
        press.text = QString::fromLatin1(n.text);
        // Shift with Tab is delivered as Backtab with no text. This has to come after the text is
        // taken from the table, because it clears that text.
        if (n.key == Qt::Key_Tab && (press.modifiers & Qt::ShiftModifier)) {
            press.key = Qt::Key_Backtab;  // Shift+Tab brings no character
            press.text.clear();
        }
        // Pressing a modifier key alone also carries that modifier, as the platform delivers it.
        if (n.key == Qt::Key_Shift)
            press.modifiers |= Qt::ShiftModifier;
        if (n.key == Qt::Key_Control)
            press.modifiers |= Qt::ControlModifier;
        return press;
    }
    // A name of two or more characters that is not in the table is unknown. An empty name is
    // unknown too.
    if (name.size() != 1) {
        press.known = false;
        return press;
    }
    const QChar c = name.front();
    // For an ASCII letter the upper-case code point equals the Qt::Key value, so "a" gives
    // Qt::Key_A.
    press.key = Qt::Key(c.toUpper().unicode());
    const bool control = (press.modifiers & Qt::ControlModifier) != 0;
    // Only ASCII letters are turned into control characters: upper case minus 64, so Control+C
    // gives 3. Any other character is sent as itself.
    if (control && c.unicode() < 128 && c.isLetter())
        press.text = QChar(c.toUpper().unicode() - 64);  // Control+A is 1, ...
    else
        press.text = c;
    return press;
}

}  // namespace

// The key table that the window and the page share: each row's key, pressed in the empty
// input line after start, shows the red X and the arrow exactly when the table says so.
void tst_betawindow::firstkeypress_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("modifiers");
    QTest::addColumn<bool>("counts");

    // BETA_KEYTABLE names the table file. A file that cannot be opened fails the data function,
    // with the path as the message.
    QFile file(QStringLiteral(BETA_KEYTABLE));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), BETA_KEYTABLE);
    // Text mode turns CRLF into LF, so splitting on '\n' leaves no stray '\r' at the ends of rows.
    const QStringList rows = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    bool header = true;
    int count = 0;
    for (const QString& row : rows) {
        // Blank lines and lines starting with # are skipped before the header check, so comments
        // may come before the header.
        if (row.isEmpty() || row.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = row.split(QLatin1Char('\t'));
        QVERIFY2(fields.size() == 3, qPrintable(row));
        // The first row that is not skipped must be exactly the header. It yields no test row.
        if (header) {
            QCOMPARE(fields, QStringList({"key", "modifiers", "counts"}));
            header = false;
            continue;
        }
        // The third field must be yes or no. Any other value fails the data function rather than
        // being read as no.
        QVERIFY2(fields[2] == QLatin1String("yes") || fields[2] == QLatin1String("no"),
                 qPrintable(row));
        QTest::addRow("%s %s", qPrintable(fields[0]), qPrintable(fields[1]))
            << fields[0] << fields[1] << (fields[2] == QLatin1String("yes"));
        ++count;
    }
    // A table with only a header would produce no rows and pass silently, so at least one row is
    // required.
    QVERIFY(count > 0);
}

void tst_betawindow::firstkeypress()
{
    QFETCH(QString, key);
    QFETCH(QString, modifiers);
    QFETCH(bool, counts);

    // The key, text and modifiers are built as the platform would deliver them, so the editor
    // sees, for example, Control+A as text "\x01".
    const keypressrec press = keypressof(key, modifiers);
    QVERIFY2(press.known, "the table names a key that this test does not know");
    QVERIFY(picturebuttonshidden());
    // sendKeyEvent passes the text exactly as given, rather than letting QTest derive it from the
    // key.
    QTest::sendKeyEvent(QTest::Click, inputeditor(), press.key, press.text, press.modifiers);
    QCOMPARE(picturebuttonsshown(), counts);
    QCOMPARE(picturebuttonshidden(), !counts);
    QCOMPARE(awaitinginput, !counts);
}

void tst_betawindow::backtabfromthefirstpalettebutton_data()
{
    // What came first: a palette button pressed with Space (it inserts its text and gives
    // the input line the focus), or a term stepped and New term.
    QTest::addColumn<QString>("before");
    QTest::newRow("nothing") << "";
    for (const char* name : {"ib", "kb", "thb", "chb", "nextb", "lb", "ob"})
        QTest::addRow("Space on %s", name) << QString::fromLatin1(name);
    QTest::newRow("a long line, its scroll bar shown") << "long";
    QTest::newRow("New term after a step") << "newterm";
}

// From the input line, Tab reaches "I", the first palette button, and Shift+Tab from
// there the input line again, whatever came before; the next key goes into the line.
void tst_betawindow::backtabfromthefirstpalettebutton()
{
    QFETCH(QString, before);

    Tinputview* sedit = inputeditor();
    // The "long" row sets the count to 10000, which makes a line long enough to show the
    // horizontal scroll bar. It then takes the Space-on-chb path.
    const bool longline = before == QLatin1String("long");
    if (longline) {
        control<QLineEdit>("che")->setText(QStringLiteral("10000"));
        before = QStringLiteral("chb");
    }
    // Types a reducible term, steps it once, then starts a new term, so focus returns to the input
    // line through New term.
    if (before == QLatin1String("newterm")) {
        typetext(sedit, QStringLiteral("(λx.x)y"));
        click("onestepb");
        click("newtermb");
    } else if (!before.isEmpty()) {
        QWidget* button = control<QWidget>(before.toLatin1().constData());
        button->setFocus();
        // Space activates the focused button as a click would. The button must then have put text
        // into the line.
        QTest::keyClick(button, Qt::Key_Space);
        QVERIFY(!sedit->toPlainText().isEmpty());
        // The scroll bar appears after layout, so the test waits for it. A shown scroll bar adds a
        // widget that Tab and Backtab must not stop on.
        if (longline)
            QTRY_VERIFY(sedit->horizontalScrollBar()->isVisibleTo(sedit));
    }
    QCOMPARE(form->focusWidget(), static_cast<QWidget*>(sedit));
    // Tab from the input line must land on I, the first palette button, and not on a scroll bar or
    // another control.
    QTest::keyClick(sedit, Qt::Key_Tab);
    QCOMPARE(form->focusWidget(), control<QWidget>("ib"));
    QTest::keyClick(form->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(form->focusWidget(), static_cast<QWidget*>(sedit));
    const QString text = sedit->toPlainText();
    // Q must go into the line as one character. Its length grows by exactly one and a lower-case q
    // appears.
    QTest::keyClick(form->focusWidget(), Qt::Key_Q);
    QCOMPARE(sedit->toPlainText().size(), text.size() + 1);
    QVERIFY(sedit->toPlainText().contains(QLatin1Char('q')));
}

void tst_betawindow::inputbeyondkeys_data()
{
    // Text that reaches the input editor other than by a plain key press or an insertion
    // counts as the first input as well.
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("drop") << "drop" << "(λx.x)y";
    QTest::newRow("input-method commit") << "commit" << "é";
    QTest::newRow("dead key then commit") << "preedit" << "é";
    QTest::newRow("Ctrl+V paste") << "ctrlv" << "λx.x";
    QTest::newRow("middle-click paste") << "middle" << "λy.y";
    // clang-format on
}

void tst_betawindow::inputbeyondkeys()
{
    QFETCH(QString, route);
    QFETCH(QString, text);

    Tinputview* sedit = inputeditor();
    QWidget* viewport = sedit->viewport();
    QVERIFY(picturebuttonshidden());
    // Enter, move and drop are sent in that order. A drop without the enter and move that accept
    // it would not be taken.
    if (route == QLatin1String("drop")) {
        QMimeData data;
        data.setText(text);
        const QPointF at(10, 10);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
    } else if (route == QLatin1String("commit") || route == QLatin1String("preedit")) {
        // The composing event first shows a pre-edit string. The commit that follows replaces it,
        // so only the committed text is expected.
        if (route == QLatin1String("preedit")) {
            QInputMethodEvent composing(QStringLiteral("´"), {});
            QCoreApplication::sendEvent(sedit, &composing);
        }
        // A commit-only event inserts its text without any key event, which is the route under
        // test.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(sedit, &commit);
    } else if (route == QLatin1String("ctrlv")) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(sedit, Qt::Key_V, Qt::ControlModifier);
    } else {
        // Middle-button paste reads the selection clipboard. Where there is none, the row is
        // skipped rather than failed.
        if (!QGuiApplication::clipboard()->supportsSelection())
            QSKIP("this platform has no selection to paste with the middle button (run under xcb)");
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
        QTest::mouseClick(viewport, Qt::MiddleButton, {}, QPoint(10, 10));
    }
    // The text arrives exactly as sent, and it must count as the first input.
    QCOMPARE(sedit->toPlainText(), text);
    QVERIFY(picturebuttonsshown());
    QVERIFY(!awaitinginput);
}

void tst_betawindow::nocontextmenu()
{
    // The input editor offers no context menu of its own, by mouse or by keyboard. Whatever
    // pops up is caught and closed, so that it cannot hold the test.
    Tinputview* sedit = inputeditor();
    sedit->setFocus();
    QWidget* popup = nullptr;
    // Records and closes whatever popup is active, so a menu that opened would show up as popup
    // being set.
    const auto catchpopup = [&] {
        if (QWidget* shown = QApplication::activePopupWidget()) {
            popup = shown;
            shown->close();
        }
    };
    for (const auto reason : {QContextMenuEvent::Mouse, QContextMenuEvent::Keyboard}) {
        // A zero timer fires inside any nested event loop that a context menu runs, so a blocking
        // popup is closed and sendEvent returns.
        QTimer::singleShot(0, this, catchpopup);
        QWidget* target =
            reason == QContextMenuEvent::Mouse ? sedit->viewport() : static_cast<QWidget*>(sedit);
        QContextMenuEvent event(reason, QPoint(10, 10), target->mapToGlobal(QPoint(10, 10)));
        QCoreApplication::sendEvent(target, &event);
        // Run again after sendEvent, for a popup that was shown without blocking.
        catchpopup();
        QCoreApplication::processEvents();
        QVERIFY2(popup == nullptr, reason == QContextMenuEvent::Mouse ? "mouse" : "keyboard");
    }
    // A real right-click is tried as well, since it may open a menu by a different path than a
    // synthetic context-menu event.
    QTest::mouseClick(sedit->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    catchpopup();
    QCOMPARE(popup, nullptr);
    // Context-menu requests put no text in the editor and do not count as input.
    QCOMPARE(sedit->toPlainText(), QString());
    QVERIFY(picturebuttonshidden());
}

void tst_betawindow::count_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("applications");  // -1: nothing is inserted

    QTest::newRow("1") << "1" << 1;
    QTest::newRow("3") << "3" << 3;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("-2") << "-2" << 0;
    // $FFFFFFFF read as 32 bits is -1. Like every negative count, it gives the numeral of zero
    // applications.
    QTest::newRow("$FFFFFFFF is -1") << "$FFFFFFFF" << 0;
    QTest::newRow("leading blank") << " 2" << 2;
    QTest::newRow("leading blanks") << "   4" << 4;
    QTest::newRow("plus sign") << "+5" << 5;
    QTest::newRow("leading zeros") << "0007" << 7;
    QTest::newRow("$A") << "$A" << 10;
    // x and 0x introduce hexadecimal as $ does, in either case, so "x10" is 16 and "X1f" is 31.
    QTest::newRow("x10") << "x10" << 16;
    QTest::newRow("X1f") << "X1f" << 31;
    QTest::newRow("0x10") << "0x10" << 16;
    QTest::newRow("0X0000000c") << "0X0000000c" << 12;
    QTest::newRow("-2147483648") << "-2147483648" << 0;
    QTest::newRow("$80000000 is negative") << "$80000000" << 0;
    // The count is read as a 32-bit signed value, and values above largestnumeral insert nothing.
    QTest::newRow("2147483647 is above the bound") << "2147483647" << -1;
    QTest::newRow("100000") << "100000" << 100000;
    QTest::newRow("the bound") << QString::number(largestnumeral) << largestnumeral;
    QTest::newRow("above the bound") << QString::number(largestnumeral + 1) << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("blanks only") << "  " << -1;
    QTest::newRow("a") << "a" << -1;
    QTest::newRow("trailing blank") << "2 " << -1;
    QTest::newRow("lone plus") << "+" << -1;
    QTest::newRow("lone minus") << "-" << -1;
    QTest::newRow("lone $") << "$" << -1;
    QTest::newRow("0x alone") << "0x" << -1;
    QTest::newRow("sign then prefix") << "-$5" << -1;
    QTest::newRow("sign then blank") << "- 5" << -1;
    QTest::newRow("2147483648") << "2147483648" << -1;
    QTest::newRow("-2147483649") << "-2147483649" << -1;
    QTest::newRow("nine hex digits") << "$100000000" << -1;
    QTest::newRow("a Greek letter") << "λ" << -1;
    QTest::newRow("outside the code page") << "ж" << -1;
    QTest::newRow("digit then letter") << "1a" << -1;
}

void tst_betawindow::count()
{
    QFETCH(QString, count);
    QFETCH(int, applications);
    // Ensures that the "100000" row lies within the bound, so it expects a numeral rather than
    // nothing.
    static_assert(largestnumeral >= 1'000'000);

    auto* che = control<QLineEdit>("che");
    che->setText(count);
    click("chb");
    // Clicking the button never rewrites the count field, not even when the value is rejected.
    QCOMPARE(che->text(), count);
    // A rejected count leaves the editor empty and the window still awaiting input.
    if (applications < 0) {
        QCOMPARE(inputeditor()->toPlainText(), QString());
        QVERIFY(picturebuttonshidden());
        QVERIFY(awaitinginput);
        return;
    }
    // The expected numeral is produced by numeral(). It must fill one line, and the caret must end
    // after it.
    const QString expected = numeral(applications);
    QCOMPARE(inputeditor()->linecount(), 1);
    QCOMPARE(inputeditor()->toPlainText().size(), expected.size());
    QCOMPARE(inputeditor()->toPlainText(), expected);
    QCOMPARE(inputeditor()->caretposition(), expected.size());
    QVERIFY(picturebuttonsshown());
}

QTEST_MAIN(tst_betawindow)
#include "tst_betawindow.moc"
