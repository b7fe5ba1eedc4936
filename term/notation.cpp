#include "term/notation.h"

#include <cstdint>
#include <cstring>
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

// Where a reading of the grammar was refused, told to a sink that wants to know (one with
// stopped(why, at, end, depth)): at is where the piece that failed begins, end where a
// name's suffix ends, depth the "(" still open.
enum class readfail {
    emptypiece,    // at: the end of the text, where a term should begin
    nohead,        // at: a byte that cannot begin a term
    abstraction,   // at: the λ of a head "λx." that is not well formed
    suffix,        // at: a variable's head byte; its suffix [at + 1, end) is not accepted
    unclosed,      // at: the end of the text, a "(" still open
    parenthesis    // at: a "(" inside a name, or a ")" with no "(" open
};

template <class Sink>
bool refuse(Sink& sink, readfail why, std::size_t at, std::size_t end, std::size_t depth)
{
    if constexpr (requires { sink.stopped(why, at, end, depth); })
        sink.stopped(why, at, end, depth);
    return false;
}

// The grammar read left to right, with a depth count in place of a stack. Every piece of a
// term ends at the end of the text or at the ")" that closes the innermost "(" still open:
// a name can hold no parenthesis, so a name runs to the next parenthesis or the end, and
// only a ")" may end it, closing a function part whose argument comes next. Each "(" of a
// term is an application, each λ an abstraction. The reader tells sink of each node as
// its text begins (application(), abstraction(name), variable(name)) and of each ")"
// (functionended()); true when the whole text is a term.
template <class Sink>
bool readgrammar(std::string_view text, Sink& sink)
{
    const std::size_t n = text.size();
    std::size_t depth = 0;  // "(" whose function part is being read
    std::size_t i = 0;      // where the next term begins
    for (;;) {
        if (i == n)
            return refuse(sink, readfail::emptypiece, n, n, depth);
        const auto head = static_cast<unsigned char>(text[i]);
        if (head == '(') {
            sink.application();
            ++depth;
            ++i;
            continue;
        }
        if (head == static_cast<unsigned char>(lambdabyte)) {
            const std::size_t d = headdot(text, i, n);
            if (d == n)
                return refuse(sink, readfail::abstraction, i, n, depth);
            sink.abstraction(text.substr(i + 1, d - i - 1));
            i = d + 1;
            continue;
        }
        if (!isheadbyte(head))
            return refuse(sink, readfail::nohead, i, n, depth);
        std::size_t j = i + 1;
        while (j < n && text[j] != '(' && text[j] != ')')
            ++j;
        if (j > i + 1 && !isintegersuffix(text.substr(i + 1, j - i - 1)))
            return refuse(sink, readfail::suffix, i, j, depth);
        sink.variable(text.substr(i, j - i));
        if (j == n)
            return depth == 0 || refuse(sink, readfail::unclosed, n, n, depth);
        if (text[j] == '(' || depth == 0)
            return refuse(sink, readfail::parenthesis, j, n, depth);  // inside the name
        --depth;  // the function part ends; its argument follows
        sink.functionended();
        i = j + 1;
    }
}

// The nodes that a reading meets.
struct nodecounter {
    std::size_t count = 0;
    void application() { ++count; }
    void abstraction(std::string_view) { ++count; }
    void variable(std::string_view) { ++count; }
    void functionended() {}
};

}  // namespace

void measureterm(std::string_view text, std::size_t& nodes, bool& ok)
{
    nodecounter counter;
    ok = readgrammar(text, counter);
    if (ok)
        nodes = counter.count;
}

namespace {

// The states of suffixreach: how much of an integer suffix the bytes so far have made.
enum class suffixstate {
    empty,
    blanks,
    zero,
    plus,
    minus,
    minuszero,
    decimal,
    prefix,
    hexadecimal
};

// A suffixreach state with the value its digits have made so far.
struct suffixscanrec {
    suffixstate state = suffixstate::empty;
    std::uint64_t value = 0;
};

// Moves scan on by the byte c; false (scan untouched) when no accepted suffix has c there.
bool suffixadvance(suffixscanrec& scan, unsigned char c)
{
    using st = suffixstate;
    constexpr std::uint64_t largest = 2147483647;
    const bool digit = c >= '0' && c <= '9';
    const int hex = hexdigit(c);
    st next = scan.state;
    std::uint64_t value = scan.value;
    bool goes = true;
    switch (scan.state) {
    case st::empty:
    case st::blanks:
        if (c == ' ')
            next = st::blanks;
        else if (c == '+')
            next = st::plus;
        else if (c == '-')
            next = st::minus;
        else if (c == '$' || c == 'x' || c == 'X')
            next = st::prefix;
        else if (c == '0')
            next = st::zero;
        else if (digit)
            next = st::decimal, value = static_cast<std::uint64_t>(hex);
        else
            goes = false;
        break;
    case st::zero:
        if (c == 'x' || c == 'X')
            next = st::prefix;
        else if (digit)
            next = st::decimal, value = static_cast<std::uint64_t>(hex);
        else
            goes = false;
        break;
    case st::plus:
    case st::decimal:
        goes = digit && value * 10 + static_cast<std::uint64_t>(hex) <= largest;
        if (goes)
            next = st::decimal, value = value * 10 + static_cast<std::uint64_t>(hex);
        break;
    case st::minus:
    case st::minuszero:
        goes = c == '0';
        next = st::minuszero;
        break;
    case st::prefix:
    case st::hexadecimal:
        goes = hex >= 0 && value * 16 + static_cast<std::uint64_t>(hex) <= largest;
        if (goes)
            next = st::hexadecimal, value = value * 16 + static_cast<std::uint64_t>(hex);
        break;
    }
    if (goes)
        scan = {next, value};
    return goes;
}

// How far the bytes [from, end) go as the start of an integer suffix: stop is the first
// byte that no accepted suffix could have there (end when there is none), complete tells
// whether the bytes before stop are an accepted suffix already (the empty one included).
// A run of blanks that nothing continues gives way to the blanks' own place: such blanks
// stand for layout, which the notation refuses, and stop is then from, complete true.
// The states follow readinteger and isintegersuffix: a value of at most 2147483647, in
// decimal after an optional "+", in hexadecimal after "$", "x", "X", "0x" or "0X", or
// zeros alone after "-".
struct suffixreachrec {
    std::size_t stop = 0;
    bool complete = true;
};

suffixreachrec suffixreach(std::string_view text, std::size_t from, std::size_t end)
{
    using st = suffixstate;
    suffixscanrec scan;
    std::size_t k = from;
    for (; k < end; ++k)
        if (!suffixadvance(scan, static_cast<unsigned char>(text[k])))
            break;
    const st state = scan.state;
    if (state == st::blanks)
        return {from, true};
    const bool complete = state == st::empty || state == st::zero || state == st::minuszero ||
                          state == st::decimal || state == st::hexadecimal;
    return {k, complete};
}

// Turns where readgrammar refused a text into a column and what was expected there.
struct stopfinder {
    std::string_view text;
    readstoprec stop;

