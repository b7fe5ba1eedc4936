#include "ui/viewaccess.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "ui/inputview.h"
#include "ui/textview.h"

namespace {

using rangerec = std::pair<qsizetype, qsizetype>;  // [first, second) of the text
const rangerec norange{-1, -1};

// The interfaces count in ints: a text longer than that shows its first INT_MAX characters.
int tooffset(qsizetype position)
{
    return int(std::clamp<qsizetype>(position, 0, INT_MAX));
}

// Characters, words and sentences are looked for in cells of this many characters, whose
// borders count as boundaries too, so that no question reads more than a cell and a little
// around it: a longer item (a sentence, which in a term is a whole line of maybe millions of
// characters) is read a cell at a time, the same cells whoever asks.
constexpr qsizetype cellcharacters = 4096;
constexpr qsizetype cellcontext = 64;  // characters the search sees beyond a cell's borders

// The accessible face of a view (Tinputview or Ttextview): a multi-line text with a caret
// and one selection, read through the view's positions (characters of its text with each
// line break as one "\n"), its lines and the rows they are laid out in.
template <class View>
class Taccessibleview : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit Taccessibleview(View* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiLine = true;
        state.selectableText = true;
        if (view()->isReadOnly())
            state.readOnly = true;
        else
            state.editable = true;
        return state;
    }

    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index != 0 || !view()->hasselection())
            return;
        const qsizetype anchor = view()->anchorposition();
        const qsizetype caret = view()->caretposition();
        *start = tooffset(std::min(anchor, caret));
        *end = tooffset(std::max(anchor, caret));
    }

    int selectionCount() const override { return view()->hasselection() ? 1 : 0; }

    // There is one selection: adding one replaces it.
    void addSelection(int start, int end) override { setSelection(0, start, end); }

    void removeSelection(int index) override
    {
        if (index == 0)
            view()->setselection(view()->caretposition(), view()->caretposition());
    }

    void setSelection(int index, int start, int end) override
    {
        if (index != 0)
            return;
        view()->setselection(place(start), place(end));
        view()->ensurevisible(view()->caretposition());
    }

    int cursorPosition() const override { return tooffset(view()->caretposition()); }

    void setCursorPosition(int position) override
    {
        const qsizetype at = place(position);
        view()->setselection(at, at);
        view()->ensurevisible(at);
    }

    QString text(int start, int end) const override
    {
        const qsizetype from = place(start);
        const qsizetype to = end == -1 ? view()->length() : place(end);
        return from < to ? view()->textrange(from, to) : QString();
    }

    int characterCount() const override { return tooffset(view()->length()); }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType kind, int* start,
                             int* end) const override
    {
        return item(-1, offset, kind, start, end);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType kind, int* start,
                         int* end) const override
    {
        return item(0, offset, kind, start, end);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType kind, int* start,
                            int* end) const override
    {
        return item(1, offset, kind, start, end);
    }

    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset > view()->length())
            return QRect();
        const QRect box = view()->characterrect(offset);
        return QRect(view()->viewport()->mapToGlobal(box.topLeft()), box.size());
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint at = view()->viewport()->mapFromGlobal(point);
        if (!view()->viewport()->rect().contains(at))
            return -1;
        return tooffset(view()->positionat(at));
    }

    void scrollToSubstring(int start, int end) override
    {
        // The end first, so that the start is in view when the two are not at once.
        view()->ensurevisible(place(end));
        view()->ensurevisible(place(start));
    }

    // The views have no text attributes: one run without any covers the whole text.
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return QString();
    }

protected:
    View* view() const { return static_cast<View*>(widget()); }

    // A position from an offset: -1 is the end of the text, -2 the caret; others are
    // brought within the text.
    qsizetype place(int offset) const
    {
        if (offset == -2)
            return view()->caretposition();
        if (offset == -1)
            return view()->length();
        return std::clamp<qsizetype>(offset, 0, view()->length());
    }

