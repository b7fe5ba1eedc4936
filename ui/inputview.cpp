/*
 * Implements a plain-text editor on a scroll area that keeps its text as a vector of lines, each
 * with the x position of every chunkcolumns-th column cached, so finding an x or a column walks at
 * most one chunk even on very long lines. A position is an offset into the whole text with each
 * line break counted as one character; placeof and positionof convert between positions and line
 * and column places. Edits made through replace record an undo entry, apply splices the lines and
 * remeasures only from the change on, and changed then updates scroll bars, caret, repaint, input
 * method and accessibility. Keys, input methods, pastes and drops all reach these calls, and the
 * keypress and inserted signals are emitted before the text changes.
 */
#include "ui/inputview.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>
#include <climits>
#include <cmath>

#include "ui/viewcaret.h"

namespace {

constexpr int margin = 4;                // blank pixels around the text, as Qt's editors keep
// With 256, xof for column 600 starts from chunkx[2], the x of column 512, and adds the widths of
// 88 units.
constexpr qsizetype chunkcolumns = 256;  // columns between two kept x positions of a line
constexpr qsizetype surrounding = 512;   // characters either side of the caret an input method sees

// The four characters splitlines ends a line at; a CR directly followed by LF is merged into one
// break there, not here.
bool isbreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

// The lines of text: CR LF is one break, every other break character one each.
std::vector<QString> splitlines(const QString& text)
{
    // Always gives at least one part, one more than the breaks: "a\r\nb\rc" gives "a", "b", "c",
    // "a\n" gives "a" and an empty part, and empty text gives one empty part.
    std::vector<QString> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isbreak(text[i]))
            continue;
        parts.push_back(text.mid(start, i - start));
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    parts.push_back(text.mid(start));
    return parts;
}

// text with each of its line breaks as one line feed, as it reads back once inserted.
QString withlinefeeds(const QString& text)
{
    const std::vector<QString> parts = splitlines(text);
    // Text without breaks comes back unchanged; otherwise each CR LF shrinks by one, so "a\r\nb"
    // becomes "a\nb", the length the insertion takes in positions, which undo relies on.
    if (parts.size() == 1)
        return text;
    QString joined;
    for (const QString& part : parts) {
        // A line feed goes before every part except the first.
        if (!joined.isEmpty() || &part != &parts.front())
            joined += QLatin1Char('\n');
        joined += part;
    }
    return joined;
}

// The characters a key press would put into the text: printable ones, without Ctrl.
bool typable(const QKeyEvent& event)
{
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    // Shift and the keypad flag are masked off so shifted and keypad characters still type; Alt is
    // not excluded, only Ctrl and Meta.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    // A surrogate unit counts as printable so characters outside the basic plane type as their
    // pair.
    for (QChar c : text)
        if (!c.isPrint() && !c.isSurrogate())
            return false;
    return true;
}

}  // namespace

bool deliverscharacter(const QKeyEvent& event)
{
    // Decides whether keyPressEvent emits keypress: Backspace, Return and Enter always do, Delete
    // and the tab keys never, and any other key whenever its event carries text, even a text that
    // typable would refuse.
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        return !event.text().isEmpty();
    }
}

// lines starts with one empty line and no code here ever leaves it empty, which placeof,
// endposition and lines.back() depend on.
Tinputview::Tinputview(QWidget* parent) : QAbstractScrollArea(parent), lines(1)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    // Drops are accepted on the viewport too, since drag events arrive at the widget under the
    // pointer.
    viewport()->setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    widths.setfont(drawingfont(font()));
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(1);
    // Gives the empty line its chunkx entry 0; xof and columnat index chunkx without checking, so
    // each line is measured before it is read.
    measure(lines.front(), 0);
    installviewaccess();
}

// --- lines and positions

qreal Tinputview::unitwidth(const QString& text, qsizetype i) const
{
    // A surrogate pair counts whole at its first unit; its second unit adds nothing.
    if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())
        return 0;
    qsizetype count = 1;
    return widths.advance(text, i, count);
}

// Measures line again from column from on: the x positions kept before it stand.
void Tinputview::measure(inputlinerec& line, qsizetype from)
{
    // Precondition: the text before from is unchanged since the last measure, because the kept x
    // positions of earlier chunks are reused.
    const QString& text = line.text;
    const qsizetype n = text.size();
    // The unit before from may be the first half of a pair that from changed.
    const qsizetype chunk = std::min<qsizetype>(std::max<qsizetype>(from - 1, 0) / chunkcolumns,
                                                qsizetype(line.chunkx.size()) - 1);
    // The restart chunk is capped at the old last entry; a fresh line has no entries, so chunk
    // comes out as -1 and the walk below starts at column 0 with x 0.
    line.chunkx.resize(std::size_t(n / chunkcolumns + 1));
    // Example: from 300 on a line measured before with two entries gives chunk 1, so the walk
    // restarts at column 256 from chunkx[1].
    qsizetype i = std::max<qsizetype>(chunk, 0) * chunkcolumns;
    qreal x = i == 0 ? 0 : line.chunkx[std::size_t(i / chunkcolumns)];
    for (; i < n; ++i) {
        if (i % chunkcolumns == 0)
            line.chunkx[std::size_t(i / chunkcolumns)] = x;
        x += unitwidth(text, i);
    }
    // The loop stores entries only for columns below n, so when n is a multiple of 256 the entry
    // resize added for the end is set here: n = 512 needs chunkx[2], and n = 0 sets chunkx[0] to
    // 0.
    if (n % chunkcolumns == 0)
        line.chunkx[std::size_t(n / chunkcolumns)] = x;
    line.width = x;
}

