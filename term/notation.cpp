#include "term/notation.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "term/check.h"
#include "term/integer.h"
#include "term/termwalk.h"

bool isheadbyte(unsigned char byte)
{
    return byte != '(' && byte != ')' && byte != '.' && !(byte >= '0' && byte <= '9') &&
           byte != static_cast<unsigned char>(lambdabyte);
}

bool isintegersuffix(std::string_view text)
{
    std::int32_t value;
    return readinteger(text, value) && value >= 0;
}

namespace {

constexpr std::uint32_t unmatched = std::numeric_limits<std::uint32_t>::max();

// A byte that can stand in an integer suffix; any other byte ends the search for the
// dot of an abstraction, since the name up to that dot could not be accepted.
bool maybesuffixbyte(unsigned char c)
{
    return c == ' ' || c == '+' || c == '-' || c == '$' || c == 'x' || c == 'X' ||
           (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Where the "." ends the abstraction head "λx." or "λx<integer>." whose λ is at from,
// looking no further than end; end when no well-formed head stands there.
std::size_t headdot(std::string_view text, std::size_t from, std::size_t end)
{
    if (from + 1 >= end || !isheadbyte(static_cast<unsigned char>(text[from + 1])))
        return end;
    std::size_t d = from + 2;
    while (d < end && text[d] != '.' && maybesuffixbyte(static_cast<unsigned char>(text[d])))
        ++d;
    if (d == end || text[d] != '.')
        return end;
    if (d > from + 2 && !isintegersuffix(text.substr(from + 2, d - from - 2)))
        return end;
    return d;
}

// Index of the ")" closing each "(" of the text, found in one pass: a "(" closes where
// the depth counted from it first returns to zero, whatever region it is later read in.
// opens := the number of "(".
std::vector<std::uint32_t> matchall(std::string_view text, std::size_t& opens)
{
    std::vector<std::uint32_t> match(text.size(), unmatched);
    std::vector<std::uint32_t> open;
    opens = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') {
            ++opens;
            open.push_back(static_cast<std::uint32_t>(i));
        } else if (text[i] == ')' && !open.empty()) {
            match[open.back()] = static_cast<std::uint32_t>(i);
            open.pop_back();
        }
    }
    return match;
}

// A piece of the text still to be read, and where its tree goes.
struct piecerec {
    std::uint32_t begin;
    std::uint32_t end;
    termrec* parent;  // nil for the whole text
    bool assecond;    // goes into parent's second, else its first
};

}  // namespace

// A left-to-right reading of the grammar with a depth count in place of the reader's work
// stack. Every piece of a term ends at the end of the text or at the ")" that closes the
// innermost "(" still open: a name can hold no parenthesis, so a name runs to the next
// parenthesis or the end, and only a ")" may end it, closing a function part whose
// argument comes next. Each "(" of a term is an application, each λ an abstraction.
void measureterm(std::string_view text, std::size_t& nodes, bool& ok)
{
    ok = false;
    const std::size_t n = text.size();
    std::size_t count = 0;
    std::size_t depth = 0;  // "(" whose function part is being read
    std::size_t i = 0;      // where the next term begins
    for (;;) {
        if (i == n)
            return;  // an empty piece
        const unsigned char head = static_cast<unsigned char>(text[i]);
        ++count;
        if (head == '(') {
            ++depth;
            ++i;
            continue;
        }
        if (head == static_cast<unsigned char>(lambdabyte)) {
            const std::size_t d = headdot(text, i, n);
            if (d == n)
                return;
            i = d + 1;
            continue;
        }
        if (!isheadbyte(head))
            return;
        std::size_t j = i + 1;
        while (j < n && text[j] != '(' && text[j] != ')')
            ++j;
        if (j > i + 1 && !isintegersuffix(text.substr(i + 1, j - i - 1)))
            return;
        if (j == n) {
            if (depth > 0)
                return;  // a "(" never closed
            nodes = count;
            ok = true;
            return;
        }
        if (text[j] == '(' || depth == 0)
            return;  // a parenthesis inside the name
        --depth;     // the function part ends; its argument follows
        i = j + 1;
    }
}

