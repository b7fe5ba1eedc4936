// The input editor: editable lines of any length over a plain buffer, not wrapped, with a
// horizontal scroll bar. Each line keeps the x of every chunkcolumns-th column, so that a
// change costs time linear in its line with a small constant and a repaint, a caret blink
// or a typed key costs only what is in sight.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QKeySequence>
#include <QString>

#include <span>
#include <utility>
#include <vector>

#include "ui/textview.h"
#include "ui/viewaccess.h"

class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class QTimerEvent;

// One line of the input editor.
struct inputlinerec {
    QString text;
    std::vector<qreal> chunkx;  // x of column k * chunkcolumns, k = 0, 1, ...
    qreal width = 0;            // x after the last character
};

class Tinputview : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit Tinputview(QWidget* parent = nullptr);

    // The text: lines joined by "\n". Any line break read (CR LF, CR, LF, U+2028, U+2029)
    // starts a new line.
    QString toPlainText() const;
    void setPlainText(const QString& text);
    void clear();
    qsizetype linecount() const { return qsizetype(lines.size()); }
    const QString& line(qsizetype i) const { return lines[std::size_t(i)].text; }
    // The characters of toPlainText(), and those from position from to position to.
    qsizetype length() const;
    QString textrange(qsizetype from, qsizetype to) const;
    bool isReadOnly() const { return false; }
    bool wrapsatwidth() const { return false; }

    // Positions count characters in toPlainText(): the anchor and the caret.
    void setselection(qsizetype anchor, qsizetype position);
    qsizetype caretposition() const { return caret; }
    qsizetype anchorposition() const { return anchor; }
    bool hasselection() const { return anchor != caret; }
    qsizetype caretline() const;
    qsizetype linestart(qsizetype line) const;
    // The selected text with each line break as carriage return and line feed.
    QString selectedtext() const;
    // The start and the end (before its break) of the line that holds position; the lines
    // are not wrapped, so a line is one row.
    std::pair<qsizetype, qsizetype> linerange(qsizetype position) const;
    std::pair<qsizetype, qsizetype> rowrange(qsizetype position) const
    {
        return linerange(position);
    }

    // Inserts text into line at column, and puts the caret right after it with no selection.
    void insertat(qsizetype line, qsizetype column, const QString& text);
    // Replaces the text between positions from and to as a paste would: raises inserted()
    // first, keeps the change for undo and puts the caret right after it.
    void replacetext(qsizetype from, qsizetype to, const QString& text);
    // Takes back the last change, or makes the last one taken back again (Ctrl+Z, Ctrl+Y);
    // setPlainText and clear forget them all.
    void undo();
    void redo();
    bool canundo() const { return !undos.empty(); }
    bool canredo() const { return !redos.empty(); }

    // The caret's rectangle in viewport coordinates, and whether it shows at this moment.
    QRect caretrect() const;
    bool caretshown() const { return caretvisible && hasFocus(); }
    // The box of the character at position in viewport coordinates; at the end of a line, a
    // blank's width.
    QRect characterrect(qsizetype position) const;
    // The position nearest to a point of the viewport.
    qsizetype positionat(const QPoint& point) const;
    // Scrolls so that position is in view.
    void ensurevisible(qsizetype position);

    // What an input method asks: the caret's rectangle, and the caret's line near the caret.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    // Raised before the editor takes a character from the keyboard: a key that delivers
    // one (printable keys, Backspace and Enter among them; not caret moves, Delete or Tab),
    // or each character that an input method commits (dead keys, compose).
    void keypress(QChar key);
    // Raised before the editor takes text pasted from the system clipboard or the
    // selection (Ctrl+V, the middle button), dropped on it, or changed by assistive
    // technology (replacetext).
    void inserted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct placerec {
        qsizetype line = 0;
        qsizetype column = 0;
    };
    // One change: at position from, removed gave way to added (line breaks as "\n").
    struct editrec {
        qsizetype from = 0;
        QString removed;
        QString added;
        qsizetype anchor = 0;  // the selection before the change
        qsizetype caret = 0;
        bool typed = false;  // a typed character: the next one joins it
    };

    placerec placeof(qsizetype position) const;
    qsizetype positionof(placerec place) const;
    qsizetype endposition() const;
    qreal unitwidth(const QString& text, qsizetype i) const;
    void measure(inputlinerec& line, qsizetype from);
    qreal xof(const inputlinerec& line, qsizetype column) const;
    qsizetype columnat(const inputlinerec& line, qreal x) const;
    int rowheight() const;
    int visiblerows() const;
    qreal textwidth() const;
    void updatescrollbars();
    void ensurecaretvisible();
    void restartblink();
    void changed();

    QString textbetween(qsizetype from, qsizetype to, QStringView linebreak) const;
    void replace(qsizetype from, qsizetype to, const QString& text, bool typed = false);
    void apply(qsizetype from, qsizetype to, const QString& text);
    void typetext(const QString& text, bool typed = false);
    void removeselection();
    void movecaret(qsizetype position, bool keepanchor);
    void torow(qsizetype rows, bool keep);
    void moveto(qsizetype position, bool keep);
    void removeto(qsizetype other);
    struct keyrec {
        QKeySequence::StandardKey key;
        QKeySequence::StandardKey withshift;  // the same move keeping the anchor, or UnknownKey
        void (*act)(Tinputview& view, bool keep);
    };
    static std::span<const keyrec> keytable();
    struct paintrec;
    void paintrow(const paintrec& paint, qsizetype row) const;
    void pastefrom(const QMimeData* source);
    qsizetype nextcharacter(qsizetype position, int direction) const;
    qsizetype nextword(qsizetype position, int direction) const;

    std::vector<inputlinerec> lines;  // never empty
    mutable widthtablerec widths;     // fills as characters are met
    qsizetype anchor = 0;
    qsizetype caret = 0;
    qreal goalx = -1;            // x kept by Up and Down; negative: none
    std::vector<editrec> undos;  // the changes made, oldest first
    std::vector<editrec> redos;  // the changes taken back, latest last
    QString preedit;             // an input method's composition, shown at the caret
    QBasicTimer blink;
    bool caretvisible = true;  // the blink's phase
    toldcaretrec told;         // the caret and selection assistive technology knows of
};

// True when a key press delivers a character to the editor.
bool deliverscharacter(const QKeyEvent& event);