qreal Tinputview::xof(const inputlinerec& line, qsizetype column) const
{
    // A column past the line's end reads as its end, and a negative one as 0.
    column = std::clamp<qsizetype>(column, 0, line.text.size());
    const qsizetype chunk = column / chunkcolumns;
    qreal x = line.chunkx[std::size_t(chunk)];
    // At most chunkcolumns - 1 units are walked: column 256 reads chunkx[1] directly.
    for (qsizetype i = chunk * chunkcolumns; i < column; ++i)
        x += unitwidth(line.text, i);
    return x;
}

// The column nearest to x in line: a search among the kept positions, then a walk of at
// most one chunk.
qsizetype Tinputview::columnat(const inputlinerec& line, qreal x) const
{
    // upper_bound finds the first kept x beyond x; the chunk before it is the one x falls in, and
    // an x left of 0 falls in chunk 0 with a negative left.
    const auto it = std::upper_bound(line.chunkx.begin(), line.chunkx.end(), x);
    const qsizetype chunk = std::max<qsizetype>(0, (it - line.chunkx.begin()) - 1);
    qsizetype i = chunk * chunkcolumns;
    const qreal left = x - line.chunkx[std::size_t(chunk)];
    const QString& text = line.text;
    // A chunk may begin on the second half of a pair: the pair starts before it.
    if (i > 0 && i < text.size() && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
        ++i;
    return columnatx(widths, text, i, text.size(), left);
}

Tinputview::placerec Tinputview::placeof(qsizetype position) const
{
    placerec place;
    for (const inputlinerec& line : lines) {
        if (position <= line.text.size() || place.line + 1 == linecount()) {
            place.column = std::clamp<qsizetype>(position, 0, line.text.size());
            return place;
        }
        // The extra one is the line break.
        position -= line.text.size() + 1;
        ++place.line;
    }
    return place;
}

qsizetype Tinputview::positionof(placerec place) const
{
    return linestart(place.line) + place.column;
}

qsizetype Tinputview::linestart(qsizetype line) const
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < line && i < linecount(); ++i)
        start += lines[std::size_t(i)].text.size() + 1;
    return start;
}

qsizetype Tinputview::caretline() const
{
    return placeof(caret).line;
}

qsizetype Tinputview::endposition() const
{
    // The whole text's length, each break counted as one; also the last valid position.
    return linestart(linecount() - 1) + lines.back().text.size();
}

qsizetype Tinputview::length() const
{
    return endposition();
}

std::pair<qsizetype, qsizetype> Tinputview::linerange(qsizetype position) const
{
    const placerec place = placeof(position);
    const qsizetype start = linestart(place.line);
    // The range excludes the line's break: position 4 in lines "ab" and "cd" gives 3 to 5.
    return {start, start + line(place.line).size()};
}

QString Tinputview::toPlainText() const
{
    QString text;
    for (const inputlinerec& line : lines) {
        if (&line != &lines.front())
            text += QLatin1Char('\n');
        text += line.text;
    }
    return text;
}

QString Tinputview::textbetween(qsizetype from, qsizetype to, QStringView linebreak) const
{
    // The order of from and to does not matter; both are clamped by placeof.
    const placerec a = placeof(std::min(from, to));
    const placerec b = placeof(std::max(from, to));
    QString text;
    for (qsizetype i = a.line; i <= b.line; ++i) {
        const QString& t = lines[std::size_t(i)].text;
        const qsizetype s = i == a.line ? a.column : 0;
        const qsizetype e = i == b.line ? b.column : t.size();
        text += QStringView(t).mid(s, e - s);
        if (i < b.line)
            text += linebreak;
    }
    return text;
}

QString Tinputview::selectedtext() const
{
    // Copied text gets CR LF breaks; pasted back, splitlines reads each CR LF as a single break.
    return textbetween(anchor, caret, u"\r\n");
}

QString Tinputview::textrange(qsizetype from, qsizetype to) const
{
    return from < to ? textbetween(from, to, u"\n") : QString();
}

// --- changes