private:
    // The item of kind at offset (which 0), the one before it (-1) or the one after it (1),
    // as QAccessibleTextInterface's defaults find them in the whole text: lines include
    // their line break; an item not there is an empty text with the offsets -1.
    QString item(int which, int offset, QAccessible::TextBoundaryType kind, int* start,
                 int* end) const
    {
        *start = *end = -1;
        const qsizetype n = view()->length();
        const qsizetype at = offset == -2 ? view()->caretposition() : offset == -1 ? n : offset;
        if (n == 0 || at < 0 || at > n)
            return QString();
        rangerec range = norange;
        switch (kind) {
        case QAccessible::LineBoundary:
            range = lineitem(which, at, n, true);
            break;
        case QAccessible::ParagraphBoundary:
            range = lineitem(which, at, n, false);
            break;
        case QAccessible::NoBoundary:
            range = which == 0 ? rangerec{0, n} : norange;
            break;
        case QAccessible::CharBoundary:
            range = boundaryitem(which, at, n, QTextBoundaryFinder::Grapheme);
            break;
        case QAccessible::WordBoundary:
            range = boundaryitem(which, at, n, QTextBoundaryFinder::Word);
            break;
        case QAccessible::SentenceBoundary:
            range = boundaryitem(which, at, n, QTextBoundaryFinder::Sentence);
            break;
        }
        if (range.first < 0 || range.second < range.first)
            return QString();
        *start = tooffset(range.first);
        *end = tooffset(range.second);
        return view()->textrange(range.first, range.second);
    }

    // The row (rows true: as laid out) or line that holds position, with the line break
    // after it when there is one.
    rangerec linespan(qsizetype position, qsizetype n, bool rows) const
    {
        const rangerec line = view()->linerange(position);
        const rangerec row = rows ? view()->rowrange(position) : line;
        return {row.first,
                row.second == line.second && row.second < n ? row.second + 1 : row.second};
    }

    rangerec lineitem(int which, qsizetype at, qsizetype n, bool rows) const
    {
        const rangerec here = linespan(at, n, rows);
        if (which == 0)
            return here;
        if (which < 0)
            return here.first == 0 ? norange : linespan(here.first - 1, n, rows);
        // The last row ends the text without a break after it.
        const qsizetype rowend = (rows ? view()->rowrange(at) : view()->linerange(at)).second;
        if (here.second == rowend && rowend == n)
            return norange;
        return linespan(here.second, n, rows);
    }

    rangerec boundaryitem(int which, qsizetype at, qsizetype n,
                          QTextBoundaryFinder::BoundaryType type) const
    {
        if (which == 0) {
            if (at == n)
                return type == QTextBoundaryFinder::Grapheme ? norange : rangerec{n, n};
            const qsizetype first = edgeatorbefore(at, n, type);
            return {first, edgeafter(first, n, type)};
        }
        if (which < 0) {
            const qsizetype last = at == 0 ? 0 : edgeatorbefore(at, n, type);
            if (last == 0)
                return norange;
            return {edgeatorbefore(last - 1, n, type), last};
        }
        if (at >= n)
            return norange;
        const qsizetype first = edgeafter(at, n, type);
        if (first >= n)
            return norange;
        return {first, edgeafter(first, n, type)};
    }

    // The boundaries of cell c where an item starts or ends, in order, with the cell's
    // borders unless one falls between the halves of a surrogate pair; the ends of the text
    // are always boundaries.
    std::vector<qsizetype> edgesincell(qsizetype c, qsizetype n,
                                       QTextBoundaryFinder::BoundaryType type) const
    {
        const qsizetype first = c * cellcharacters;
        const qsizetype last = std::min(n, first + cellcharacters);
        const qsizetype from = std::max<qsizetype>(0, first - cellcontext);
        const qsizetype to = std::min(n, last + cellcontext);
        const QString stretch = view()->textrange(from, to);
        const auto border = [&](qsizetype position) {
            const qsizetype i = position - from;
            return position == 0 || position == n ||
                   !(i > 0 && i < stretch.size() && stretch[i].isLowSurrogate() &&
                     stretch[i - 1].isHighSurrogate());
        };
        std::vector<qsizetype> edges;
        if (border(first))
            edges.push_back(first);
        QTextBoundaryFinder finder(type, stretch);
        finder.setPosition(first - from);
        const QTextBoundaryFinder::BoundaryReasons itemedge =
            QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
        for (qsizetype i = finder.toNextBoundary(); i >= 0 && from + i < last;
             i = finder.toNextBoundary()) {
            if (type == QTextBoundaryFinder::Grapheme ||
                finder.boundaryReasons().testAnyFlags(itemedge))
                edges.push_back(from + i);
        }
        if (last > first && border(last))
            edges.push_back(last);
        return edges;
    }

    // The last boundary at or before position.
    qsizetype edgeatorbefore(qsizetype position, qsizetype n,
                             QTextBoundaryFinder::BoundaryType type) const
    {
        for (qsizetype c = std::min(position, n - 1) / cellcharacters; c >= 0; --c) {
            const std::vector<qsizetype> edges = edgesincell(c, n, type);
            const auto it = std::upper_bound(edges.begin(), edges.end(), position);
            if (it != edges.begin())
                return *(it - 1);
        }
        return 0;
    }

    // The first boundary after position, which lies before the end.
    qsizetype edgeafter(qsizetype position, qsizetype n,
                        QTextBoundaryFinder::BoundaryType type) const
    {
        for (qsizetype c = position / cellcharacters; c * cellcharacters < n; ++c) {
            const std::vector<qsizetype> edges = edgesincell(c, n, type);
            const auto it = std::upper_bound(edges.begin(), edges.end(), position);
            if (it != edges.end())
                return *it;
        }
        return n;
    }
};

