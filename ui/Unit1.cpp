#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <new>
#include <string>

#include <sys/mman.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "faces/paletteterms.h"
#include "faces/words.h"
#include "term/codepage.h"
#include "term/integer.h"
#include "ui/inputview.h"
#include "ui/markformats.h"
#include "ui/menubarstyle.h"
#include "ui/picturebutton.h"
#include "ui/pictures.h"
#include "ui/textedge.h"
#include "ui/textview.h"

Tbeta_reduction* beta_reduction = nullptr;
steprec stepping;
termptr& currentterm = stepping.currentterm;
termrec*& redex = stepping.redex;
stepstatus& stepstate = stepping.stepstate;
bool awaitinginput = true;
QString copybuffer;

namespace {

const QString windowcaption = QStringLiteral("   beta reduction (left)");

// The palette's texts, in Unicode: they go straight into the input editor.
const QString lambdatext = fromcodepage(palettetext("lb"));
const QString itext = fromcodepage(palettetext("ib"));
const QString ktext = fromcodepage(palettetext("kb"));
const QString stext = fromcodepage(palettetext("sb"));
const QString ytext = fromcodepage(palettetext("yb"));
const QString thetatext = fromcodepage(palettetext("thb"));
const QString omegatext = fromcodepage(palettetext("ob"));
const QString successortext = fromcodepage(palettetext("nextb"));
const QString additiontext = fromcodepage(palettetext("addb"));
const QString multiplicationtext = fromcodepage(palettetext("multb"));
const QString exponentiationtext = fromcodepage(palettetext("expb"));

// The help items' texts.
const QString variableshelp = fromcodepage(helptext("Variables2"));
const QString combinatorshelp = fromcodepage(helptext("Terms1"));
const QString betareductionhelp = fromcodepage(helptext("betareduction1"));
const QString newtermhelp = fromcodepage(helptext("newterm1"));

const QColor silver(192, 192, 192);
const QColor aqua(0, 255, 255);

// "MS Sans Serif" where it exists, otherwise a sans-serif face of the same pixel size.
QFont windowfont(int pixelsize)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelsize);
    return font;
}

// A control's box in the client area.
QRect boxof(const layoutrec& layout)
{
    return QRect(layout.left, layout.top, layout.width, layout.height);
}

QIcon pictureicon(const QImage& picture)
{
    return QIcon(QPixmap::fromImage(picture));
}

// Shows the red X button, then the arrow button, when the input was still awaited.
void endawaitinginput()
{
    if (!awaitinginput)
        return;
    awaitinginput = false;
    beta_reduction->newtermb->setVisible(true);
    beta_reduction->onestepb->setVisible(true);
}

// The input line: the input editor's first line. The editor starts a new line at every
// line break, paragraph and line separators among them.
QString inputline(const Tinputview* sedit)
{
    return sedit->line(0);
}

// Where a window whose frame has the given size opens: at the laid-out place when it fits
// in area there, otherwise moved left and up just as far as it must to fit.
QPoint openingplace(QPoint place, QSize frame, const QRect& area)
{
    place.setX(std::max(area.left(), std::min(place.x(), area.right() + 1 - frame.width())));
    place.setY(std::max(area.top(), std::min(place.y(), area.bottom() + 1 - frame.height())));
    return place;
}

// The size of the frame that the platform puts around a window of the given size and flags,
// where it knows that before the window shows (otherwise the window's own size): a platform
// window of the same kind, made for the question, never shown, and gone again.
QSize framesize(QSize window, Qt::WindowFlags flags, QScreen* screen)
{
    QWindow probe(screen);
    probe.setFlags(flags);
    probe.resize(window);
    probe.create();
    const QMargins margins = probe.frameMargins();
    probe.destroy();
    return window.grownBy(margins);
}

