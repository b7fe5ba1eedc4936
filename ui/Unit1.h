// The main window: its controls, its menu, their handlers and the globals they share.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QTextCharFormat>

#include <cstdint>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "faces/product.h"
#include "engine/stepping.h"
#include "term/termrec.h"
#include "ui/textview.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QMessageBox;
class QPushButton;
class Tmenubarstyle;
class Tinputview;
class Ttextview;

// The lines of the transcript, counted to keep it within its capacity.
struct transcriptrec {
    std::deque<qsizetype> lengths;  // characters of each line with its break, oldest first
    qsizetype size = 0;             // their sum
};

// What one click computed, on whichever thread it ran.
struct clickresultrec {
    clickrec click;
    QString stepline;          // the step line, when the click has one
    bool outofmemory = false;  // an allocation failed: the click wrote nothing
    // The marks of the input line and of the step line: what a step put in, and the redex.
    std::vector<markrangerec> inputmarks, inputredex, stepmarks, stepredex;
    QString notes[2];  // by line of the click: what it means (faces/words.h), or empty
};

class Tbeta_reduction : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window in the entry view, registers it in beta_reduction and runs FormCreate.
    explicit Tbeta_reduction(QWidget* parent = nullptr);
    ~Tbeta_reduction() override;

    // Components, each with its name as object name. The window owns them all. The short
    // names are the program's own; each says what the control is.
    Tinputview* sedit;        // the input editor; its first line is the input line
    Ttextview* tedit;         // the transcript, read-only
    QPushButton* ib;          // palette "I": the identity λx.x
    QPushButton* kb;          // palette "K": the constant combinator
    QPushButton* sb;          // palette "S": the S combinator
    QPushButton* yb;          // palette "Y": Curry's fixed-point combinator
    QPushButton* thb;         // palette "Θ": Turing's fixed-point combinator
    QLabel* slabel;           // "Type a lambda-term", above the input editor
    QPushButton* onestepb;    // the arrow button: one step per click
    QPushButton* newtermb;    // the red X button: New term
    QMenuBar* MainMenu1;      // the menu bar
    QMenu* Variables1;        // the Instructions menu
    QAction* quit;            // menu bar "Quit"
    QAction* Variables2;      // Instructions > "Variables"
    QPushButton* chb;         // palette "Church numeral": the numeral of che's count
    QLineEdit* che;           // the Church numeral's count
    QPushButton* nextb;       // palette "S+": the successor of numerals
    QPushButton* addb;        // palette "add": the addition of numerals
    QPushButton* multb;       // palette "mult": the multiplication of numerals
    QPushButton* expb;        // palette "exp": the exponentiation of numerals
    QPushButton* lb;          // palette "λ": the abstraction sign alone
    QAction* Terms1;          // Instructions > "Combinators"
    QAction* betareduction1;  // Instructions > "Beta reduction"
    QAction* newterm1;        // Instructions > "New term"
    QAction* cp;              // menu bar "Copy"
    QAction* paste;           // menu bar "Paste"
    QPushButton* ob;          // palette "ω": Ω, the self-application applied to itself

    // Handlers.
    void FormCreate();
    void ibClick();
    void kbClick();
    void sbClick();
    void ybClick();
    void thbClick();
    void seditKeyPress(QChar key);
    void onestepbClick();
    void newtermbClick();
    void quitClick();
    void Variables2Click();
    void chbClick();
    void nextbClick();
    void addbClick();
    void multbClick();
    void expbClick();
    void lbClick();
    void Terms1Click();
    void betareduction1Click();
    void newterm1Click();
    void cpClick();
    void pasteClick();
    void obClick();

    // True while a click runs off the GUI thread: it owns the term until it finishes.
    // Meanwhile the arrow ignores clicks; the red X shows the entry view at once and drops
    // the click's result, and the arrow of the next term then waits for that click to end.
    bool clickrunning() const { return clicking; }

    // The look that the transcript shows at column of line (counted from 0 among the lines
    // it holds): the merge of the marks there, or no format.
    QTextCharFormat transcriptformat(qsizetype line, qsizetype column) const;

private:
    // Names, places and wires a button as layout says: button, or a new push button with
    // the layout's caption.
    QPushButton* makebutton(const layoutrec& layout, bool hand, void (Tbeta_reduction::*handler)(),
                            QPushButton* button = nullptr);
    QAction* makecommand(const char* name, const QString& caption, const QImage& picture,
                         void (Tbeta_reduction::*handler)());
    void createcontrols();
    void createmenu();
    void settaborder();
    void showpalette(bool visible);
    void addtranscriptline(const QString& line);
    void addtermline(const QString& line, std::vector<markrangerec> marks,
                     std::vector<markrangerec> redexmarks);
    void finishclick(clickresultrec result);
    // The end of the click on worker numbered serial: its lines go to the transcript, or,
    // when New term dropped it, its result and its term are released. Ignored when that
    // click has ended already.
    void endclick(std::uint64_t serial);
    void waitforclick();

    QWidget* client;  // the client area below the menu bar
    std::unique_ptr<Tmenubarstyle> menubarstyle;
    transcriptrec transcriptlines;  // what the transcript holds
    bool clicking = false;          // a click runs on worker
    bool dropping = false;          // New term came during that click: its result goes
    std::uint64_t clickserial = 0;  // the number of the last click sent to worker
    std::thread worker;             // the thread of the last long click
    QString clicktyped;             // the input line of the click at hand, as typed
    std::string clickinput;         // the same in the code page, for the worker
    clickresultrec workresult;      // written by the worker, then read by finishclick
};

// One click of the arrow on the stepping state: the step and the step line's text.
clickresultrec playclick(const std::string* input);

// A click runs off the GUI thread when the term has more nodes than this, or at the first
// click when the input line has more characters than longclickcharacters.
inline constexpr std::size_t longclicknodes = 50'000;
inline constexpr qsizetype longclickcharacters = 100'000;

// The one main window.
extern Tbeta_reduction* beta_reduction;
// The term under reduction, played through the click driver shared with the command-line
// tool; currentterm, redex and stepstate are its fields under the window's names.
extern steprec stepping;
extern termptr& currentterm;
extern termrec*& redex;
extern stepstatus& stepstate;
// True until the first key press or insertion after start or New term.
extern bool awaitinginput;
// The program's own copy buffer (not the system clipboard), kept in Unicode so that a
// character outside the code page survives Copy and Paste.
extern QString copybuffer;

// Inserts text in the input editor on the caret's line after the end of the selection,
// puts the caret after it and gives the editor the focus; the first insertion after start
// or New term shows the red X and arrow buttons.
void inserttext(const QString& text);

// The text of the Church numeral of count: numeralhead, count times numeralapplication,
// then numeraltail.
QString churchnumeral(std::int32_t count);

// Counts a line of length characters just added at the end of view, then removes the
// oldest lines until the rest holds at most capacity characters; the newest line stays.
void keepwithin(Ttextview* view, transcriptrec& lines, qsizetype length, qsizetype capacity);

// The information message box of the help items: title "Information", one OK button.
std::unique_ptr<QMessageBox> informationbox(QWidget* parent, const QString& text);
// Shows informationbox modally; tests put their own function here.
extern void (*showinformation)(QWidget* parent, const QString& text);
