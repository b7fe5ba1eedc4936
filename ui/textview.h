// The transcript's view: read-only lines of any length over a plain buffer, wrapped at the
// view's width, laid out with a table of character widths and painted row by row, so that a
// click costs time linear in its line and a repaint only the rows in sight.
#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <QTextCharFormat>

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "ui/viewaccess.h"

class QKeyEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;

// The font as the views draw it: without kerning and shaping, so that a row is as wide as
// the sum of its characters' advances and a column's x needs no layout of the line.
QFont drawingfont(QFont font);

// Advances of single characters in one font, looked up once each. The font must draw a
// row as the sum of its characters' advances: no kerning, no shaping (see Ttextview).
class widthtablerec {
public:
    void setfont(const QFont& font);
    // The advance of the character at text[i], a surrogate pair taken whole; count := its
    // length in UTF-16 units.
    qreal advance(const QString& text, qsizetype i, qsizetype& count);
    // The advances measured so far in 64ths of a pixel, by UTF-16 unit (0x10000 of them);
    // negative where not measured, not a whole number of 64ths, or a surrogate.
    const std::int32_t* known() const { return sixtyfourths.data(); }

private:
    std::vector<qreal> widths;  // by UTF-16 unit; negative: not yet measured
    std::vector<std::int32_t> sixtyfourths;
    QFont measured;
};

// Characters [from, to) of a line drawn in looks of their own: bit i of looks stands for
// the view's look i (setmarklooks), a later look drawn over an earlier one. A look changes
// colours, ground and underline, never a character's width.
struct markrangerec {
    qsizetype from = 0;
    qsizetype to = 0;
    unsigned looks = 0;
    friend bool operator==(const markrangerec&, const markrangerec&) = default;
};

// One line of the view, with its ranges drawn in looks of their own.
struct viewlinerec {
    QString text;
    std::vector<markrangerec> marks;  // in order, none overlapping another
    std::vector<qsizetype> breaks;    // the first character of each row after the first
    qsizetype start = 0;              // its first character among all lines ever added
    qsizetype firstrow = 0;           // its first row among all rows ever laid out
    QString note;                     // what the line means: its tooltip, and the view's
                                      // accessible description while the caret is on it
    qsizetype rows() const { return qsizetype(breaks.size()) + 1; }
};