// Replaces the text between positions from and to by text, caret right after it, and
// keeps the change for undo; typed characters in a row make one change.
void Tinputview::replace(qsizetype from, qsizetype to, const QString& text, bool typed)
{
    editrec edit;
    // The removed text is read before apply changes the lines, and the old anchor and caret are
    // kept for undo to restore.
    edit.from = std::clamp<qsizetype>(std::min(from, to), 0, endposition());
    edit.removed = textbetween(from, to, u"\n");
    edit.added = withlinefeeds(text);
    edit.anchor = anchor;
    edit.caret = caret;
    // Typing over a selection removes text, so it starts a new undo entry instead of merging.
    edit.typed = typed && edit.removed.isEmpty();
    apply(from, to, text);
    changed();
    // Any new change makes the redo history unreachable.
    redos.clear();
    // Merges only when the new insertion starts exactly where the last typed run ended: "a" typed
    // at 5 and then "b" at 6 become one entry adding "ab" at 5, and the entry keeps the caret from
    // before "a".
    if (edit.typed && !undos.empty() && undos.back().typed &&
        undos.back().from + undos.back().added.size() == edit.from) {
        undos.back().added += edit.added;
        return;
    }
    // A change that neither removed nor added text is not recorded.
    if (!edit.removed.isEmpty() || !edit.added.isEmpty())
        undos.push_back(std::move(edit));
}

void Tinputview::undo()
{
    if (undos.empty())
        return;
    editrec edit = std::move(undos.back());
    undos.pop_back();
    // The added text occupies exactly added.size() positions because its breaks were stored as
    // single line feeds.
    apply(edit.from, edit.from + edit.added.size(), edit.removed);
    // The caret from before the change is put back after apply, which had placed it after the
    // restored text, and only then does changed scroll to it.
    anchor = edit.anchor;
    caret = edit.caret;
    redos.push_back(std::move(edit));
    changed();
}

void Tinputview::redo()
{
    if (redos.empty())
        return;
    editrec edit = std::move(redos.back());
    redos.pop_back();
    apply(edit.from, edit.from + edit.removed.size(), edit.added);
    changed();
    // A redone entry never merges with typing that follows.
    edit.typed = false;
    undos.push_back(std::move(edit));
}

// Replaces the text between positions from and to by text, caret right after it; the
// lines outside the change keep their measures, the changed ones are measured from the
// change on. The caller ends with changed(), once its caret is in place.
void Tinputview::apply(qsizetype from, qsizetype to, const QString& text)
{
    const placerec a = placeof(std::min(from, to));
    const placerec b = placeof(std::max(from, to));
    // What assistive technology is told: the change as it reads, when it is not too large.
    const qsizetype at = positionof(a);
    const qsizetype removing = positionof(b) - at;
    const QString removed = toldtext(removing, [&] { return textbetween(from, to, u"\n"); });
    // Announced only for a small insertion, when the removed text came back from toldtext at its
    // full length, and only while accessibility is on.
    const bool telling =
        text.size() <= eventtextlimit && removed.size() == removing && accessibilityon();
    std::vector<QString> parts = splitlines(text);
    const qsizetype endcolumn = parts.back().size() + (parts.size() == 1 ? a.column : 0);
    const qsizetype endline = a.line + qsizetype(parts.size()) - 1;
    inputlinerec& first = lines[std::size_t(a.line)];
    if (parts.size() == 1 && a.line == b.line) {
        // Within one line: the line moves only beyond the change, and is measured from it.
        first.text.replace(a.column, b.column - a.column, parts.front());
        measure(first, a.column);
    } else {
        // Several lines or a break are involved: the rest of line b after the change moves to the
        // end of the last new line.
        const QString tail = lines[std::size_t(b.line)].text.mid(b.column);
        std::vector<inputlinerec> added(parts.size() - 1);
        for (std::size_t i = 1; i < parts.size(); ++i)
            added[i - 1].text = std::move(parts[i]);
        first.text.truncate(a.column);
        first.text += parts.front();
        (added.empty() ? first.text : added.back().text) += tail;
        measure(first, a.column);
        for (inputlinerec& line : added)
            measure(line, 0);
        // Lines a + 1 to b are replaced by the new ones only after all are measured; the first
        // line keeps its measures up to a.column.
        lines.erase(lines.begin() + a.line + 1, lines.begin() + b.line + 1);
        lines.insert(lines.begin() + a.line + 1, std::make_move_iterator(added.begin()),
                     std::make_move_iterator(added.end()));
    }
    anchor = caret = positionof({endline, endcolumn});
    // A change ends any run of Up and Down moves, so the next one takes the caret's new x.
    goalx = -1;
    if (telling)
        announcechange(this, at, removed,
                       toldtext(text.size(), [&] { return withlinefeeds(text); }));
}

void Tinputview::changed()
{
    // Scroll ranges are set first: a scroll bar clamps its value to its range, so
    // ensurecaretvisible could not reach a new last line otherwise.
    updatescrollbars();
    ensurecaretvisible();
    restartblink();
    viewport()->update();
    updateMicroFocus();
    announcecaret(this, told, anchor, caret);
}