    void application() {}
    void abstraction(std::string_view) {}
    void variable(std::string_view) {}
    void functionended() {}

    void at(std::size_t position, readexpect expected)
    {
        stop.column = position + 1;
        stop.expected = expected;
    }

    void stopped(readfail why, std::size_t where, std::size_t end, std::size_t depth)
    {
        const std::size_t n = text.size();
        const readexpect aftername = depth > 0 ? readexpect::close : readexpect::end;
        switch (why) {
        case readfail::emptypiece:
        case readfail::nohead:
            at(where, readexpect::term);
            return;
        case readfail::unclosed:
            at(n, readexpect::close);
            return;
        case readfail::parenthesis:
            at(where, aftername);
            return;
        case readfail::suffix: {
            const suffixreachrec reach = suffixreach(text, where + 1, end);
            at(reach.stop, reach.complete ? aftername : readexpect::digit);
            return;
        }
        case readfail::abstraction: {
            if (where + 1 == n || !isheadbyte(static_cast<unsigned char>(text[where + 1]))) {
                at(where + 1, readexpect::name);
                return;
            }
            const suffixreachrec reach = suffixreach(text, where + 2, n);
            at(reach.stop, reach.complete ? readexpect::dot : readexpect::digit);
            return;
        }
        }
    }
};

}  // namespace

bool findreadstop(std::string_view text, readstoprec& stop)
{
    stopfinder finder{text, {}};
    if (readgrammar(text, finder))
        return false;
    stop = finder.stop;
    return true;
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
        outcome = readoutcome::noterm;  // not after a measure that passed
        return;
    }
    root = built;
    nodes = count;
    outcome = readoutcome::term;
}

namespace {

// The reading of one text by parseterm: the grammar's reading, building as it goes. Each
// node is linked in where the term being read goes as soon as it is made, so the nodes
// come in print order and whatever was built is one tree, which goes unless the whole text
// is read: at a refusal, and when an allocation fails. A ")" ends the function part of the
// innermost application whose function part is being read, and with it every abstraction
// and argument that the piece holds: the climb from the variable before the ")" to that
// application passes each node at most once over the whole reading, since what it passes
// is finished. So the reading is linear, and it needs no memory but the nodes.
class readerrec {
public:
    readerrec() = default;
    readerrec(const readerrec&) = delete;
    readerrec& operator=(const readerrec&) = delete;
    ~readerrec()
    {
        if (built != nullptr)
            disposeterm(built);
    }

    // The tree for the whole text, handed over; nil when the text is refused.
    termrec* read(std::string_view text)
    {
        if (!readgrammar(text, *this))
            return nullptr;
        termrec* root = built;
        built = nullptr;
        return root;
    }

    void application() { makenode()->isapp = true; }

    void abstraction(std::string_view name)
    {
        termrec* node = makenode();
        node->isabs = true;
        node->name.assign(name);
    }

    void variable(std::string_view name)
    {
        last = makenode();
        last->isvar = true;
        last->name.assign(name);
    }

    // After the ")" that follows the last variable: the argument of the application whose
    // function part that ")" ends is read next.
    void functionended()
    {
        termrec* child = last;
        termrec* up = last->parent;
        while (!up->isapp || up->first != child) {
            child = up;
            up = up->parent;
        }
        hole = up;
        assecond = true;
    }

private:
    // A new node, linked in where the term being read goes; the next term goes below it.
    termrec* makenode()
    {
        termrec* node = newnode();
        node->parent = hole;
        if (hole == nullptr)
            built = node;
        else if (assecond)
            hole->second = node;
        else
            hole->first = node;
        hole = node;
        assecond = false;
        return node;
    }

    termrec* built = nullptr;  // the root of what is built so far, owned until handed over
    termrec* hole = nullptr;   // the node whose child the next term is, nil for the root
    bool assecond = false;     // the next term is hole's argument, else its first child
    termrec* last = nullptr;   // the variable made last
};

}  // namespace

void parseterm(std::string_view text, termrec*& root, bool& ok)
{
    ok = false;
    readerrec reader;
    termrec* built = reader.read(text);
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