class Ttextview : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit Ttextview(QWidget* parent = nullptr);

    // Adds a line at the end, with marks; nothing changes when an allocation fails
    // (std::bad_alloc).
    void appendline(QString line, std::vector<markrangerec> marks = {});
    // Gives line i other marks: a repaint of its rows, no new layout.
    void setmarks(qsizetype i, std::vector<markrangerec> marks);
    // Marks drawn over line i's own, for one line at a time: giving them to a line takes
    // them from the line that had them. A repaint of the two lines, no new layout.
    void setovermarks(qsizetype i, std::vector<markrangerec> marks);
    // The looks that the bits of a mark stand for (at most 8), each a foreground, a
    // background and an underline style and colour; other properties are not drawn.
    void setmarklooks(const std::vector<QTextCharFormat>& looks);
    // The look drawn at column of line i: the merge of the looks of the marks there, its
    // own and those over it, or no format.
    QTextCharFormat formatat(qsizetype i, qsizetype column) const;
    // Removes the oldest line; positions after it move back by its length and break.
    void removefirstline();

    // Gives line i a note: the tooltip of the line under the mouse, and the view's accessible
    // description while the caret is on the line. An empty note is none.
    void setnote(qsizetype i, QString note);
    const QString& note(qsizetype i) const { return lines[std::size_t(i)].note; }

    // The line at point of the viewport, -1 where no line is.
    qsizetype lineat(const QPoint& point) const;
    void clear();

    qsizetype linecount() const { return qsizetype(lines.size()); }
    const QString& line(qsizetype i) const { return lines[std::size_t(i)].text; }
    // The whole text, lines joined by "\n"; its characters, and those from position from to
    // position to.
    QString toPlainText() const;
    qsizetype length() const;
    QString textrange(qsizetype from, qsizetype to) const;
    // The start and the end (before its break) of the line that holds position, and of the
    // row, as wrapped at the view's width, that holds it.
    std::pair<qsizetype, qsizetype> linerange(qsizetype position) const;
    std::pair<qsizetype, qsizetype> rowrange(qsizetype position) const;
    bool isReadOnly() const { return true; }
    bool wrapsatwidth() const { return true; }

    // The selection as positions in toPlainText(): anchor and caret.
    void setselection(qsizetype anchor, qsizetype position);
    bool hasselection() const { return anchor != caret; }
    qsizetype caretposition() const { return caret; }
    qsizetype anchorposition() const { return anchor; }
    // The selected text with each line break as carriage return and line feed.
    QString selectedtext() const;

    // The caret's rectangle at position in viewport coordinates, as if the caret were there.
    QRect positionrect(qsizetype position) const;
    // The box of the character at position in viewport coordinates; at the end of a line, a
    // blank's width.
    QRect characterrect(qsizetype position) const;
    // The position nearest to a point of the viewport.
    qsizetype positionat(const QPoint& point) const;
    // Scrolls so that the row of position is in view.
    void ensurevisible(qsizetype position);
    // Scrolls so that the last row is in view, without moving the caret or the selection.
    void scrolltoend();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct placerec {
        qsizetype line = 0;  // index in lines
        qsizetype row = 0;   // row within the line
    };

    qreal textwidth() const;
    int rowheight() const;
    int visiblerows() const;
    qsizetype totalrows() const;
    std::vector<qsizetype> wrap(const QString& text, qreal width);
    struct rewraprec {
        qreal width = 0;                             // the width all lines are wrapped at
        qsizetype rows = 0;                          // the rows of the lines held, at width
        std::vector<std::vector<qsizetype>> breaks;  // theirs at width, when it is new
    };
    std::vector<qsizetype> wrapadded(const QString& line, rewraprec& before);
    void commitrewrap(rewraprec& before) noexcept;
    void rewrapall();
    void updatescrollbar();
    qsizetype linestart(qsizetype line) const;  // position of a line's first character
    placerec placeofrow(qsizetype row) const;   // row counted from the first line shown
    placerec placeofposition(qsizetype position) const;
    qsizetype linerowstart(const viewlinerec& line, qsizetype row) const;
    qsizetype linerowend(const viewlinerec& line, qsizetype row) const;
    qreal xincolumns(const QString& text, qsizetype from, qsizetype to) const;
    QString textbetween(qsizetype from, qsizetype to, QStringView linebreak) const;
    void movecaret(qsizetype position, bool keepanchor);
    void torow(qsizetype rows, bool keep);
    void stepcharacter(int direction, bool keep);
    void torowedge(bool end, bool keep, bool whole);
    struct paintrec;
    void paintrow(const paintrec& paint, placerec place, qsizetype row) const;
    void paintpiece(const paintrec& paint, const QString& piece, const QRectF& box, unsigned looks,
                    bool selected) const;
    void updateline(qsizetype i);
    void describecaretline();
    unsigned looksat(const viewlinerec& line, qsizetype column) const;

    std::deque<viewlinerec> lines;
    mutable widthtablerec widths;  // fills as characters are met
    qsizetype removedchars = 0;    // characters, breaks included, of lines removed
    qsizetype removedrows = 0;     // rows of lines removed
    qsizetype anchor = 0;
    qsizetype caret = 0;
    qreal wrapwidth = 0;                     // the width the rows were wrapped at
    qreal goalx = -1;                        // x kept by Up and Down; negative: none
    std::vector<QTextCharFormat> merged{1};  // by set of bits: the looks of a mark merged
    std::vector<markrangerec> overmarks;     // drawn over the own marks of one line,
    qsizetype overstart = -1;                // the line whose start this is; none when negative
    toldcaretrec told;  // the caret and selection assistive technology knows of
};
