/*
 * A read-only text view on a scroll area that keeps its text as lines, wraps each into rows at the
 * viewport's width, paints rows with a selection and coloured marks, and moves a caret by mouse
 * and keys. Each line records its start position and first row counted from the first line ever
 * added; removedchars and removedrows are taken off both, so dropping the first line shifts no
 * other line's record. Widths are measured per UTF-16 unit and cached in a widthtablerec, which
 * the wrapping, caret geometry and painting all share, so they agree on every x. Each change to
 * text, caret or selection is announced to accessibility.
 */
#include "ui/textview.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "ui/viewcaret.h"

namespace {

// Followed by paintrow for a line that has no overmarks, so both lists it walks are real ranges;
// it lives as long as the program, so iterators into it stay valid.
const std::vector<markrangerec> nomarks;

// Taken off both sides in textwidth and visiblerows, and added before the first row and column
// when painting and when turning points into rows and positions.
constexpr int margin = 4;  // blank pixels around the text, as Qt's editors keep

}  // namespace

// With kerning off and shaping not preferred, a row's width is meant to be the sum of its
// characters' separate advances, which is what the width tables cache and what paintrow uses to
// place each piece.
QFont drawingfont(QFont font)
{
    font.setKerning(false);
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

// Keeps the tables when the font is unchanged; otherwise both are reset to one entry per UTF-16
// unit, filled lazily by advance.
void widthtablerec::setfont(const QFont& font)
{
    if (!widths.empty() && font == measured)
        return;
    measured = font;
    // -1 marks a unit not measured yet; sixtyfourths stays -1 also for units whose width is not a
    // whole number of 64ths.
    widths.assign(0x10000, -1.0);
    sixtyfourths.assign(0x10000, -1);
}

// count := the units the character at i takes, 2 for a surrogate pair and otherwise 1. Pairs are
// measured each time and not cached; single units are measured once per font and cached.
qreal widthtablerec::advance(const QString& text, qsizetype i, qsizetype& count)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        count = 2;
        return QFontMetricsF(measured).horizontalAdvance(text.mid(i, 2));
    }
    count = 1;
    // A lone surrogate is cached here too, by its unit, but never gets a 64ths entry.
    qreal& width = widths[c.unicode()];
    if (width < 0) {
        width = QFontMetricsF(measured).horizontalAdvance(c);
        const qreal scaled = width * 64;
        // Only exact, non-negative 64ths below 2^24 go into the table fitrun reads: an advance of
        // 7.25 px is 464 64ths and is stored, while 7.3 px is 467.2 and stays -1, so fitrun stops
        // at it and the general loop measures it.
        if (!c.isSurrogate() && scaled == std::floor(scaled) && scaled >= 0 && scaled < 1 << 24)
            sixtyfourths[c.unicode()] = std::int32_t(scaled);
    }
    return width;
}

// Strong focus lets the view take the keys that move the caret.
Ttextview::Ttextview(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // No automatic fill: paintEvent fills the exposed area itself.
    viewport()->setAutoFillBackground(false);
    widths.setfont(drawingfont(font()));
    // The scroll bar's value counts rows, so a single step scrolls one row.
    verticalScrollBar()->setSingleStep(1);
    installviewaccess();
}

// At least 1, so visiblerows, lineat and positionat never divide by zero.
int Ttextview::rowheight() const
{
    return std::max(1, QFontMetrics(font()).lineSpacing());
}

qreal Ttextview::textwidth() const
{
    return std::max<qreal>(1, viewport()->width() - 2 * margin);
}

// Whole rows only: a viewport 100 px high with rows of 15 px gives (100 - 8) / 15 = 6.
int Ttextview::visiblerows() const
{
    return std::max(1, (viewport()->height() - 2 * margin) / rowheight());
}

// The last line's absolute first row plus its rows, less the rows of lines removed from the front.
qsizetype Ttextview::totalrows() const
{
    if (lines.empty())
        return 0;
    return lines.back().firstrow + lines.back().rows() - removedrows;
}

namespace {

// Goes on from i along units over the characters that are plainly part of the row at hand,
// adding their advances to x: measured before, neither a blank nor half of a surrogate pair,
// and fitting within width. Returns where it stopped, n at the end. The loop that takes most
// characters of a long line: it adds whole 64ths of a pixel (the unit Qt measures
// advances in), exactly the sums that adding the advances themselves gives.
qsizetype fitrun(const char16_t* units, qsizetype n, qsizetype i, const std::int32_t* known,
                 qreal width, qreal& x)
{
    // x must be a whole number of 64ths, and width in 64ths at most 2^52, so that the integer sums
    // below convert to and from qreal exactly.
    const qreal scaled = x * 64;
    if (scaled != std::floor(scaled) || width * 64 > qreal(std::int64_t(1) << 52))
        return i;  // not in 64ths: left to the general loop
    std::int64_t at = std::int64_t(scaled);
    // A character fits when at + w <= limit, the same test as x + w <= width when both are in
    // 64ths: a width of 100.5 px gives 6432, and 99 px plus a 1.5 px character is 6336 + 96 =
    // 6432, which fits.
    const auto limit = std::int64_t(std::floor(width * 64));
    for (; i < n; ++i) {
        const char16_t c = units[i];
        // Blanks stop the run so that the general loop can record where the row's last blank ends.
        if (c == u' ')
            break;
        const std::int32_t w = known[c];  // negative for surrogates and the unmeasured
        // A character that does not fit also stops it: the general loop decides where the row
        // breaks.
        if (w < 0 || at + w > limit)
            break;
        at += w;
    }
    x = qreal(at) / 64;
    return i;
}

}  // namespace