// Forgets the term and gives back to the system the memory that it and its steps held:
// the pools, the steps' scratch space, and the allocator's free pages, also those of the
// worker's arena.
void releaseterm()
{
    abandonterm(stepping);
    trimmemory(stepping);
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// A click on a large term makes and drops lines, marks and lists of several megabytes. The
// allocator would map each of them afresh and unmap it when dropped, so that every such click
// touched only new pages, each a fault and a page of zeros; kept in the heap instead, the
// blocks of one click serve the next. releaseterm still gives them back to the system.
void keepfreedblocks()
{
#ifdef __GLIBC__
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest glibc takes
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
        return true;
    }();
    (void)kept;
#endif
}

void execinformation(QWidget* parent, const QString& text)
{
    informationbox(parent, text)->exec();
}

}  // namespace

void (*showinformation)(QWidget* parent, const QString& text) = execinformation;

std::unique_ptr<QMessageBox> informationbox(QWidget* parent, const QString& text)
{
    return std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Information"),
                                         text, QMessageBox::Ok, parent);
}

QString churchnumeral(std::int32_t count)
{
    const qsizetype applications = std::max<std::int32_t>(count, 0);
    const QString head = fromcodepage(numeralhead);
    const QString application = fromcodepage(numeralapplication);
    const QString tail = fromcodepage(numeraltail);
    QString text;
    text.reserve(head.size() + application.size() * applications + tail.size());
    text += head;
    for (qsizetype i = 0; i < applications; ++i)
        text += application;
    text += tail;
    return text;
}

void inserttext(const QString& text)
{
    Tinputview* sedit = beta_reduction->sedit;
    // Line L is the caret's line; column C runs from its start to the end of the selection,
    // which lies past the line's end when a selection made backwards spans lines.
    const qsizetype line = sedit->caretline();
    const qsizetype end = std::max(sedit->caretposition(), sedit->anchorposition());
    const qsizetype column = end - sedit->linestart(line);
    sedit->insertat(line, std::min(column, sedit->line(line).size()), text);
    sedit->setFocus();
    endawaitinginput();
}

Tbeta_reduction::Tbeta_reduction(QWidget* parent) : QMainWindow(parent)
{
    beta_reduction = this;
    keepfreedblocks();
    setWindowTitle(windowcaption);
    setWindowIcon(pictureicon(lambdaicon()));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, silver);
    colours.setColor(QPalette::Button, silver);
    colours.setColor(QPalette::WindowText, Qt::black);
    colours.setColor(QPalette::ButtonText, Qt::black);
    setPalette(colours);
    setFont(windowfont(11));

    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    createcontrols();
    createmenu();
    settaborder();
    sedit->setFocus();  // first in the tab order: the user can type at once

    // The client area below the menu bar is 528 by 348 pixels, at 166, 111 on the screen
    // when the window fits there (a screen scaled up may be too small for it).
    resize(clientwidth, MainMenu1->sizeHint().height() + clientheight);
    // The place is the frame's, as a window manager frames the window: Qt places the frame
    // of a window moved before its platform window exists. The window's own platform window
    // is made once, when it shows; the frame's size, which the fit needs, is asked of a
    // window made for the question alone.
    const QSize frame = framesize(size(), windowFlags(), screen());
    move(openingplace(QPoint(166, 111), frame, screen()->availableGeometry()));
    FormCreate();
}

Tbeta_reduction::~Tbeta_reduction()
{
    // A click still stepping owns the term: it finishes first. Its lines are not added.
    waitforclick();
    if (clicking)
        QApplication::restoreOverrideCursor();
    // The term goes with the window, while the node pool of the term library still stands.
    abandonterm(stepping);
    // The menu bar outlives this body; it must not keep a style that is about to go.
    MainMenu1->setStyle(nullptr);
    if (beta_reduction == this)
        beta_reduction = nullptr;
}

QPushButton* Tbeta_reduction::makebutton(const layoutrec& layout, bool hand,
                                         void (Tbeta_reduction::*handler)(), QPushButton* button)
{
    if (button == nullptr)
        button = new QPushButton(fromcodepage(layout.caption), client);
    button->setObjectName(QLatin1String(layout.name.data(), layout.name.size()));
    button->setGeometry(boxof(layout));
    if (hand)
        button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, handler);
    return button;
}