void readterm(std::string_view text, std::size_t limit, termrec*& root, std::size_t& nodes,
              readoutcome& outcome)
{
    std::size_t count = 0;
    bool ok = false;
    measureterm(text, count, ok);
    if (!ok) {
        outcome = readoutcome::noterm;
        return;
    }
    if (count > limit) {
        outcome = readoutcome::toolarge;
        return;
    }
    termrec* built = nullptr;
    parseterm(text, built, ok);
    if (!ok) {
        outcome = readoutcome::noterm;  // only beyond the reader's 32-bit positions
        return;
    }
    root = built;
    nodes = count;
    outcome = readoutcome::term;
}

namespace {

// The reading of one text by parseterm. Each piece of the text is read once, from a work
// stack instead of the call stack, so neither depth nor length is limited; each kind of
// piece has a function of its own, which makes the piece's node, links it in at once and
// pushes the pieces that it holds. Whatever was built goes unless the whole text is read:
// at a refusal, and when an allocation fails.
class readerrec {
public:
    explicit readerrec(std::string_view source) : text(source) {}
    readerrec(const readerrec&) = delete;
    readerrec& operator=(const readerrec&) = delete;
    ~readerrec()
    {
        if (built != nullptr)
            disposeterm(built);
    }

    // The tree for the whole text, handed over; nil when the text is refused.
    termrec* read()
    {
        std::size_t opens = 0;
        match = matchall(text, opens);
        // At most one argument waits for each "(": sized once, the stack never moves.
        work.reserve(opens + 1);
        work.push_back({0, static_cast<std::uint32_t>(text.size()), nullptr, false});
        while (!work.empty()) {
            const piecerec piece = work.back();
            work.pop_back();
            if (!readpiece(piece))
                return nullptr;
        }
        termrec* root = built;
        built = nullptr;
        return root;
    }

private:
    bool readpiece(const piecerec& piece)
    {
        if (piece.begin == piece.end)
            return false;
        const auto head = static_cast<unsigned char>(text[piece.begin]);
        if (head == '(')
            return readapplication(piece);
        if (head == static_cast<unsigned char>(lambdabyte))
            return readabstraction(piece);
        return isheadbyte(head) && readvariable(piece);
    }

    // "(" function ")" argument: the ")" is the one that closes the "(", within the piece.
    bool readapplication(const piecerec& piece)
    {
        const std::uint32_t p = match[piece.begin];
        if (p == unmatched || p >= piece.end)
            return false;
        termrec* node = makenode(piece);
        node->isapp = true;
        work.push_back({p + 1, piece.end, node, true});
        work.push_back({piece.begin + 1, p, node, false});
        return true;
    }

    // λ name "." body.
    bool readabstraction(const piecerec& piece)
    {
        if (piece.end - piece.begin < 4)
            return false;
        const std::size_t d = headdot(text, piece.begin, piece.end);
        if (d == piece.end)
            return false;
        termrec* node = makenode(piece);
        node->isabs = true;
        node->name.assign(text.substr(piece.begin + 1, d - piece.begin - 1));
        work.push_back({static_cast<std::uint32_t>(d + 1), piece.end, node, false});
        return true;
    }

    // A head byte and an accepted suffix: the whole piece.
    bool readvariable(const piecerec& piece)
    {
        const std::uint32_t b = piece.begin;
        const std::uint32_t e = piece.end;
        if (e - b > 1 && !isintegersuffix(text.substr(b + 1, e - b - 1)))
            return false;
        termrec* node = makenode(piece);
        node->isvar = true;
        node->name.assign(text.substr(b, e - b));
        return true;
    }

    // A new node, linked in where the piece's tree goes before anything else is given to it.
    termrec* makenode(const piecerec& piece)
    {
        termrec* node = newnode();
        node->parent = piece.parent;
        if (piece.parent == nullptr)
            built = node;
        else if (piece.assecond)
            piece.parent->second = node;
        else
            piece.parent->first = node;
        return node;
    }

    std::string_view text;
    std::vector<std::uint32_t> match;  // the ")" closing each "(" (matchall)
    std::vector<piecerec> work;        // pieces still to read, the last one first
    termrec* built = nullptr;          // the root of what is built so far, owned until handed over
};

}  // namespace

void parseterm(std::string_view text, termrec*& root, bool& ok)
{
    ok = false;
    if (text.size() >= unmatched)
        return;  // beyond what the 32-bit indices address
    readerrec reader(text);
    termrec* built = reader.read();
    if (built == nullptr)
        return;
    root = built;
    ok = true;
}