// The rows of a line: a row ends after its last blank when the word that follows would fit
// on a row of its own, otherwise after the last character that fits; blanks may hang past
// the width. Each character is measured once, and the few after a blank at most once more,
// so a line of any shape costs time linear in its length.
std::vector<qsizetype> Ttextview::wrap(const QString& text, qreal width)
{
    // The column where each row after the first begins, in increasing order; a line with no breaks
    // is one row.
    std::vector<qsizetype> breaks;
    const qsizetype n = text.size();
    qsizetype rowstart = 0;
    qsizetype afterblank = -1;  // just after the row's last blank; -1: none
    qreal x = 0;
    qsizetype i = 0;
    // QChar holds one UTF-16 unit, so the text can be read as char16_t to index the 64ths table.
    const auto* const units = reinterpret_cast<const char16_t*>(text.constData());
    const std::int32_t* const known = widths.known();
    while (i < n) {
        i = fitrun(units, n, i, known, width, x);
        if (i == n)
            break;
        qsizetype count = 1;
        const qreal w = widths.advance(text, i, count);
        // A blank is always taken, even past the width: blanks hang at the end of the row.
        if (isblank(text[i])) {
            x += w;
            i += count;
            afterblank = i;
            continue;
        }
        // A character on a row that is still empty is taken even when wider than the row, so each
        // row holds at least one character and the loop always moves on.
        if (x + w <= width || i == rowstart) {
            x += w;
            i += count;
            continue;
        }
        // By default the row ends just before the character that does not fit.
        qsizetype cut = i;
        if (afterblank > rowstart) {
            // Does the word from afterblank fit on a row of its own?
            qreal word = 0;
            qsizetype j = afterblank;
            // Measuring stops as soon as the word is wider than the row, so these characters are
            // measured at most once more. With 10 px characters, a width of 50 and "aaa bbb", the
            // second b does not fit at x = 50, the word "bbb" measures 30 and the row breaks at
            // column 4.
            while (j < n && !isblank(text[j]) && word <= width) {
                qsizetype c = 1;
                word += widths.advance(text, j, c);
                j += c;
            }
            // A word too long for any row is cut where the width runs out instead: with "aaa
            // bbbbbb" the cut is at column 5.
            if (word <= width)
                cut = afterblank;
        }
        breaks.push_back(cut);
        rowstart = cut;
        afterblank = -1;
        x = 0;
        // x := the width of what the cut carries onto the new row; character i has not been added,
        // so the next pass tries it again on that row.
        for (qsizetype j = cut; j < i;) {
            qsizetype c = 1;
            x += widths.advance(text, j, c);
            j += c;
        }
    }
    return breaks;
}

// Row numbers are recounted from zero, so removedrows must become zero with them; the starts of
// the lines and removedchars are unchanged.
void Ttextview::rewrapall()
{
    wrapwidth = textwidth();
    removedrows = 0;
    qsizetype row = 0;
    for (viewlinerec& line : lines) {
        line.breaks = wrap(line.text, wrapwidth);
        line.firstrow = row;
        row += line.rows();
    }
    updatescrollbar();
}

// The rows of a line about to be added. A line that brings the vertical scroll bar is
// wrapped at the width that will be left beside the bar, and so, again, are the lines before
// it (in before; they fit in the view without the bar, so they are a few rows): the bar's
// coming then lays nothing out again, however long the line. before.rows := the rows of the
// lines before it at the width chosen.
std::vector<qsizetype> Ttextview::wrapadded(const QString& line, rewraprec& before)
{
    // By default nothing is rewrapped: commitrewrap then sees the width unchanged.
    before.width = wrapwidth;
    before.rows = totalrows();
    QScrollBar* bar = verticalScrollBar();
    const qreal besidebar = textwidth() - bar->sizeHint().width();
    // Nothing to foresee when the bar shows, cannot show, or is due already.
    if (!isVisible() || bar->isVisible() || verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded ||
        besidebar < 1 || wrapwidth == besidebar)
        return wrap(line, wrapwidth);
    std::vector<qsizetype> breaks = wrap(line, besidebar);
    qsizetype rows = 0;
    std::vector<std::vector<qsizetype>> rewrapped;
    rewrapped.reserve(lines.size());
    for (const viewlinerec& held : lines) {
        rewrapped.push_back(wrap(held.text, besidebar));
        // A line has one row more than it has breaks.
        rows += qsizetype(rewrapped.back().size()) + 1;
    }
    // Wrapping narrower never gives fewer rows, so when all fits beside the bar it fits at the
    // full width as well and no bar will come.
    if (rows + qsizetype(breaks.size()) + 1 <= visiblerows())
        return wrap(line, wrapwidth);  // no bar comes: all stays at the view's width
    // The lines themselves are not touched here: commitrewrap swaps the new breaks in, so an
    // allocation that fails leaves the view as it was.
    before.width = besidebar;
    before.rows = rows;
    before.breaks = std::move(rewrapped);
    return breaks;
}