void Tinputview::setPlainText(const QString& text)
{
    // The old text is read and announced as removed before the lines are reset; apply then
    // announces the new text as added.
    const QString removed = toldtext(endposition(), [this] { return toPlainText(); });
    lines.assign(1, inputlinerec());
    measure(lines.front(), 0);
    announcechange(this, 0, removed, QString());
    preedit.clear();
    apply(0, 0, text);
    // Setting the text cannot be undone, and earlier edits are dropped.
    undos.clear();
    redos.clear();
    anchor = caret = 0;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    changed();
}

void Tinputview::clear()
{
    setPlainText(QString());
}

void Tinputview::replacetext(qsizetype from, qsizetype to, const QString& text)
{
    const qsizetype end = endposition();
    from = std::clamp<qsizetype>(from, 0, end);
    to = std::clamp<qsizetype>(to, 0, end);
    // An empty replacement of an empty range changes nothing and emits no signal.
    if (from == to && text.isEmpty())
        return;
    // Listeners hear of the insertion before the text changes.
    emit inserted();
    replace(from, to, text);
}

void Tinputview::insertat(qsizetype line, qsizetype column, const QString& text)
{
    // Line and column are clamped into the text, and unlike replacetext no inserted signal is
    // emitted.
    line = std::clamp<qsizetype>(line, 0, linecount() - 1);
    const qsizetype position =
        positionof({line, std::clamp<qsizetype>(column, 0, this->line(line).size())});
    replace(position, position, text);
}

void Tinputview::typetext(const QString& text, bool typed)
{
    replace(anchor, caret, text, typed);
}

void Tinputview::removeselection()
{
    if (hasselection())
        replace(anchor, caret, QString());
}

void Tinputview::setselection(qsizetype newanchor, qsizetype position)
{
    const qsizetype end = endposition();
    anchor = std::clamp<qsizetype>(newanchor, 0, end);
    caret = std::clamp<qsizetype>(position, 0, end);
    goalx = -1;
    ensurecaretvisible();
    restartblink();
    viewport()->update();
    updateMicroFocus();
    announcecaret(this, told, anchor, caret);
}

void Tinputview::movecaret(qsizetype position, bool keepanchor)
{
    // Unlike setselection, goalx is left alone so that torow can keep the column it aims at.
    caret = std::clamp<qsizetype>(position, 0, endposition());
    if (!keepanchor)
        anchor = caret;
    ensurecaretvisible();
    restartblink();
    viewport()->update();
    updateMicroFocus();
    announcecaret(this, told, anchor, caret);
}

// The position one character on from position, a surrogate pair and a line break whole.
qsizetype Tinputview::nextcharacter(qsizetype position, int direction) const
{
    const placerec place = placeof(position);
    const QString& text = line(place.line);
    qsizetype to = position + direction;
    const qsizetype column = place.column + direction;
    // Landing between the halves of a surrogate pair takes one more step in the same direction.
    if (column > 0 && column < text.size() && text[column].isLowSurrogate() &&
        text[column - 1].isHighSurrogate())
        to += direction;
    return std::clamp<qsizetype>(to, 0, endposition());
}

// The start of the next or previous word: a run of characters other than blanks.
qsizetype Tinputview::nextword(qsizetype position, int direction) const
{
    placerec place = placeof(position);
    const QString& text = line(place.line);
    qsizetype c = place.column;
    // Forward, "ab  cd" from column 0 reaches column 4; at a line end or start the move crosses
    // the break instead.
    if (direction > 0) {
        if (c == text.size())
            return nextcharacter(position, 1);
        while (c < text.size() && !isblank(text[c]))
            ++c;
        while (c < text.size() && isblank(text[c]))
            ++c;
    } else {
        if (c == 0)
            return nextcharacter(position, -1);
        while (c > 0 && isblank(text[c - 1]))
            --c;
        while (c > 0 && !isblank(text[c - 1]))
            --c;
    }
    place.column = c;
    return positionof(place);
}

// --- geometry and scrolling

int Tinputview::rowheight() const
{
    // At least one pixel, since visiblerows and positionat divide by it.
    return std::max(1, QFontMetrics(font()).lineSpacing());
}

int Tinputview::visiblerows() const
{
    return std::max(1, (viewport()->height() - 2 * margin) / rowheight());
}

qreal Tinputview::textwidth() const
{
    return std::max<qreal>(1, viewport()->width() - 2 * margin);
}

void Tinputview::updatescrollbars()
{
    qreal widest = 0;
    for (const inputlinerec& line : lines)
        widest = std::max(widest, line.width);
    QScrollBar* across = horizontalScrollBar();
    across->setPageStep(int(textwidth()));
    // The horizontal range lets the widest line plus one pixel for the caret scroll fully into
    // view; it is measured in pixels and capped at INT_MAX.
    across->setRange(
        0, int(std::min<qreal>(INT_MAX, std::max<qreal>(0, std::ceil(widest) + 1 - textwidth()))));
    QScrollBar* down = verticalScrollBar();
    down->setPageStep(visiblerows());
    // Vertical scrolling counts lines: the value is the first line shown.
    down->setRange(0, int(std::max<qsizetype>(0, linecount() - visiblerows())));
}