// The input editor: its text can also be changed, as if typed or pasted.
class Taccessibleinput : public Taccessibleview<Tinputview>,
                         public QAccessibleEditableTextInterface {
public:
    using Taccessibleview::Taccessibleview;

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return Taccessibleview::interface_cast(type);
    }

    void deleteText(int start, int end) override
    {
        view()->replacetext(place(start), place(end), QString());
    }

    void insertText(int offset, const QString& text) override
    {
        const qsizetype at = place(offset);
        view()->replacetext(at, at, text);
    }

    void replaceText(int start, int end, const QString& text) override
    {
        view()->replacetext(place(start), place(end), text);
    }
};

QAccessibleInterface* viewfactory(const QString& classname, QObject* object)
{
    if (classname == QLatin1String("Tinputview")) {
        if (auto* view = qobject_cast<Tinputview*>(object))
            return new Taccessibleinput(view);
    } else if (classname == QLatin1String("Ttextview")) {
        if (auto* view = qobject_cast<Ttextview*>(object))
            return new Taccessibleview<Ttextview>(view);
    }
    return nullptr;
}

}  // namespace

void installviewaccess()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(viewfactory);
}

bool accessibilityon()
{
    return QAccessible::isActive();
}

void announcechange(QWidget* view, qsizetype position, const QString& removed, const QString& added)
{
    if ((removed.isEmpty() && added.isEmpty()) || !QAccessible::isActive())
        return;
    const int at = tooffset(position);
    try {
        if (removed.isEmpty()) {
            QAccessibleTextInsertEvent event(view, at, added);
            QAccessible::updateAccessibility(&event);
        } else if (added.isEmpty()) {
            QAccessibleTextRemoveEvent event(view, at, removed);
            QAccessible::updateAccessibility(&event);
        } else {
            QAccessibleTextUpdateEvent event(view, at, removed, added);
            QAccessible::updateAccessibility(&event);
        }
    } catch (const std::bad_alloc&) {
        // The change is made; only the news of it is lost.
    }
}

void announcecaret(QWidget* view, toldcaretrec& told, qsizetype anchor, qsizetype caret)
{
    const toldcaretrec was = told;
    told = {anchor, caret};
    if (!QAccessible::isActive())
        return;
    if (caret != was.caret) {
        QAccessibleTextCursorEvent event(view, tooffset(caret));
        QAccessible::updateAccessibility(&event);
    }
    const qsizetype from = std::min(anchor, caret);
    const qsizetype to = std::max(anchor, caret);
    const bool had = was.anchor != was.caret;
    if ((had || from != to) &&
        (from != std::min(was.anchor, was.caret) || to != std::max(was.anchor, was.caret))) {
        QAccessibleTextSelectionEvent event(view, tooffset(from), tooffset(to));
        QAccessible::updateAccessibility(&event);
    }
}