// Puts into effect what wrapadded chose for the lines before the one added last.
void Ttextview::commitrewrap(rewraprec& before) noexcept
{
    // Width unchanged: wrapadded rewrapped nothing.
    if (before.width == wrapwidth)
        return;
    wrapwidth = before.width;
    // First rows are absolute, so numbering starts at the rows removed from the front;
    // before.breaks holds one entry per line that was there before the new line was added.
    qsizetype row = removedrows;
    for (std::size_t i = 0; i < before.breaks.size(); ++i) {
        lines[i].breaks.swap(before.breaks[i]);
        lines[i].firstrow = row;
        row += lines[i].rows();
    }
}

// The range runs to the first row of the last page, capped at INT_MAX for the scroll bar: 20 rows
// with 6 in view give 0 to 14.
void Ttextview::updatescrollbar()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(visiblerows());
    bar->setRange(
        0, int(std::min<qsizetype>(INT_MAX, std::max<qsizetype>(0, totalrows() - visiblerows()))));
}

void Ttextview::appendline(QString line, std::vector<markrangerec> marks)
{
    // Everything that may fail is done before the view changes.
    viewlinerec added;
    added.marks = std::move(marks);
    // When no width has been taken yet.
    if (wrapwidth <= 0)
        wrapwidth = textwidth();
    rewraprec before;
    added.breaks = wrapadded(line, before);
    added.text = std::move(line);
    if (!lines.empty()) {
        // Starts are absolute and leave one position for the break between lines: after a line
        // "ab" starting at 0, the next starts at 3.
        added.start = lines.back().start + lines.back().text.size() + 1;
        // before.rows counts the earlier lines at the width chosen for the new one, so its first
        // row agrees with the rows commitrewrap is about to lay out.
        added.firstrow = removedrows + before.rows;
    } else {
        added.start = removedchars;
        added.firstrow = removedrows;
    }
    const bool first = lines.empty();
    lines.push_back(std::move(added));
    // After the push, so the swap in commitrewrap fills the lines that were there before.
    commitrewrap(before);
    updatescrollbar();
    viewport()->update();
    // The line comes after the break that ends the line before it.
    const QString& text = lines.back().text;
    const QString news = toldtext(text.size() + (first ? 0 : 1),
                                  [&] { return first ? text : QLatin1Char('\n') + text; });
    // Announced as an insertion at the end of the line before, where its break goes: after "ab" at
    // 0, "cd" is announced as "\ncd" inserted at 2.
    announcechange(this, linestart(linecount() - 1) - (first ? 0 : 1), QString(), news);
}

// An index out of range is ignored.
void Ttextview::setmarks(qsizetype i, std::vector<markrangerec> marks)
{
    if (i < 0 || i >= linecount())
        return;
    lines[std::size_t(i)].marks = std::move(marks);
    updateline(i);
}

// Overmarks sit on one line at a time and are drawn over that line's own marks.
void Ttextview::setovermarks(qsizetype i, std::vector<markrangerec> marks)
{
    if (i < 0 || i >= linecount())
        return;
    // The line that had them, found by its start: the lines are in the order of their starts.
    auto had = std::lower_bound(
        lines.begin(), lines.end(), overstart,
        [](const viewlinerec& line, qsizetype start) { return line.start < start; });
    if (had != lines.end() && had->start == overstart)
        updateline(qsizetype(had - lines.begin()));
    overmarks = std::move(marks);
    overstart = lines[std::size_t(i)].start;
    updateline(i);
}

// Repaints the rows of line i that are in sight.
void Ttextview::updateline(qsizetype i)
{
    // Rows relative to the top of the view; one row more than visiblerows counts, for the row
    // partly shown at the bottom.
    const viewlinerec& line = lines[std::size_t(i)];
    const qsizetype first = line.firstrow - removedrows - verticalScrollBar()->value();
    const qsizetype end = first + line.rows();
    const qsizetype shown = visiblerows() + 1;
    // Nothing of the line is in sight.
    if (end <= 0 || first > shown)
        return;
    const int height = rowheight();
    const int top = margin + int(std::max<qsizetype>(first, 0)) * height;
    const int bottom = margin + int(std::min(end, shown)) * height;
    viewport()->update(QRect(0, top, viewport()->width(), bottom - top));
}

// merged holds one format for each set of looks, bit i standing for looks[i]; up to 8 looks give
// 256 entries, entry 0 plain. Set 5, bits 0 and 2, is looks[0] with looks[2] merged over it, so
// the later look wins a property both set.
void Ttextview::setmarklooks(const std::vector<QTextCharFormat>& looks)
{
    const std::size_t n = std::min<std::size_t>(looks.size(), 8);
    merged.assign(std::size_t(1) << n, QTextCharFormat());
    for (std::size_t set = 1; set < merged.size(); ++set)
        for (std::size_t i = 0; i < n; ++i)
            if ((set >> i & 1) != 0)
                merged[set].merge(looks[i]);
    viewport()->update();
}