void Tbeta_reduction::createcontrols()
{
    // The input editor is a view of its own, not wrapped: a key, a blink or a repaint
    // costs what shows, whatever the length of its lines.
    sedit = new Tinputview(client);
    sedit->setObjectName(QStringLiteral("sedit"));
    sedit->setGeometry(boxof(layoutof("sedit")));
    sedit->setFont(windowfont(13));
    sedit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sedit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(sedit, &Tinputview::keypress, this, &Tbeta_reduction::seditKeyPress);
    // A paste from the system clipboard or the selection, or a drop, is a first input too.
    connect(sedit, &Tinputview::inserted, this, [] { endawaitinginput(); });
    // No context menu: its entries would change the text, and the system clipboard,
    // outside the window's commands.
    sedit->setContextMenuPolicy(Qt::PreventContextMenu);
    // The editors show the ordinary arrow, as every control but the hand buttons does.
    sedit->viewport()->setCursor(Qt::ArrowCursor);

    // The transcript is a view of its own: lines of millions of characters, with or without
    // a place to break, cost it time linear in their length and a repaint only what shows.
    tedit = new Ttextview(client);
    tedit->setObjectName(QStringLiteral("tedit"));
    tedit->setGeometry(boxof(layoutof("tedit")));
    tedit->setFont(windowfont(13));
    tedit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tedit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Opaque, so that the input editor beneath it, with a line of any length, is not
    // painted only to be covered.
    tedit->setAutoFillBackground(true);
    tedit->setmarklooks(marklooks());
    tedit->setAccessibleName(fromcodepage(accessname("tedit")));
    tedit->viewport()->setCursor(Qt::ArrowCursor);
    tedit->hide();

    // clang-format off
    ib = makebutton(layoutof("ib"), true, &Tbeta_reduction::ibClick);
    kb = makebutton(layoutof("kb"), true, &Tbeta_reduction::kbClick);
    sb = makebutton(layoutof("sb"), true, &Tbeta_reduction::sbClick);
    yb = makebutton(layoutof("yb"), true, &Tbeta_reduction::ybClick);
    thb = makebutton(layoutof("thb"), true, &Tbeta_reduction::thbClick);
    // clang-format on
    QPalette thetacolours = thb->palette();
    thetacolours.setColor(QPalette::ButtonText, aqua);
    thb->setPalette(thetacolours);

    slabel = new QLabel(fromcodepage(layoutof("slabel").caption), client);
    slabel->setObjectName(QStringLiteral("slabel"));
    slabel->setGeometry(boxof(layoutof("slabel")));
    slabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = font();
    bold.setBold(true);
    slabel->setFont(bold);
    slabel->setBuddy(sedit);  // what names the input editor for a screen reader

    // The arrow sits on its button's top edge; the red X is centred, as by default.
    // clang-format off
    onestepb = makebutton(layoutof("onestepb"), true, &Tbeta_reduction::onestepbClick,
                          new Tpicturebutton(arrowpicture(), 0, client));
    onestepb->hide();
    newtermb = makebutton(layoutof("newtermb"), true, &Tbeta_reduction::newtermbClick,
                          new Tpicturebutton(redxpicture(), Tpicturebutton::centredmargin, client));
    // clang-format on
    newtermb->hide();
    // The picture buttons have no caption: a screen reader needs a name for each.
    onestepb->setAccessibleName(fromcodepage(accessname("onestepb")));
    newtermb->setAccessibleName(fromcodepage(accessname("newtermb")));

    chb = makebutton(layoutof("chb"), true, &Tbeta_reduction::chbClick);
    che = new QLineEdit(fromcodepage(layoutof("che").caption), client);
    che->setObjectName(QStringLiteral("che"));
    che->setGeometry(boxof(layoutof("che")));
    che->setAccessibleName(fromcodepage(accessname("che")));
    che->setCursor(Qt::ArrowCursor);

    // clang-format off
    nextb = makebutton(layoutof("nextb"), false, &Tbeta_reduction::nextbClick);
    addb = makebutton(layoutof("addb"), false, &Tbeta_reduction::addbClick);
    multb = makebutton(layoutof("multb"), false, &Tbeta_reduction::multbClick);
    expb = makebutton(layoutof("expb"), false, &Tbeta_reduction::expbClick);
    lb = makebutton(layoutof("lb"), false, &Tbeta_reduction::lbClick);
    ob = makebutton(layoutof("ob"), false, &Tbeta_reduction::obClick);
    // clang-format on

    // When shown, the transcript lies over the label, the input editor and the palette.
    tedit->raise();
}