// An application's ")" and argument come when the walk leaves its function part.
void printterm(const termrec* node, std::string& text)
{
    walkterm(
        node,
        [&text](const termrec* n) {
            if (n->isvar) {
                text += n->name;
            } else if (n->isabs) {
                text += lambdabyte;
                text += n->name;
                text += '.';
            } else {
                text += '(';
            }
            return walkstep::down;
        },
        [&text](const termrec*) { text += ')'; }, walkdetail::nothing{});
}

namespace {

// Writes into a string through a pointer, the string kept a little ahead of what is
// written, so that the short pieces of a term are copied without a test of room each.
class utf8writer {
public:
    explicit utf8writer(std::string& text) : text_(text), at_(text.size())
    {
        text_.resize(at_ + slack);
    }
    ~utf8writer() { text_.resize(at_); }

    std::size_t position() const { return at_; }

    void put(char c)
    {
        room(1);
        text_[at_++] = c;
    }
    void put(std::string_view piece)
    {
        room(piece.size());
        std::memcpy(text_.data() + at_, piece.data(), piece.size());
        at_ += piece.size();
    }

private:
    static constexpr std::size_t slack = 256;

    void room(std::size_t bytes)
    {
        if (text_.size() - at_ < bytes)
            text_.resize(2 * text_.size() + bytes + slack);
    }

    std::string& text_;
    std::size_t at_;
};

}  // namespace

namespace {

// The walk of printterm, with each name's UTF-8 form taken from the name table;
// marker.enter(node, at) is told of each node as its form begins at position at of text,
// marker.leave(node, at) as it ends.
template <class Marker>
void printwalkutf8(const termrec* node, std::string& text, Marker& marker)
{
    utf8writer out(text);
    walkterm(
        node,
        [&](const termrec* n) {
            marker.enter(n, out.position());
            if (n->isvar) {
                out.put(nameutf8(n->name.number()));
                marker.leave(n, out.position());
            } else if (n->isabs) {
                out.put(lambdautf8);
                out.put(nameutf8(n->name.number()));
                out.put('.');
            } else {
                out.put('(');
            }
            return walkstep::down;
        },
        [&out](const termrec*) { out.put(')'); },
        [&](const termrec* n) { marker.leave(n, out.position()); });
}

// Notes where one node's form begins.
struct onemarker {
    const termrec* mark;
    std::size_t& markat;

    void enter(const termrec* node, std::size_t at)
    {
        if (node == mark)
            markat = at;
    }
    void leave(const termrec*, std::size_t) {}
};

// Follows each list of marks with a cursor at the next node to meet; the forms begun and
// not yet ended, of all lists together, are nested, so one stack ends them.
class listmarker {
public:
    listmarker(std::span<nodemarkrec* const> lists, const termrec* mark, std::size_t& markat)
        : marks(lists), one{mark, markat}
    {
        for (nodemarkrec* list : lists)
            list->ranges.assign(list->nodes.size(), rangerec{});
        next.assign(lists.size(), 0);
    }

    void enter(const termrec* node, std::size_t at)
    {
        one.enter(node, at);
        for (std::size_t l = 0; l < marks.size(); ++l) {
            nodemarkrec& list = *marks[l];
            std::size_t& i = next[l];
            if (i < list.nodes.size() && list.nodes[i] == node) {
                list.ranges[i].begin = at;
                open.push_back({&list.ranges[i], node});
                ++i;
            }
        }
    }

    void leave(const termrec* node, std::size_t at)
    {
        while (!open.empty() && open.back().node == node) {
            open.back().range->end = at;
            open.pop_back();
        }
    }

private:
    struct openrec {
        rangerec* range;
        const termrec* node;
    };

    std::span<nodemarkrec* const> marks;
    onemarker one;
    std::vector<std::size_t> next;  // by list: the index of the next node to meet
    std::vector<openrec> open;
};

}  // namespace

void printtermutf8(const termrec* node, std::string& text, const termrec* mark, std::size_t& markat)
{
    onemarker marker{mark, markat};
    printwalkutf8(node, text, marker);
}

void printtermutf8(const termrec* node, std::string& text, const termrec* mark, std::size_t& markat,
                   std::span<nodemarkrec* const> marks)
{
    listmarker marker(marks, mark, markat);
    printwalkutf8(node, text, marker);
}