// The marks of a list must be in order and must not overlap: the binary search finds the first
// mark ending after column, which holds the column only when it starts at or before it. The looks
// of the line's own mark and of the overmark are OR-ed together.
unsigned Ttextview::looksat(const viewlinerec& line, qsizetype column) const
{
    unsigned looks = 0;
    auto add = [&](const std::vector<markrangerec>& marks) {
        auto mark =
            std::lower_bound(marks.begin(), marks.end(), column,
                             [](const markrangerec& m, qsizetype at) { return m.to <= at; });
        if (mark != marks.end() && mark->from <= column)
            looks |= mark->looks;
    };
    add(line.marks);
    if (line.start == overstart)
        add(overmarks);
    return looks;
}

QTextCharFormat Ttextview::formatat(qsizetype i, qsizetype column) const
{
    if (i < 0 || i >= linecount())
        return QTextCharFormat();
    const unsigned looks = looksat(lines[std::size_t(i)], column);
    // A set of looks beyond the table, from a bit above the looks given to setmarklooks, shows
    // plain.
    return looks < merged.size() ? merged[looks] : QTextCharFormat();
}

void Ttextview::setnote(qsizetype i, QString note)
{
    if (i < 0 || i >= linecount())
        return;
    // The caret's line may be the one whose note changed.
    lines[std::size_t(i)].note = std::move(note);
    describecaretline();
}

// The accessible description follows the caret's line, so that a screen reader that reads
// the line under the caret can read what it means.
void Ttextview::describecaretline()
{
    // With no lines the description is empty.
    const QString& note = lines.empty() ? QString() : lines[std::size_t(placeofposition(caret).line)].note;
    if (note != accessibleDescription())
        setAccessibleDescription(note);
}

qsizetype Ttextview::lineat(const QPoint& point) const
{
    // -1 above the top margin or below the last row.
    if (lines.empty() || point.y() < margin)
        return -1;
    const qsizetype row = verticalScrollBar()->value() + (point.y() - margin) / rowheight();
    if (row >= totalrows())
        return -1;
    return placeofrow(row).line;
}

// A tooltip over a line with a note shows the note; elsewhere none.
bool Ttextview::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const qsizetype i = lineat(help->pos());
        if (i >= 0 && !lines[std::size_t(i)].note.isEmpty())
            QToolTip::showText(help->globalPos(), lines[std::size_t(i)].note, viewport());
        else
            QToolTip::hideText();
        // Accepted and handled here, so Qt shows no tooltip of its own.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void Ttextview::removefirstline()
{
    if (lines.empty())
        return;
    // The line and the break after it: the positions of the next line shift by this much, even
    // when the only line goes and the next one added starts at removedchars.
    const qsizetype length = lines.front().text.size() + 1;
    const qsizetype rows = lines.front().rows();
    // The line and the break after it; the only line has none.
    const QString removed = toldtext(length, [this] {
        return lines.size() > 1 ? lines.front().text + QLatin1Char('\n') : lines.front().text;
    });
    lines.pop_front();
    removedchars += length;
    removedrows += rows;
    // Caret and anchor move with the text they were in and stop at 0 when they were in the removed
    // line: a caret at 4 inside "cd", after "ab" is removed, goes to 1.
    anchor = std::max<qsizetype>(0, anchor - length);
    caret = std::max<qsizetype>(0, caret - length);
    QScrollBar* bar = verticalScrollBar();
    // Taken before the range shrinks, so that the same rows stay in view instead of the value the
    // shrinking range would clamp to.
    const int value = int(std::max<qsizetype>(0, bar->value() - rows));
    updatescrollbar();
    bar->setValue(value);
    viewport()->update();
    announcechange(this, 0, removed, QString());
    announcecaret(this, told, anchor, caret);
    describecaretline();
}

void Ttextview::clear()
{
    // Every counter starts over with the text: positions and rows again count from zero.
    const QString removed = toldtext(length(), [this] { return toPlainText(); });
    lines.clear();
    overmarks.clear();
    overstart = -1;
    removedchars = 0;
    removedrows = 0;
    anchor = caret = 0;
    goalx = -1;
    updatescrollbar();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    announcechange(this, 0, removed, QString());
    announcecaret(this, told, anchor, caret);
    describecaretline();
}

// Lines joined by one '\n' each, the single position each break takes.
QString Ttextview::toPlainText() const
{
    QString text;
    for (const viewlinerec& line : lines) {
        if (&line != &lines.front())
            text += QLatin1Char('\n');
        text += line.text;
    }
    return text;
}

// Turns a line's absolute start into a position in the text held now.
qsizetype Ttextview::linestart(qsizetype line) const
{
    return lines[std::size_t(line)].start - removedchars;
}

qsizetype Ttextview::length() const
{
    return lines.empty() ? 0 : linestart(linecount() - 1) + lines.back().text.size();
}