QAction* Tbeta_reduction::makecommand(const char* name, const QString& caption,
                                      const QImage& picture, void (Tbeta_reduction::*handler)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    if (!picture.isNull())
        action->setIcon(pictureicon(picture));
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void Tbeta_reduction::createmenu()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);  // part of the window's layout, also under a global menu
    menubarstyle = std::make_unique<Tmenubarstyle>();
    MainMenu1->setStyle(menubarstyle.get());

    Variables1 = new QMenu(QStringLiteral("Instructions"), this);
    Variables1->setObjectName(QStringLiteral("Variables1"));
    Variables1->setIcon(pictureicon(infopicture()));
    Variables1->menuAction()->setObjectName(QStringLiteral("Variables1action"));
    // clang-format off
    Variables2 = makecommand("Variables2", QStringLiteral("Variables"), {}, &Tbeta_reduction::Variables2Click);
    Terms1 = makecommand("Terms1", QStringLiteral("Combinators"), {}, &Tbeta_reduction::Terms1Click);
    betareduction1 = makecommand("betareduction1", QStringLiteral("Beta reduction"), {},
                                 &Tbeta_reduction::betareduction1Click);
    newterm1 = makecommand("newterm1", QStringLiteral("New term"), {}, &Tbeta_reduction::newterm1Click);
    // clang-format on
    Variables1->addActions({Variables2, Terms1, betareduction1, newterm1});

    // clang-format off
    cp = makecommand("cp", QStringLiteral("Copy"), pagespicture(), &Tbeta_reduction::cpClick);
    paste = makecommand("paste", QStringLiteral("Paste"), clipboardpicture(), &Tbeta_reduction::pasteClick);
    quit = makecommand("quit", QStringLiteral("Quit"), crosspicture(), &Tbeta_reduction::quitClick);
    // clang-format on

    MainMenu1->addMenu(Variables1);
    MainMenu1->addActions({cp, paste, quit});
    // F10 opens the first menu, as on the desktops; from there the arrow keys go on.
    auto* menukey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menukey, &QShortcut::activated, this,
            [this] { MainMenu1->setActiveAction(Variables1->menuAction()); });
}

void Tbeta_reduction::settaborder()
{
    // clang-format off
    QWidget* const order[] = {sedit, tedit, ib, kb, sb, yb, thb, onestepb, newtermb,
                              chb, che, nextb, addb, multb, expb, lb, ob};
    // clang-format on
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    slabel->setFocusPolicy(Qt::NoFocus);
}

void Tbeta_reduction::showpalette(bool visible)
{
    QWidget* const controls[] = {yb, thb, ib, kb, sb, chb, che, nextb, addb, multb, expb, lb, ob};
    for (QWidget* control : controls)
        control->setVisible(visible);
}

void keepwithin(Ttextview* view, transcriptrec& lines, qsizetype length, qsizetype capacity)
{
    lines.lengths.push_back(length + 1);
    lines.size += length + 1;
    while (lines.size > capacity && lines.lengths.size() > 1) {
        view->removefirstline();
        lines.size -= lines.lengths.front();
        lines.lengths.pop_front();
    }
}