QRect Tinputview::caretrect() const
{
    const placerec place = placeof(caret);
    const qreal x = xof(lines[std::size_t(place.line)], place.column);
    const int left = margin + int(std::floor(x)) - horizontalScrollBar()->value();
    const int top = margin + int(place.line - verticalScrollBar()->value()) * rowheight();
    return QRect(left, top, 1, rowheight());
}

QRect Tinputview::characterrect(qsizetype position) const
{
    const placerec place = placeof(position);
    const inputlinerec& line = lines[std::size_t(place.line)];
    const qreal x = xof(line, place.column);
    qreal width = 0;
    if (place.column < line.text.size()) {
        qsizetype count = 1;
        width = widths.advance(line.text, place.column, count);
    } else {
        width = QFontMetricsF(drawingfont(font())).horizontalAdvance(QLatin1Char(' '));
    }
    const int left = margin + int(std::floor(x)) - horizontalScrollBar()->value();
    const int top = margin + int(place.line - verticalScrollBar()->value()) * rowheight();
    // At a line's end the rectangle is a space wide; the width covers the fractional start and end
    // and is at least one pixel.
    return QRect(left, top, std::max(1, int(std::ceil(x + width) - std::floor(x))), rowheight());
}

void Tinputview::ensurecaretvisible()
{
    ensurevisible(caret);
}

void Tinputview::ensurevisible(qsizetype position)
{
    const placerec place = placeof(position);
    QScrollBar* down = verticalScrollBar();
    // Scrolls as little as needed: the line becomes the first or the last visible row.
    if (place.line < down->value())
        down->setValue(int(place.line));
    else if (place.line >= down->value() + visiblerows())
        down->setValue(int(place.line - visiblerows() + 1));
    const qreal x = xof(lines[std::size_t(place.line)], place.column);
    QScrollBar* across = horizontalScrollBar();
    // The caret and one pixel after it stay in view: with textwidth 300, value 0 and x 350 the
    // value becomes 51.
    if (x < across->value())
        across->setValue(int(std::floor(x)));
    else if (x + 1 > across->value() + textwidth())
        across->setValue(int(std::ceil(x + 1 - textwidth())));
}

qsizetype Tinputview::positionat(const QPoint& point) const
{
    const qsizetype row = std::clamp<qsizetype>(
        verticalScrollBar()->value() + (point.y() - margin) / rowheight(), 0, linecount() - 1);
    // Division truncates toward zero, so a point in the top margin would read as the first shown
    // row; it reads as the row above instead, so dragging above the text selects upward. With
    // margin 4 and rows of 16, y = 2 gives 0 and then top - 1.
    const qsizetype r = point.y() < margin ? std::max<qsizetype>(0, row - 1) : row;
    const qreal x = point.x() - margin + horizontalScrollBar()->value();
    return positionof({r, columnat(lines[std::size_t(r)], x)});
}

// --- painting and the caret

// What painting a row needs, the same for every row of one repaint.
struct Tinputview::paintrec {
    QPainter& painter;
    const QFontMetricsF& metrics;
    int height;        // of a row
    qsizetype top;     // the first line in view
    int scrolled;      // the x scrolled across
    placerec selfrom;  // the selection
    placerec selto;
    qreal leftx;  // the x of the repainted area's edges, in the lines
    qreal rightx;
};

void Tinputview::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, palette().base());
    const QFont font = drawingfont(this->font());
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const int height = rowheight();
    const qsizetype top = verticalScrollBar()->value();
    const int scrolled = horizontalScrollBar()->value();
    // Only the columns under the painted area are drawn, whatever the line's length.
    const paintrec paint{painter,
                         metrics,
                         height,
                         top,
                         scrolled,
                         placeof(std::min(anchor, caret)),
                         placeof(std::max(anchor, caret)),
                         qreal(area.left() - margin + scrolled),
                         qreal(area.right() + 1 - margin + scrolled)};
    // Only rows crossing the repainted area are drawn, the last capped at the last line.
    const qsizetype first = top + std::max(0, (area.top() - margin) / height);
    const qsizetype last =
        std::min(linecount() - 1, top + std::max(0, area.bottom() - margin) / height);
    for (qsizetype row = first; row <= last; ++row)
        paintrow(paint, row);
    if (!preedit.isEmpty() && hasFocus()) {
        // A composition shows underlined at the caret, over what follows it.
        const QRect at = caretrect();
        const qreal width = metrics.horizontalAdvance(preedit);
        // The composition's background covers the text under it, so it reads over what follows the
        // caret.
        painter.fillRect(QRectF(at.left(), at.top(), width, height), palette().base());
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QPointF(at.left(), at.top() + metrics.ascent()), preedit);
        painter.drawLine(QPointF(at.left(), at.bottom()), QPointF(at.left() + width, at.bottom()));
    }
    if (caretshown())
        paintcaret(painter, caretrect(), area, palette());
}