QString Ttextview::textrange(qsizetype from, qsizetype to) const
{
    return from < to ? textbetween(from, to, u"\n") : QString();
}

// A position at a break is in the line before it; no lines give {0, 0}.
std::pair<qsizetype, qsizetype> Ttextview::linerange(qsizetype position) const
{
    if (lines.empty())
        return {0, 0};
    const qsizetype line = placeofposition(position).line;
    const qsizetype start = linestart(line);
    return {start, start + lines[std::size_t(line)].text.size()};
}

std::pair<qsizetype, qsizetype> Ttextview::rowrange(qsizetype position) const
{
    if (lines.empty())
        return {0, 0};
    const placerec place = placeofposition(position);
    const viewlinerec& line = lines[std::size_t(place.line)];
    const qsizetype start = linestart(place.line);
    return {start + linerowstart(line, place.row), start + linerowend(line, place.row)};
}

// Expects lines not empty. The line held is the one before the first line that starts after the
// row; the row is clamped into that line, so a row past the end maps to the last row of the last
// line.
Ttextview::placerec Ttextview::placeofrow(qsizetype row) const
{
    const qsizetype absolute = row + removedrows;
    auto it =
        std::upper_bound(lines.begin(), lines.end(), absolute,
                         [](qsizetype r, const viewlinerec& line) { return r < line.firstrow; });
    placerec place;
    place.line = std::max<qsizetype>(0, (it - lines.begin()) - 1);
    const viewlinerec& line = lines[std::size_t(place.line)];
    place.row = std::clamp<qsizetype>(absolute - line.firstrow, 0, line.rows() - 1);
    return place;
}

// Expects lines not empty. The row is the number of breaks at or before the column, so a position
// at a break is the first of the next row: with breaks {4}, column 4 is on row 1.
Ttextview::placerec Ttextview::placeofposition(qsizetype position) const
{
    const qsizetype absolute = position + removedchars;
    auto it = std::upper_bound(lines.begin(), lines.end(), absolute,
                               [](qsizetype p, const viewlinerec& line) { return p < line.start; });
    placerec place;
    place.line = std::max<qsizetype>(0, (it - lines.begin()) - 1);
    const viewlinerec& line = lines[std::size_t(place.line)];
    const qsizetype column = absolute - line.start;
    place.row =
        std::upper_bound(line.breaks.begin(), line.breaks.end(), column) - line.breaks.begin();
    return place;
}

qsizetype Ttextview::linerowstart(const viewlinerec& line, qsizetype row) const
{
    return row == 0 ? 0 : line.breaks[std::size_t(row - 1)];
}

qsizetype Ttextview::linerowend(const viewlinerec& line, qsizetype row) const
{
    return row + 1 < line.rows() ? line.breaks[std::size_t(row)] : line.text.size();
}

// Sums the same advances that wrap sums, so caret x and painted text agree.
qreal Ttextview::xincolumns(const QString& text, qsizetype from, qsizetype to) const
{
    qreal x = 0;
    for (qsizetype i = from; i < to;) {
        qsizetype count = 1;
        x += widths.advance(text, i, count);
        i += count;
    }
    return x;
}

// A 1 px wide box at the position's x; with no lines it sits at the margin, where the caret of an
// empty view is drawn.
QRect Ttextview::positionrect(qsizetype position) const
{
    if (lines.empty())
        return QRect(margin, margin, 1, rowheight());
    const placerec place = placeofposition(position);
    const viewlinerec& line = lines[std::size_t(place.line)];
    // A position past the line's end is drawn at its end.
    const qsizetype column = std::min(position - linestart(place.line), line.text.size());
    const qreal x = xincolumns(line.text, linerowstart(line, place.row), column);
    const qsizetype row = line.firstrow - removedrows + place.row;
    const int y = margin + int(row - verticalScrollBar()->value()) * rowheight();
    return QRect(margin + int(std::floor(x)), y, 1, rowheight());
}

QRect Ttextview::characterrect(qsizetype position) const
{
    QRect box = positionrect(position);
    if (lines.empty())
        return box;
    const placerec place = placeofposition(position);
    const viewlinerec& line = lines[std::size_t(place.line)];
    const qsizetype column = position - linestart(place.line);
    qreal width = 0;
    if (column >= 0 && column < line.text.size()) {
        qsizetype count = 1;
        width = widths.advance(line.text, column, count);
    } else {
        // Past the text or at a line's end there is no character: the width of a blank is used
        // instead.
        width = QFontMetricsF(drawingfont(font())).horizontalAdvance(QLatin1Char(' '));
    }
    box.setWidth(std::max(1, int(std::ceil(width))));
    return box;
}