void Tbeta_reduction::addtranscriptline(const QString& line)
{
    tedit->appendline(line);
    keepwithin(tedit, transcriptlines, line.size(), transcriptcapacity);
    // The newest line into view through the scroll bar; the caret and a selection stay.
    tedit->scrolltoend();
}

// A term line with what its step put in as its own marks, and the next redex's marks over
// it, taken from the line before: that line is repainted, nothing is laid out again.
void Tbeta_reduction::addtermline(const QString& line, std::vector<markrangerec> marks,
                                  std::vector<markrangerec> redexmarks)
{
    tedit->appendline(line, std::move(marks));
    tedit->setovermarks(tedit->linecount() - 1, std::move(redexmarks));
    keepwithin(tedit, transcriptlines, line.size(), transcriptcapacity);
    tedit->scrolltoend();
}

QTextCharFormat Tbeta_reduction::transcriptformat(qsizetype line, qsizetype column) const
{
    return tedit->formatat(line, column);
}

void Tbeta_reduction::FormCreate()
{
    stepstate = stepstatus::nostep;
    awaitinginput = true;
}

// clang-format off
void Tbeta_reduction::ibClick() { inserttext(itext); }
void Tbeta_reduction::kbClick() { inserttext(ktext); }
void Tbeta_reduction::sbClick() { inserttext(stext); }
void Tbeta_reduction::ybClick() { inserttext(ytext); }
void Tbeta_reduction::thbClick() { inserttext(thetatext); }
// clang-format on

void Tbeta_reduction::seditKeyPress(QChar)
{
    endawaitinginput();
}