// The columns of one line under the repainted area: before, in and after the selection.
void Tinputview::paintrow(const paintrec& paint, qsizetype row) const
{
    QPainter& painter = paint.painter;
    const inputlinerec& line = lines[std::size_t(row)];
    const qreal y = margin + qreal(row - paint.top) * paint.height;
    const qreal baseline = y + paint.metrics.ascent();
    qsizetype s = columnat(line, paint.leftx);
    // A character that starts left of the area but reaches into it must be drawn, so the start
    // steps back one character, two units for a pair.
    if (s > 0 && xof(line, s) > paint.leftx)
        s -= s > 1 && line.text[s - 1].isLowSurrogate() && line.text[s - 2].isHighSurrogate() ? 2
                                                                                              : 1;
    const qreal sx = xof(line, s);
    qsizetype e = s;
    qreal ex = sx;
    // The walk stops at the first character past the area's right edge, so painting never reaches
    // beyond it.
    while (e < line.text.size() && ex < paint.rightx) {
        qsizetype count = 1;
        ex += widths.advance(line.text, e, count);
        e += count;
    }
    const placerec& from = paint.selfrom;
    const placerec& to = paint.selto;
    const qsizetype a = row < from.line ? e : row > from.line ? s : std::clamp(from.column, s, e);
    const qsizetype b = row < to.line ? e : row > to.line ? s : std::clamp(to.column, s, e);
    const qreal ax = xof(line, a);
    const qreal bx = xof(line, b);
    const qreal origin = margin - paint.scrolled;
    const QPen text(palette().color(QPalette::Text));
    painter.setPen(text);
    if (a > s)
        painter.drawText(QPointF(origin + sx, baseline), line.text.mid(s, a - s));
    if (b > a) {
        painter.fillRect(QRectF(origin + ax, y, bx - ax, paint.height), palette().highlight());
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(QPointF(origin + ax, baseline), line.text.mid(a, b - a));
        painter.setPen(text);
    }
    if (e > b)
        painter.drawText(QPointF(origin + bx, baseline), line.text.mid(b, e - b));
    // The break after a line shows selected on every selected line but the last, when the line's
    // end is among the drawn columns.
    if (row >= from.line && row < to.line && e == line.text.size())
        paintselectedbreak(painter, origin + ex, y, paint.height, paint.metrics, palette());
}

// The caret shows at once after a move or a change, then blinks with the platform's flash
// time; each blink repaints the caret's rectangle only.
void Tinputview::restartblink()
{
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // A caret hidden mid-blink is repainted at once so a move or change shows it.
    if (!caretvisible)
        viewport()->update(caretrect());
    caretvisible = true;
    // Half the flash time each for on and off; a flash time of 0 or no focus means no blinking.
    if (hasFocus() && flash > 0)
        blink.start(flash / 2, this);
    else
        blink.stop();
}

void Tinputview::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != blink.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // Each tick repaints just the caret's rectangle.
    caretvisible = !caretvisible;
    viewport()->update(caretrect());
}

void Tinputview::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartblink();
    viewport()->update();
}

void Tinputview::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    blink.stop();
    viewport()->update();
}

void Tinputview::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updatescrollbars();
}

void Tinputview::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        widths.setfont(drawingfont(font()));
        // A new font changes every width, so each line is measured from column 0.
        for (inputlinerec& line : lines)
            measure(line, 0);
        updatescrollbars();
        viewport()->update();
    }
}

void Tinputview::scrollContentsBy(int, int)
{
    // Painting reads the scroll values itself, so any scroll repaints the whole viewport instead
    // of moving pixels.
    viewport()->update();
}

// --- keys

// Moves the caret rows lines up or down; Up and Down keep the x the caret had when they
// began.
void Tinputview::torow(qsizetype rows, bool keep)
{
    const placerec place = placeof(caret);
    if (goalx < 0)
        goalx = xof(lines[std::size_t(place.line)], place.column);
    const qsizetype row = std::clamp<qsizetype>(place.line + rows, 0, linecount() - 1);
    // goalx is restored after movecaret so the next vertical move aims at the same x.
    const qreal kept = goalx;
    movecaret(positionof({row, columnat(lines[std::size_t(row)], goalx)}), keep);
    goalx = kept;
}

void Tinputview::moveto(qsizetype position, bool keep)
{
    goalx = -1;
    movecaret(position, keep);
}

// Removes the selection, or without one the text from the caret to other.
void Tinputview::removeto(qsizetype other)
{
    // Without a selection the range from the caret to other becomes the selection; with one, other
    // is ignored and only the selection goes.
    if (!hasselection())
        anchor = other;
    removeselection();
}