void Ttextview::scrolltoend()
{
    updatescrollbar();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void Ttextview::setselection(qsizetype newanchor, qsizetype position)
{
    const qsizetype end = lines.empty() ? 0 : linestart(linecount() - 1) + lines.back().text.size();
    // Both ends are clamped into 0 to the length of the text.
    anchor = std::clamp<qsizetype>(newanchor, 0, end);
    caret = std::clamp<qsizetype>(position, 0, end);
    // Up and Down start again from the caret's new x.
    goalx = -1;
    viewport()->update();
    announcecaret(this, told, anchor, caret);
    describecaretline();
}

QString Ttextview::selectedtext() const
{
    // CR LF per line break, the form copyselection is handed.
    return textbetween(anchor, caret, u"\r\n");
}

// The text between two positions, with linebreak for each line break it takes in.
QString Ttextview::textbetween(qsizetype a, qsizetype b, QStringView linebreak) const
{
    QString text;
    if (lines.empty() || a == b)
        return text;
    // Clamped into the text, in either order. Lines "ab" and "cd" at 0 and 3, with a = 1 and b =
    // 4, give "b", a break, then "c".
    const qsizetype from = std::max<qsizetype>(0, std::min(a, b));
    const qsizetype to = std::min(std::max(a, b), length());
    qsizetype line = placeofposition(from).line;
    for (; line < linecount(); ++line) {
        const qsizetype start = linestart(line);
        if (start >= to)
            break;
        const QString& t = lines[std::size_t(line)].text;
        const qsizetype s = std::max<qsizetype>(from - start, 0);
        const qsizetype e = std::min<qsizetype>(to - start, t.size());
        if (e > s)
            text += QStringView(t).mid(s, e - s);
        // A break when the range goes past this line's end and that end lies in the range.
        if (to > start + t.size() && start + t.size() >= from)
            text += linebreak;
    }
    return text;
}

// What painting a row needs, the same for every row of one repaint.
struct Ttextview::paintrec {
    QPainter& painter;
    const QFontMetricsF& metrics;
    int height;         // of a row
    qsizetype top;      // the first row in view
    qsizetype selfrom;  // the selection
    qsizetype selto;
};

void Ttextview::paintEvent(QPaintEvent* event)
{
    // The whole exposed area is filled, since the viewport does not fill itself.
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, palette().base());
    // An empty view with focus still goes on, to draw its caret.
    if (lines.empty() && !hasFocus())
        return;
    const QFont font = drawingfont(this->font());
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const paintrec paint{painter,
                         metrics,
                         rowheight(),
                         verticalScrollBar()->value(),
                         std::min(anchor, caret),
                         std::max(anchor, caret)};
    // Only the rows that meet the exposed area, and none past the last row.
    const qsizetype first = paint.top + std::max(0, (area.top() - margin) / paint.height);
    const qsizetype last =
        std::min(totalrows() - 1, paint.top + (area.bottom() - margin) / paint.height);
    // No rows to paint: the place is left unused.
    placerec place = first <= last ? placeofrow(first) : placerec{};
    for (qsizetype row = first; row <= last; ++row) {
        paintrow(paint, place, row);
        // Rows are followed along the lines instead of searched for each time.
        if (++place.row == lines[std::size_t(place.line)].rows()) {
            place.row = 0;
            ++place.line;
        }
    }
    if (hasFocus())
        paintcaret(painter, positionrect(caret), area, palette());
}

// The row cut at the selection's ends and at its marks' ends, each piece at its own x in its
// own look.
void Ttextview::paintrow(const paintrec& paint, placerec place, qsizetype row) const
{
    const viewlinerec& line = lines[std::size_t(place.line)];
    const qsizetype start = linestart(place.line);
    const qsizetype s = linerowstart(line, place.row);
    const qsizetype e = linerowend(line, place.row);
    const qreal y = margin + qreal(row - paint.top) * paint.height;
    // The selection clamped into this row's columns.
    const qsizetype a = std::clamp(paint.selfrom - start, s, e);
    const qsizetype b = std::clamp(paint.selto - start, s, e);
    // Two lists of marks are followed: the line's own and those drawn over it.
    struct followrec {
        std::vector<markrangerec>::const_iterator at, end;
    };
    auto follow = [&](const std::vector<markrangerec>& marks) {
        return followrec{
            std::lower_bound(marks.begin(), marks.end(), s,
                             [](const markrangerec& m, qsizetype at) { return m.to <= at; }),
            marks.end()};
    };
    // Each list starts at the first of its marks that ends after the row starts.
    followrec lists[2] = {follow(line.marks),
                          follow(line.start == overstart ? overmarks : nomarks)};
    qreal x = margin;
    // Each piece ends at the nearest of: the row's end, a mark's start or end in either list, an
    // end of the selection. With a row of 0 to 10, a mark on [3, 6) and the selection 5 to 8, the
    // pieces are [0, 3) plain, [3, 5) marked, [5, 6) and [6, 8) selected, [8, 10) plain.
    for (qsizetype p = s; p < e;) {
        qsizetype q = e;
        unsigned looks = 0;
        for (followrec& list : lists) {
            // Marks that end at or before p are behind.
            while (list.at != list.end && list.at->to <= p)
                ++list.at;
            if (list.at == list.end)
                continue;
            const bool in = list.at->from <= p;
            // Inside a mark the piece ends where it ends; before one, where it starts.
            q = std::min(q, in ? list.at->to : list.at->from);
            if (in)
                looks |= list.at->looks;
        }
        if (p < a)
            q = std::min(q, a);
        else if (p < b)
            q = std::min(q, b);
        const qreal w = xincolumns(line.text, p, q);
        paintpiece(paint, line.text.mid(p, q - p), QRectF(x, y, w, paint.height), looks,
                   p >= a && p < b);
        x += w;
        p = q;
    }
    const bool lastrow = place.row + 1 == line.rows();
    // The selection takes in the break after the line, so it is shown past the line's last row.
    if (lastrow && paint.selfrom <= start + e && paint.selto > start + e)
        paintselectedbreak(paint.painter, x, y, paint.height, paint.metrics, palette());
}