namespace {

// Address space held back for the window itself: when a click runs memory out, or leaves
// less than the reserve free, the reserve goes, so that the painting and the lines that
// follow still find room. Qt's painting survives no failed allocation, and its raster
// fills wait for pool threads, whose stacks must be mapped. The reserve is mapped
// directly (never touched, no page used), so that releasing it surely returns the space;
// it is taken again at the next click.
constexpr std::size_t reservebytes = std::size_t(32) << 20;
std::atomic<void*> memoryreserve{nullptr};

void* mapspace()
{
    void* space =
        mmap(nullptr, reservebytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return space == MAP_FAILED ? nullptr : space;
}

void takereserve()
{
    if (memoryreserve.load() == nullptr)
        memoryreserve.store(mapspace());
}

void releasereserve()
{
    if (void* space = memoryreserve.exchange(nullptr))
        munmap(space, reservebytes);
}

// Releases the reserve when not even its size is free any more.
void keepheadroom()
{
    void* probe = mapspace();
    if (probe == nullptr)
        releasereserve();
    else
        munmap(probe, reservebytes);
}

}  // namespace

namespace {

QString fromutf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What a line of kind that a click just added means: what the step did, what the normal
// form is known as, or where the reading of a refused line stopped.
QString linenote(linekind kind, const std::string* input, steprec& state)
{
    if (kind == linekind::step)
        return fromutf8(explainwords(state.explained));
    if (kind == linekind::normalform) {
        palettetermsrec palette;
        makepaletteterms(palette);
        recognitionrec found;
        recognizeterm(state.currentterm.get(), palette.terms, {}, found);
        return fromutf8(recognitionwords(found));
    }
    if (kind == linekind::rejection) {
        readstoprec stop;
        if (input == nullptr)
            return QString::fromUtf8(words.notcodepage.data(), qsizetype(words.notcodepage.size()));
        if (findreadstop(*input, stop))
            return fromutf8(readstopwords(stop));
    }
    return QString();
}

}  // namespace

clickresultrec playclick(const std::string* input)
{
    clickresultrec result;
    try {
        stepping.keepline = true;  // every step adds its line: each is made from the one before
        stepping.marking = true;   // term lines show the next redex and what each step put in
        stepping.explaining = true;  // each line's note says what it means
        result.click = onestepclick(stepping, input);
        for (int i = 0; i < result.click.count; ++i) {
            result.notes[i] = linenote(result.click.lines[i], input, stepping);
            if (result.click.lines[i] == linekind::input && input != nullptr) {
                // the line as typed, which is the term as printed
                const std::string typed = cp1253toutf8(*input);
                result.inputmarks = markranges(stepping.inputmarks, typed);
                result.inputredex = redexranges(stepping.inputmarks, typed);
            } else if (result.click.lines[i] == linekind::step) {
                const linemarksrec* marks = nullptr;
                const std::string& text = steplineutf8(stepping, marks);
                result.stepline =
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
                result.stepmarks = markranges(*marks, text);
                result.stepredex = redexranges(*marks, text);
            }
        }
    } catch (const std::bad_alloc&) {
        releasereserve();
        result = clickresultrec();
        result.outofmemory = true;
    }
    return result;
}

void Tbeta_reduction::onestepbClick()
{
    if (clicking) {
        if (!dropping)
            return;  // the click at hand owns the term
        // The step that New term dropped still owns the term library: this click waits
        // until it ends and its term is released, then reads the input line.
        endclick(clickserial);
    }
    takereserve();
    std::string line;
    bool intext = false;  // the typed line is in the code page
    bool offthread = false;
    if (stepstate == stepstatus::nostep) {
        clicktyped = inputline(sedit);
        intext = tocodepage(clicktyped, line);
        offthread = clicktyped.size() > longclickcharacters;
        showpalette(false);
        tedit->show();
        tedit->clear();
        transcriptlines = transcriptrec();
    } else {
        offthread = stepping.termsize > longclicknodes;
    }
    if (!offthread) {
        finishclick(playclick(intext ? &line : nullptr));
        return;
    }
    // A long click steps on a thread of its own, so that the window keeps painting and
    // answering; its lines are added when it is done.
    if (worker.joinable())
        worker.join();
    clickinput = std::move(line);
    try {
        worker = std::thread([this, intext, serial = clickserial + 1] {
            // workresult is the GUI thread's again once the ending call is queued.
            workresult = playclick(intext ? &clickinput : nullptr);
            QMetaObject::invokeMethod(
                this, [this, serial] { endclick(serial); }, Qt::QueuedConnection);
        });
    } catch (const std::exception&) {
        // No thread to be had (memory is short): the click steps here.
        finishclick(playclick(intext ? &clickinput : nullptr));
        return;
    }
    ++clickserial;
    clicking = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void Tbeta_reduction::endclick(std::uint64_t serial)
{
    if (!clicking || serial != clickserial)
        return;      // a click that waited for this one has ended it already
    waitforclick();  // the worker queued this call as its last act, or is waited for here
    if (!dropping) {
        finishclick(std::move(workresult));
        return;
    }
    dropping = false;
    clicking = false;
    QApplication::restoreOverrideCursor();
    workresult = clickresultrec();
    releaseterm();
    keepheadroom();
}

namespace {

// The text of a transcript line of kind, joined as lineform says: typed is the input line
// as typed, stepline the click's step line. Qt shares the pieces, so a line of one piece
// is not copied.
QString transcripttext(linekind kind, const QString& typed, const QString& stepline)
{
    const lineformrec form = lineform(kind);
    QString text;
    if (form.typed)
        text += typed;
    if (form.step)
        text += stepline;
    if (!form.fixed.empty())
        text += fromcodepage(form.fixed);
    return text;
}

}  // namespace

void Tbeta_reduction::finishclick(clickresultrec result)
{
    keepheadroom();
    if (clicking) {
        clicking = false;
        QApplication::restoreOverrideCursor();
    }
    const clickrec& click = result.click;
    bool arrowstays = click.arrowstays;
    try {
        if (result.outofmemory)
            throw std::bad_alloc();
        for (int i = 0; i < click.count; ++i) {
            const linekind kind = click.lines[i];
            const QString text = transcripttext(kind, clicktyped, result.stepline);
            if (kind == linekind::input)
                addtermline(text, std::move(result.inputmarks), std::move(result.inputredex));
            else if (kind == linekind::step)
                addtermline(text, std::move(result.stepmarks), std::move(result.stepredex));
            else
                addtranscriptline(text);
            tedit->setnote(tedit->linecount() - 1, std::move(result.notes[i]));
        }
    } catch (const std::bad_alloc&) {
        // Memory ran out in the step or in a line: what the transcript holds stays, the
        // click ends with the too-large line and the term goes no further.
        releasereserve();
        arrowstays = false;
        try {
            if (stepstate == stepstatus::nostep && tedit->linecount() == 0 && !clicktyped.isEmpty())
                addtranscriptline(transcripttext(linekind::input, clicktyped, {}));
            addtranscriptline(transcripttext(linekind::toolarge, clicktyped, {}));
        } catch (const std::bad_alloc&) {
            // Not even that line fits: the transcript stays as it was.
        }
    }
    if (!arrowstays) {
        // No click contracts the redex any more: its marks go with the arrow.
        tedit->setovermarks(tedit->linecount() - 1, {});
        // Stepping from the keyboard goes on in the transcript: left to Qt, the focus would
        // pass to the red X, where one press too many starts a new term.
        if (focusWidget() == onestepb)
            tedit->setFocus();
        onestepb->hide();
        newtermb->show();
    }
}

void Tbeta_reduction::waitforclick()
{
    if (worker.joinable())
        worker.join();
}

void Tbeta_reduction::newtermbClick()
{
    // A click still stepping on its thread owns the term: the entry view comes back at
    // once, and the click's result and term go when the thread ends (endclick).
    if (clicking)
        dropping = true;
    else
        releaseterm();
    awaitinginput = true;
    sedit->clear();
    tedit->hide();
    showpalette(true);
    newtermb->hide();
    onestepb->hide();
    sedit->setFocus();
}

void Tbeta_reduction::quitClick()
{
    beta_reduction->close();
}

// clang-format off
void Tbeta_reduction::Variables2Click() { showinformation(this, variableshelp); }
// clang-format on

void Tbeta_reduction::chbClick()
{
    std::string count;
    std::int32_t n = 0;
    if (!tocodepage(che->text(), count) || !readinteger(count, n) || n > largestnumeral)
        return;
    inserttext(churchnumeral(n));
}

// clang-format off
void Tbeta_reduction::nextbClick() { inserttext(successortext); }
void Tbeta_reduction::addbClick() { inserttext(additiontext); }
void Tbeta_reduction::multbClick() { inserttext(multiplicationtext); }
void Tbeta_reduction::expbClick() { inserttext(exponentiationtext); }
void Tbeta_reduction::lbClick() { inserttext(lambdatext); }
void Tbeta_reduction::Terms1Click() { showinformation(this, combinatorshelp); }
void Tbeta_reduction::betareduction1Click() { showinformation(this, betareductionhelp); }
void Tbeta_reduction::newterm1Click() { showinformation(this, newtermhelp); }
// clang-format on

void Tbeta_reduction::cpClick()
{
    // The input editor's selection first, even under the transcript; then the transcript's.
    if (sedit->hasselection())
        copybuffer = sedit->selectedtext();
    else if (tedit->hasselection())
        copybuffer = tedit->selectedtext();
    else
        copybuffer.clear();
    // A last character below code 33 takes the character before it along (the line break
    // pair); one outside the Basic Multilingual Plane is two UTF-16 units, both taken.
    if (!copybuffer.isEmpty() && copybuffer.back().unicode() < 33) {
        const qsizetype size = copybuffer.size();
        const bool pairbefore = size >= 3 && copybuffer.at(size - 2).isLowSurrogate() &&
                                copybuffer.at(size - 3).isHighSurrogate();
        copybuffer.chop(std::min<qsizetype>(size, pairbefore ? 3 : 2));
    }
}

void Tbeta_reduction::pasteClick()
{
    if (!copybuffer.isEmpty())
        inserttext(copybuffer);
}

// clang-format off
void Tbeta_reduction::obClick() { inserttext(omegatext); }
// clang-format on