// The keys of the standard key sequences, in the order they are tried: each with what it
// does, told whether Shift keeps the anchor.
std::span<const Tinputview::keyrec> Tinputview::keytable()
{
    using K = QKeySequence;
    // clang-format off
    static const keyrec keys[] = {
        {K::SelectAll, K::UnknownKey, [](Tinputview& v, bool) { v.anchor = 0; v.moveto(v.endposition(), true); }},
        {K::Copy, K::UnknownKey, [](Tinputview& v, bool) { if (v.hasselection()) copyselection(v.selectedtext()); }},
        {K::Cut, K::UnknownKey, [](Tinputview& v, bool) { if (v.hasselection()) { copyselection(v.selectedtext()); v.removeselection(); } }},
        {K::Undo, K::UnknownKey, [](Tinputview& v, bool) { v.undo(); }},
        {K::Redo, K::UnknownKey, [](Tinputview& v, bool) { v.redo(); }},
        {K::Paste, K::UnknownKey, [](Tinputview& v, bool) { v.pastefrom(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard)); }},
        {K::MoveToStartOfDocument, K::SelectStartOfDocument, [](Tinputview& v, bool keep) { v.moveto(0, keep); }},
        {K::MoveToEndOfDocument, K::SelectEndOfDocument, [](Tinputview& v, bool keep) { v.moveto(v.endposition(), keep); }},
        {K::MoveToStartOfLine, K::SelectStartOfLine, [](Tinputview& v, bool keep) { v.moveto(v.linestart(v.caretline()), keep); }},
        {K::MoveToEndOfLine, K::SelectEndOfLine, [](Tinputview& v, bool keep) { v.moveto(v.linestart(v.caretline()) + v.line(v.caretline()).size(), keep); }},
        {K::MoveToPreviousWord, K::SelectPreviousWord, [](Tinputview& v, bool keep) { v.moveto(v.nextword(v.caret, -1), keep); }},
        {K::MoveToNextWord, K::SelectNextWord, [](Tinputview& v, bool keep) { v.moveto(v.nextword(v.caret, 1), keep); }},
        {K::MoveToPreviousChar, K::SelectPreviousChar, [](Tinputview& v, bool keep) { v.moveto(!keep && v.hasselection() ? std::min(v.anchor, v.caret) : v.nextcharacter(v.caret, -1), keep); }},
        {K::MoveToNextChar, K::SelectNextChar, [](Tinputview& v, bool keep) { v.moveto(!keep && v.hasselection() ? std::max(v.anchor, v.caret) : v.nextcharacter(v.caret, 1), keep); }},
        {K::MoveToPreviousLine, K::SelectPreviousLine, [](Tinputview& v, bool keep) { v.torow(-1, keep); }},
        {K::MoveToNextLine, K::SelectNextLine, [](Tinputview& v, bool keep) { v.torow(1, keep); }},
        {K::MoveToPreviousPage, K::SelectPreviousPage, [](Tinputview& v, bool keep) { v.torow(-v.visiblerows(), keep); }},
        {K::MoveToNextPage, K::SelectNextPage, [](Tinputview& v, bool keep) { v.torow(v.visiblerows(), keep); }},
        {K::DeleteStartOfWord, K::UnknownKey, [](Tinputview& v, bool) { v.removeto(v.nextword(v.caret, -1)); }},
        {K::DeleteEndOfWord, K::UnknownKey, [](Tinputview& v, bool) { v.removeto(v.nextword(v.caret, 1)); }},
    };
    // clang-format on
    return keys;
}