// One piece of a row in box: selected, in the looks of its marks, or plain.
void Ttextview::paintpiece(const paintrec& paint, const QString& piece, const QRectF& box,
                           unsigned looks, bool selected) const
{
    QPainter& painter = paint.painter;
    const QPointF at(box.x(), box.y() + paint.metrics.ascent());
    // The selection is drawn over the looks of any marks.
    if (selected) {
        painter.fillRect(box, palette().highlight());
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(at, piece);
        return;
    }
    // No looks, or a set beyond the table, shows plain.
    if (looks == 0 || looks >= merged.size()) {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(at, piece);
        return;
    }
    const QTextCharFormat& look = merged[looks];
    if (look.hasProperty(QTextFormat::BackgroundBrush))
        painter.fillRect(box, look.background());
    const QColor colour = look.hasProperty(QTextFormat::ForegroundBrush)
                              ? look.foreground().color()
                              : palette().color(QPalette::Text);
    painter.setPen(colour);
    painter.drawText(at, piece);
    if (look.underlineStyle() == QTextCharFormat::NoUnderline)
        return;
    QPen underline(look.underlineColor().isValid() ? look.underlineColor() : colour);
    underline.setWidthF(std::max<qreal>(1, paint.metrics.lineWidth()));
    // Dashes and dots are kept; any other underline style is drawn solid.
    if (look.underlineStyle() == QTextCharFormat::DashUnderline)
        underline.setStyle(Qt::DashLine);
    else if (look.underlineStyle() == QTextCharFormat::DotLine)
        underline.setStyle(Qt::DotLine);
    painter.setPen(underline);
    // At least 1 px below the baseline.
    const qreal under = at.y() + std::max<qreal>(1, paint.metrics.underlinePos());
    painter.drawLine(QPointF(box.x(), under), QPointF(box.x() + box.width(), under));
}

void Ttextview::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Taken before relaying, so a view that followed the end keeps following it.
    const bool atend = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    // Only a change of width rewraps; a change of height only changes the pages.
    if (textwidth() != wrapwidth)
        rewrapall();
    else
        updatescrollbar();
    if (atend)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void Ttextview::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // New widths: the tables are cleared and every line is rewrapped.
        widths.setfont(drawingfont(font()));
        rewrapall();
        viewport()->update();
    }
}

void Ttextview::scrollContentsBy(int, int)
{
    // Painting reads the scroll bar's value, so a scroll repaints the whole viewport.
    viewport()->update();
}

// Scrolls as little as it takes: up to the row when it is above the view, or until it is the last
// row in view when it is below.
void Ttextview::ensurevisible(qsizetype position)
{
    if (lines.empty())
        return;
    const placerec place = placeofposition(position);
    const qsizetype row = lines[std::size_t(place.line)].firstrow - removedrows + place.row;
    QScrollBar* bar = verticalScrollBar();
    if (row < bar->value())
        bar->setValue(int(row));
    else if (row >= bar->value() + visiblerows())
        bar->setValue(int(row - visiblerows() + 1));
}

void Ttextview::movecaret(qsizetype position, bool keepanchor)
{
    const qsizetype end = lines.empty() ? 0 : linestart(linecount() - 1) + lines.back().text.size();
    // Clamped into the text; the anchor follows unless keepanchor.
    caret = std::clamp<qsizetype>(position, 0, end);
    if (!keepanchor)
        anchor = caret;
    ensurevisible(caret);
    viewport()->update();
    announcecaret(this, told, anchor, caret);
    describecaretline();
}

qsizetype Ttextview::positionat(const QPoint& point) const
{
    if (lines.empty())
        return 0;
    // Integer division leaves a point in the top margin on the first row in view, so that case
    // takes the row above it: with the view scrolled to row 5, y = 2 and a margin of 4, row 4 is
    // taken.
    const qsizetype row = std::clamp<qsizetype>(
        verticalScrollBar()->value() + (point.y() - margin) / rowheight(), 0, totalrows() - 1);
    const placerec place = placeofrow(point.y() < margin ? row - 1 < 0 ? 0 : row - 1 : row);
    const viewlinerec& line = lines[std::size_t(place.line)];
    const qsizetype s = linerowstart(line, place.row);
    const qsizetype e = linerowend(line, place.row);
    return linestart(place.line) + columnatx(widths, line.text, s, e, point.x() - margin);
}

void Ttextview::mousePressEvent(QMouseEvent* event)
{
    const caretmoverec move = pressmove(*event);
    if (!move.moves)
        return;
    // A click gives up the x that Up and Down keep.
    goalx = -1;
    movecaret(positionat(event->position().toPoint()), move.keepanchor);
}

void Ttextview::mouseMoveEvent(QMouseEvent* event)
{
    if (dragmove(*event).moves)
        movecaret(positionat(event->position().toPoint()), true);
}

void Ttextview::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || lines.empty())
        return;
    // The word under the pointer.
    const qsizetype position = positionat(event->position().toPoint());
    // The word is found in the line that holds the position.
    const placerec place = placeofposition(position);
    const qsizetype start = linestart(place.line);
    const auto [a, b] = wordaround(lines[std::size_t(place.line)].text, position - start);
    // The anchor at the word's start and the caret at its end.
    anchor = start + a;
    movecaret(start + b, true);
}

// Moves the caret rows rows up or down; Up and Down keep the x the caret had when they began.
void Ttextview::torow(qsizetype rows, bool keep)
{
    const placerec place = placeofposition(caret);
    const viewlinerec& line = lines[std::size_t(place.line)];
    // goalx is taken only on the first of a series of Up and Down moves.
    if (goalx < 0)
        goalx = xincolumns(line.text, linerowstart(line, place.row), caret - linestart(place.line));
    // Clamped, so that PageUp near the top goes to the first row and PageDown near the end to the
    // last.
    const qsizetype row =
        std::clamp<qsizetype>(line.firstrow - removedrows + place.row + rows, 0, totalrows() - 1);
    const placerec to = placeofrow(row);
    const viewlinerec& target = lines[std::size_t(to.line)];
    const qsizetype i = columnatx(widths, target.text, linerowstart(target, to.row),
                                  linerowend(target, to.row), goalx);
    // Put back after the move, for the next Up or Down.
    const qreal kept = goalx;
    movecaret(linestart(to.line) + i, keep);
    goalx = kept;
}

// Moves the caret one character left or right, a surrogate pair taken whole.
void Ttextview::stepcharacter(int direction, bool keep)
{
    const placerec place = placeofposition(caret);
    const QString& text = lines[std::size_t(place.line)].text;
    qsizetype to = caret + direction;
    const qsizetype column = to - linestart(place.line);
    // A step that lands between the halves of a surrogate pair goes one unit further: from before
    // a pair at 3, Right lands on 4, a low surrogate, and goes on to 5.
    if (column > 0 && column < text.size() && text[column].isLowSurrogate())
        to += direction;
    goalx = -1;
    movecaret(to, keep);
}

// Moves the caret to the start or the end of its row, or with whole of the text.
void Ttextview::torowedge(bool end, bool keep, bool whole)
{
    const placerec place = placeofposition(caret);
    const viewlinerec& line = lines[std::size_t(place.line)];
    goalx = -1;
    // With whole (Control) the caret goes to the start or the end of the text.
    if (whole)
        movecaret(end ? linestart(linecount() - 1) + lines.back().text.size() : 0, keep);
    else
        movecaret(linestart(place.line) +
                      (end ? linerowend(line, place.row) : linerowstart(line, place.row)),
                  keep);
}

void Ttextview::keyPressEvent(QKeyEvent* event)
{
    // The anchor at 0 and the caret at the end selects all.
    if (event == QKeySequence::SelectAll) {
        anchor = 0;
        movecaret(lines.empty() ? 0 : linestart(linecount() - 1) + lines.back().text.size(), true);
        return;
    }
    if (event == QKeySequence::Copy) {
        if (hasselection())
            copyselection(selectedtext());
        return;
    }
    // The keys that move the caret (Shift keeps the anchor, Control takes the whole text).
    struct keyrec {
        int key;
        void (*move)(Ttextview& view, bool keep, bool control);
    };
    // clang-format off
    static const keyrec keys[] = {
        {Qt::Key_Left, [](Ttextview& v, bool keep, bool) { v.stepcharacter(-1, keep); }},
        {Qt::Key_Right, [](Ttextview& v, bool keep, bool) { v.stepcharacter(1, keep); }},
        {Qt::Key_Up, [](Ttextview& v, bool keep, bool) { v.torow(-1, keep); }},
        {Qt::Key_Down, [](Ttextview& v, bool keep, bool) { v.torow(1, keep); }},
        {Qt::Key_PageUp, [](Ttextview& v, bool keep, bool) { v.torow(-v.visiblerows(), keep); }},
        {Qt::Key_PageDown, [](Ttextview& v, bool keep, bool) { v.torow(v.visiblerows(), keep); }},
        {Qt::Key_Home, [](Ttextview& v, bool keep, bool c) { v.torowedge(false, keep, c); }},
        {Qt::Key_End, [](Ttextview& v, bool keep, bool c) { v.torowedge(true, keep, c); }},
    };
    // clang-format on
    if (!lines.empty())
        for (const keyrec& k : keys)
            if (event->key() == k.key) {
                k.move(*this, (event->modifiers() & Qt::ShiftModifier) != 0,
                       (event->modifiers() & Qt::ControlModifier) != 0);
                return;
            }
    // Any other key goes to the scroll area.
    QAbstractScrollArea::keyPressEvent(event);
}