void Tinputview::keyPressEvent(QKeyEvent* event)
{
    // keypress is emitted for every character-delivering key before any handling, so listeners see
    // it before the text changes.
    if (deliverscharacter(*event)) {
        const QString text = event->text();
        emit keypress(text.isEmpty() ? QChar() : text.front());
    }
    const bool keep = (event->modifiers() & Qt::ShiftModifier) != 0;
    // The first matching entry wins; Shift decides whether the anchor stays, and the Shift
    // sequences of each entry match too.
    for (const keyrec& k : keytable())
        if (event == k.key || (k.withshift != QKeySequence::UnknownKey && event == k.withshift)) {
            k.act(*this, keep);
            event->accept();
            return;
        }
    if (event->key() == Qt::Key_Backspace) {
        // Backspace and Delete remove the selection when there is one, otherwise a whole
        // character, a surrogate pair or a break.
        removeto(nextcharacter(caret, -1));
    } else if (event == QKeySequence::Delete || event->key() == Qt::Key_Delete) {
        removeto(nextcharacter(caret, 1));
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With or without Shift, every break here is a new line.
        typetext(QStringLiteral("\n"));
    } else if (typable(*event)) {
        typetext(event->text(), true);
    } else {
        // Unhandled keys go to the scroll area and are not accepted here.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void Tinputview::pastefrom(const QMimeData* source)
{
    // No data, no text or empty text pastes nothing and emits no signal.
    if (source == nullptr || !source->hasText() || source->text().isEmpty())
        return;
    const QString text = source->text();
    // The pasted text replaces the selection, caret after it.
    emit inserted();
    typetext(text);
}

// --- input methods

void Tinputview::inputMethodEvent(QInputMethodEvent* event)
{
    // A commit is what the keyboard delivers through an input method; a composition still
    // under way changes no text yet.
    for (QChar key : event->commitString())
        emit keypress(key);
    // A replacement without a commit still emits a null keypress, so listeners notice a change.
    if (event->commitString().isEmpty() && event->replacementLength() != 0)
        emit keypress(QChar());
    // The replacement range is counted from the caret's column and clamped to its line; it becomes
    // the selection only when none exists, so typetext replaces it.
    if (event->replacementLength() != 0 && !hasselection()) {
        const placerec place = placeof(caret);
        const qsizetype from = std::clamp<qsizetype>(place.column + event->replacementStart(), 0,
                                                     line(place.line).size());
        const qsizetype to =
            std::clamp<qsizetype>(from + event->replacementLength(), 0, line(place.line).size());
        anchor = positionof({place.line, from});
        caret = positionof({place.line, to});
    }
    // An empty commit with a replacement deletes the replaced range.
    if (!event->commitString().isEmpty() || event->replacementLength() != 0)
        typetext(event->commitString());
    // The composition is only painted; it never enters the lines until committed.
    preedit = event->preeditString();
    viewport()->update();
    event->accept();
}

QVariant Tinputview::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const placerec place = placeof(caret);
    const QString& text = line(place.line);
    // An input method sees the caret's line near the caret only, never megabytes of it.
    const qsizetype from = std::max<qsizetype>(0, place.column - surrounding);
    const qsizetype to = std::min<qsizetype>(text.size(), place.column + surrounding);
    // All positions are counted from the window's start: a caret at column 2000 gives from 1488
    // and a cursor position of 512.
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return QRectF(caretrect().translated(viewport()->pos()));
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return int(place.column - from);
    case Qt::ImAnchorPosition: {
        const placerec a = placeof(anchor);
        // An anchor on another line reads as the start or the end of the caret's line, then is
        // clamped into the window.
        const qsizetype column = a.line == place.line  ? a.column
                                 : a.line < place.line ? 0
                                                       : text.size();
        return int(std::clamp(column, from, to) - from);
    }
    case Qt::ImSurroundingText:
        return text.mid(from, to - from);
    case Qt::ImCurrentSelection: {
        const qsizetype a = std::min(anchor, caret);
        // The selection reported is at most 512 characters from its start.
        return textbetween(a, std::min(std::max(anchor, caret), a + surrounding), u"\n");
    }
    case Qt::ImAbsolutePosition:
        // The absolute position is capped at INT_MAX to fit the int the query returns.
        return int(std::min<qsizetype>(caret, INT_MAX));
    case Qt::ImHints:
        return int(inputMethodHints());
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// --- mouse and drops

void Tinputview::mousePressEvent(QMouseEvent* event)
{
    const caretmoverec move = pressmove(*event);
    if (!move.moves)
        return;
    // A click ends any run of vertical moves.
    goalx = -1;
    movecaret(positionat(event->position().toPoint()), move.keepanchor);
}

void Tinputview::mouseMoveEvent(QMouseEvent* event)
{
    if (dragmove(*event).moves)
        movecaret(positionat(event->position().toPoint()), true);
}

void Tinputview::mouseReleaseEvent(QMouseEvent* event)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Where the platform has a selection clipboard, a left release with a selection copies it
    // there, and a middle click pastes that clipboard at the pointer.
    if (event->button() == Qt::LeftButton && hasselection() && clipboard->supportsSelection()) {
        // What the mouse selected is the X selection, for a middle click elsewhere.
        copyselection(selectedtext(), QClipboard::Selection);
    } else if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        const QMimeData* source = clipboard->mimeData(QClipboard::Selection);
        if (source != nullptr && source->hasText() && !source->text().isEmpty()) {
            movecaret(positionat(event->position().toPoint()), false);
            pastefrom(source);
        }
    }
}

void Tinputview::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The word under the pointer.
    const placerec place = placeof(positionat(event->position().toPoint()));
    // Selects on that line the range wordaround returns, anchor at its start and caret at its end.
    const auto [a, b] = wordaround(line(place.line), place.column);
    anchor = positionof({place.line, a});
    movecaret(positionof({place.line, b}), true);
}

void Tinputview::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags carrying text are accepted.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void Tinputview::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void Tinputview::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasText())
        return;
    // The drop point becomes the caret, the text goes in there, and the editor takes the focus.
    movecaret(positionat(event->position().toPoint()), false);
    pastefrom(event->mimeData());
    setFocus();
    event->acceptProposedAction();
}
