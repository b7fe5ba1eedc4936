// The page's way into the engine: the arrow button's click, New term and the Church
// numeral, with UTF-8 at the edge and the code page inside, as in the window. The worker
// calls these through the exported C names; every returned text stays valid until the
// next call that returns one.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/derivation.h"
#include "engine/outline.h"
#include "faces/product.h"
#include "engine/redex.h"
#include "engine/stepping.h"
#include "faces/checkwords.h"
#include "faces/paletteterms.h"
#include "faces/words.h"
#include "term/codepage.h"
#include "term/integer.h"
#include "term/notation.h"
#include "term/termwalk.h"
#include "faces/utf16counter.h"

namespace {

steprec stepping;         // the term under reduction
bool arrowstays = false;  // whether the last click left the arrow button
std::string result;       // the text last returned, UTF-8
int typedline = -1;       // the line of the last click that begins with the typed line, or -1
// The marks of the lines that the last click added, line after line, each line's as: the
// count n of the ranges of what the step put in, their 2n numbers in order (the first and
// the last-plus-one UTF-16 unit of each), then 0, or 1 and the next redex's abstraction
// and argument as two such ranges. A line with no marks is 0, 0. Laid out so, each list
// of a line is one copy for the page, and a million copies take two numbers each.
std::vector<std::uint32_t> marks;

// The rows of the lines that the last click added, line after line: the count n of a line's
// rows after its first and the first column (UTF-16 unit) of each, or -1 alone for a line
// left to the page, which has a character whose advance is not known here.
std::vector<std::int32_t> rows;
double wrapwidth = 0;          // the width that lines are wrapped at
std::vector<double> advances;  // by UTF-16 unit, from the page; negative: not known; empty: no layout

std::u16string wide;           // scratch: a line as UTF-16, to be wrapped
readstoprec readstop;          // where the last text that webreadterm refused stopped
bool outsidecodepage = false;  // ... at a character that the code page lacks

// The outline of the term of a line (webtree), node after node in print order: what each
// node is with its marks, the size of its subtree, its depth, its name's number in
// treenametext's list, and the length of the run of nodes of its kind that begins at it
// down its larger part (an abstraction's body, an application's larger part, while the
// other part is one node or at most a quarter of it).
std::vector<std::uint16_t> treeflags;  // kind (0 variable, 1 abstraction, 2 application),
                                       // own marks << 2, marks within << 7 (engine/outline.h)
std::vector<std::uint32_t> treesizes;
std::vector<std::uint32_t> treelevels;
std::vector<std::uint32_t> treenames;
std::vector<std::uint32_t> treeruns;
std::vector<std::uint32_t> treetails;  // for a run's first node: the node after its last
std::string treenametext;              // the names of the term, each ended by "\n", UTF-8

// What each line of the last click means (faces/words.h), each note ended by "\n", empty
// for a line without one; and where the reading of a refused line stopped, as the column
// (UTF-16 unit, from 1) of the typed line, 0 for none.
std::string notes;
std::size_t stopcolumn = 0;

// The user's definitions (the page's Define), for recognising normal forms: their trees,
// owned here, and their records, names in UTF-8 as the user wrote them.
std::vector<termptr> definedtrees;
std::vector<namedtermrec> definedterms;

// Appends the note of a line of kind that the click just added.
void addnote(linekind kind, const std::string* input)
{
    if (kind == linekind::step) {
        notes += explainwords(stepping.explained);
    } else if (kind == linekind::normalform) {
        palettetermsrec palette;
        makepaletteterms(palette);
        recognitionrec found;
        recognizeterm(stepping.currentterm.get(), palette.terms, definedterms, found);
        notes += recognitionwords(found);
    } else if (kind == linekind::rejection) {
        readstoprec stop;
        if (input == nullptr) {
            notes += words.notcodepage;
        } else if (findreadstop(*input, stop)) {
            notes += readstopwords(stop);
            stopcolumn = stop.column;  // one code-page character is one UTF-16 unit
        }
    }
    notes += '\n';
}

// wide := the typed line followed by utf8, UTF-8 that the engine made. A character beyond
// U+FFFF becomes a lone surrogate, which has no advance.
void widen(std::u16string_view typed, std::string_view utf8)
{
    wide.resize(typed.size() + utf8.size());
    char16_t* out = std::copy(typed.begin(), typed.end(), wide.data());
    for (std::size_t k = 0; k < utf8.size();) {
        const auto b = [&](std::size_t d) {
            return static_cast<unsigned char>(utf8[k + d]) & 0x3F;
        };
        const auto lead = static_cast<unsigned char>(utf8[k]);
        if (lead < 0x80) {
            *out++ = lead;
            k += 1;
        } else if (lead < 0xE0) {
            *out++ = static_cast<char16_t>(((lead & 0x1F) << 6) | b(1));
            k += 2;
        } else if (lead < 0xF0) {
            *out++ = static_cast<char16_t>(((lead & 0x0F) << 12) | (b(1) << 6) | b(2));
            k += 3;
        } else {
            *out++ = 0xD800;
            k += 4;
        }
    }
    wide.resize(static_cast<std::size_t>(out - wide.data()));
}

// Appends to rows the rows of line wrapped at wrapwidth, as the page's views wrap: a row
// ends after its last blank when the word that follows would fit on a row of its own,
// otherwise after the last character that fits; blanks may hang past the width. The same
// sums in the same order, so the columns are the page's to the last bit. -1 when a
// character's advance is not known.
void addrows(std::u16string_view line)
{
    const std::size_t countat = rows.size();
    const auto leave = [&] {
        rows.resize(countat);
        rows.push_back(-1);
    };
    if (advances.empty())
        return leave();
    rows.push_back(0);
    const double* const advance = advances.data();
    const double width = wrapwidth;
    const std::size_t n = line.size();
    std::size_t i = 0;
    std::size_t rowstart = 0;
    std::size_t afterblank = 0;  // just after the row's last blank, when blankinrow
    bool blankinrow = false;
    double x = 0;
    while (i < n) {
        const char16_t c = line[i];
        const double w = advance[c];
        if (w < 0)
            return leave();
        if (c == u' ') {
            x += w;
            afterblank = ++i;
            blankinrow = true;
            continue;
        }
        if (x + w <= width || i == rowstart) {
            x += w;
            ++i;
            continue;
        }
        std::size_t cut = i;
        if (blankinrow && afterblank > rowstart) {
            // Does the word from afterblank fit on a row of its own?
            double word = 0;
            for (std::size_t j = afterblank; j < n && line[j] != u' ' && word <= width; ++j) {
                if (advance[line[j]] < 0)
                    return leave();
                word += advance[line[j]];
            }
            if (word <= width)
                cut = afterblank;
        }
        rows.push_back(static_cast<std::int32_t>(cut));
        rowstart = cut;
        blankinrow = false;
        x = 0;
        for (std::size_t j = cut; j < i; ++j)
            x += advance[line[j]];
    }
    rows[countat] = static_cast<std::int32_t>(rows.size() - countat - 1);
}

// addrows for the typed line followed by utf8, UTF-8 that the engine made.
void addrows(std::u16string_view typed, std::string_view utf8)
{
    if (advances.empty()) {
        rows.push_back(-1);
    } else if (utf8.empty()) {
        addrows(typed);
    } else {
        widen(typed, utf8);
        addrows(wide);
    }
}

// Adds a line's marks, whose text is utf8: the step's copies and renamed binders merged in
// order (each list is in order, and none overlaps another), then the redex's abstraction
// (its "λx." head and body) and argument. One pass over the bytes up to the last mark. The
// list gets its room at once: a million copies grown by doubling would move megabytes
// again and again.
void addmarks(const linemarksrec& m, std::string_view utf8)
{
    const std::size_t count = m.copies.size() + m.renamed.size();
    std::size_t at = marks.size();
    marks.resize(at + 1 + 2 * count + 1 + (m.hasredex ? 4 : 0));
    std::uint32_t* const out = marks.data();
    out[at++] = static_cast<std::uint32_t>(count);
    utf16counter<std::uint32_t> position(utf8);
    std::size_t c = 0, r = 0;
    while (c < m.copies.size() || r < m.renamed.size()) {
        const bool copy = r == m.renamed.size() ||
                          (c < m.copies.size() && m.copies[c].begin < m.renamed[r].begin);
        const rangerec range = copy ? m.copies[c++] : m.renamed[r++];
        out[at++] = position.at(range.begin);
        out[at++] = position.at(range.end);
    }
    out[at++] = m.hasredex ? 1 : 0;
    if (!m.hasredex)
        return;
    // The redex's parts come after one another in the line, so the counter still goes forward.
    utf16counter<std::uint32_t> redex(utf8);
    out[at++] = redex.at(m.head.begin);
    out[at++] = redex.at(m.body.end);
    out[at++] = redex.at(m.argument.begin);
    out[at++] = redex.at(m.argument.end);
}

// The marks of a line that has none.
void addnomarks()
{
    marks.insert(marks.end(), {0, 0});
}

// The UTF-16 units of a name: every code-page character is one unit.
std::uint32_t nameunits(const termrec* node)
{
    std::uint32_t units = 0;
    for (const char byte : nameutf8(node->name.number()))
        units += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    return units;
}

// copies and renamed := the nodes of the tree at root whose forms begin where the ranges
// (first and last-plus-one UTF-16 unit, in order) of a line's own marks begin; the root's
// form begins at unit at. A range that ends just after an abstraction's "λx." is a renamed
// binder's, any other a copy's. One walk, following where each form begins.
void marksbyplace(const termrec* root, std::uint32_t at, const std::uint32_t* ranges,
                  std::size_t count, std::vector<const termrec*>& copies,
                  std::vector<const termrec*>& renamed)
{
    std::size_t r = 0;
    std::uint32_t position = at;
    walkterm(
        root,
        [&](const termrec* node) {
            while (r < count && ranges[2 * r] < position)
                ++r;  // no node begins there
            const std::uint32_t head = node->isapp   ? 1
                                       : node->isabs ? nameunits(node) + 2
                                                     : nameunits(node);
            if (r < count && ranges[2 * r] == position) {
                if (node->isabs && ranges[2 * r + 1] == position + head)
                    renamed.push_back(node);
                else
                    copies.push_back(node);
                ++r;
            }
            position += head;
            return walkstep::down;
        },
        [&](const termrec*) { ++position; },  // the ")" after a function part
        [](const termrec*) {});
}

constexpr char checkseparator = '\x1F';  // between the fields of a record of webcheck

// The first line of rest, without its "\n" or "\r\n", which rest then no longer holds.
std::string_view takecheckline(std::string_view& rest)
{
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// The column of the first character of line (UTF-8) that the code page lacks.
std::size_t foreigncolumn(std::string_view line)
{
    std::size_t column = 1;
    std::string one;
    for (std::size_t at = 0; at < line.size(); ++column) {
        const unsigned char lead = static_cast<unsigned char>(line[at]);
        const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (!utf8tocp1253(line.substr(at, size), one))
            break;
        at += size;
    }
    return column;
}

// Judges line (UTF-8) as the next line of state's derivation; converted holds its bytes.
void checkutf8line(derivationrec& state, std::string_view line, std::string& converted,
                   verdictrec& verdict)
{
    if (line.empty() || line.front() == '#')
        checkline(state, line, verdict);
    else if (utf8tocp1253(line, converted))
        checkline(state, converted, verdict);
    else
        checkbadline(state, foreigncolumn(line), verdict);
}

// Adds webcheck's record of line number lineno, whose verdict is verdict, to result.
void addverdictrecord(std::size_t lineno, const verdictrec& verdict)
{
    constexpr char separator = checkseparator;
    result += std::to_string(lineno);
    result += separator;
    result += isright(verdict.kind) ? '1' : '0';
    result += separator;
    result += verdictkey(verdict.kind);
    result += separator;
    result += verdictwords(verdict);
    result += separator;
    if (verdict.hasexpected)
        result += cp1253toutf8(verdict.expected);
    result += '\n';
}

// Adds webcheck's "end" record to result: the wrong line wrong at wrongline, or (wrongline
// 0) how state's derivation ends.
void addendrecord(const derivationrec& state, std::size_t wrongline, const verdictrec& wrong)
{
    constexpr char separator = checkseparator;
    result += "end";
    result += separator;
    if (wrongline != 0) {
        result += std::string("0") + separator + std::string(verdictkey(wrong.kind)) + separator +
                  verdictwords(wrong) + separator + std::to_string(wrongline);
    } else {
        verdictrec verdict;
        checkend(state, verdict);
        if (!isright(verdict.kind))
            result += std::string("0") + separator + "empty" + separator + std::string(emptywords) +
                      separator + "0";
        else
            result += std::string("1") + separator + "right" + separator +
                      summarywords(state.terms, state.terms - 1, state.claimed) + separator + "0";
    }
    result += '\n';
}

// The tree of a term line as shown (a step line's prefix dropped: stepline := whether it
// had one), nil when it is no term or too large a one; nodes := its size.
termptr readtreeline(std::string_view shown, bool& stepline, std::size_t& nodes)
{
    stepline = shown.substr(0, steplineprefix.size()) == steplineprefix;
    if (stepline)
        shown.remove_prefix(steplineprefix.size());
    std::string input;
    if (!utf8tocp1253(shown, input))
        return nullptr;
    termrec* read = nullptr;
    readoutcome outcome = readoutcome::noterm;
    readterm(input, termsizelimit, read, nodes, outcome);
    if (outcome != readoutcome::term)
        return nullptr;
    return termptr(read);
}

// Fills treeflags, treelevels, treenames and treenametext from the outline of the tree at
// root (nodes nodes) with marks.
void outlinetree(const termrec* root, const outlinemarksrec& marks, std::size_t nodes)
{
    treeflags.resize(nodes);
    treelevels.resize(nodes);
    treenames.resize(nodes);
    treenametext.clear();
    std::vector<std::uint32_t> nameindex;  // by name number: 1 + its place in the list, 0: none
    std::uint32_t namecount = 0;
    std::size_t i = 0;
    outlineterm(root, marks,
                [&](const termrec* node, std::uint32_t level, unsigned mine, unsigned within) {
                    const unsigned kind = node->isvar ? 0 : node->isabs ? 1 : 2;
                    treeflags[i] = static_cast<std::uint16_t>(kind | (mine << 2) | (within << 7));
                    treelevels[i] = level;
                    std::uint32_t name = 0;
                    if (!node->isapp) {
                        const std::uint32_t number = node->name.number();
                        if (number >= nameindex.size())
                            nameindex.resize(number + 1, 0);
                        if (nameindex[number] == 0) {
                            nameindex[number] = ++namecount;
                            treenametext += nameutf8(number);
                            treenametext += '\n';
                        }
                        name = nameindex[number] - 1;
                    }
                    treenames[i] = name;
                    ++i;
                });
}

// Fills treesizes, treeruns and treetails from treeflags (nodes nodes), from the last node
// back: a node's parts come after it in print order.
void measuretree(std::size_t nodes)
{
    treesizes.resize(nodes);
    treeruns.resize(nodes);
    treetails.resize(nodes);
    for (std::size_t k = nodes; k-- > 0;) {
        const unsigned kind = treeflags[k] & 3;
        if (kind == 0) {
            treesizes[k] = 1;
            treeruns[k] = 1;
            treetails[k] = 0;
            continue;
        }
        const std::size_t first = k + 1;
        std::size_t larger = first;
        std::uint32_t other = 0;  // the size of an application's other part
        std::uint32_t size = 1 + treesizes[first];
        if (kind == 2) {
            const std::size_t second = first + treesizes[first];
            size += treesizes[second];
            larger = treesizes[second] >= treesizes[first] ? second : first;
            other = size - 1 - treesizes[larger];
        }
        treesizes[k] = size;
        // a run goes on down a spine whose side parts are small beside it: not through a
        // term that branches evenly
        const bool goeson = (treeflags[larger] & 3) == kind &&
                            (other <= 1 || 4 * std::uint64_t{other} <= treesizes[larger]);
        treeruns[k] = goeson ? treeruns[larger] + 1 : 1;
        treetails[k] = goeson ? treetails[larger] : static_cast<std::uint32_t>(larger);
    }
}

}  // namespace

extern "C" {

// One click of the arrow button. typed (length UTF-16 units) is the input line exactly as
// typed; only the first click of a term reads it. Returns the lines that the click adds,
// each ended by "\n", but for the typed line at the start of the line that begins with it
// (webtypedline): the caller has it. webarrowstays tells whether the arrow button stays,
// webmarks where the lines' marks lie and webrows their rows.
EMSCRIPTEN_KEEPALIVE const char* webclick(const char16_t* typed, std::size_t length)
{
    const std::u16string_view line(typed, length);
    std::string input;
    const bool incodepage = utf16tocp1253(line, input);
    stepping.keepline = true;  // every step adds its line: each is made from the one before
    stepping.marking = true;   // term lines show the next redex and what each step put in
    stepping.explaining = true;  // each line's note says what it means
    const clickrec click = onestepclick(stepping, incodepage ? &input : nullptr);
    notes.clear();
    stopcolumn = 0;
    result.clear();
    // room for a step line made from the one kept, the usual lines of a click: megabytes
    // grown by doubling would be moved again and again
    result.reserve(stepping.line.size() + 64);
    marks.clear();
    rows.clear();
    typedline = -1;
    for (int i = 0; i < click.count; ++i) {
        const linekind kind = click.lines[i];
        const lineformrec form = lineform(kind);
        addnote(kind, incodepage ? &input : nullptr);
        if (kind == linekind::rejection && stopcolumn > 0)
            // where the reading stopped, marked as a step's copies are: formatting only
            marks.insert(marks.end(), {1, static_cast<std::uint32_t>(stopcolumn - 1),
                                       static_cast<std::uint32_t>(stopcolumn), 0});
        else if (kind == linekind::input && incodepage)
            // the line as typed, which is the term as printed
            addmarks(stepping.inputmarks, cp1253toutf8(input));
        else if (!form.step)
            addnomarks();
        if (form.typed)
            typedline = i;
        const std::size_t start = result.size();
        if (form.step) {
            const linemarksrec* stepmarks = nullptr;
            const std::string& text = steplineutf8(stepping, stepmarks);
            addmarks(*stepmarks, text);
            result += text;
        }
        result += form.fixed;
        addrows(form.typed ? line : std::u16string_view(), std::string_view(result).substr(start));
        result += '\n';
    }
    arrowstays = click.arrowstays;
    return result.c_str();
}

// What each line of the last click means, as UTF-8, each note ended by "\n" (see notes);
// webnoteslength bytes.
EMSCRIPTEN_KEEPALIVE const char* webnotes()
{
    return notes.c_str();
}

EMSCRIPTEN_KEEPALIVE std::size_t webnoteslength()
{
    return notes.size();
}

// Where the reading of the line that the last click refused stopped: the column (UTF-16
// unit, from 1, the line's length + 1 when it ended too early) of the typed line, 0 for none.
EMSCRIPTEN_KEEPALIVE std::size_t webstopcolumn()
{
    return stopcolumn;
}

// The line of the last click that begins with the typed line, which the returned text
// leaves out; -1 for none.
EMSCRIPTEN_KEEPALIVE int webtypedline()
{
    return typedline;
}

// The rows of the lines that the last click added (see rows); webrowslength numbers.
EMSCRIPTEN_KEEPALIVE const std::int32_t* webrows()
{
    return rows.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t webrowslength()
{
    return rows.size();
}

// The page's layout: lines are wrapped at width from now on, with advances (65536 of them,
// one for each UTF-16 unit; negative: not known) for the characters.
EMSCRIPTEN_KEEPALIVE void websetlayout(double width, const double* table)
{
    wrapwidth = width;
    advances.assign(table, table + 0x10000);
    // a half of a surrogate pair is measured with the other half: the page wraps such lines
    std::fill(advances.begin() + 0xD800, advances.begin() + 0xE000, -1.0);
}

// The UTF-16 unit of each code-page byte (0 for the bytes the code page leaves undefined):
// the characters whose advances the page gives for the engine's lines.
EMSCRIPTEN_KEEPALIVE const char16_t* webcodepageunits()
{
    static char16_t units[256] = {};
    for (unsigned b = 0; b < 256; ++b) {
        char32_t c = 0;
        units[b] = cp1253tounicode(static_cast<unsigned char>(b), c) ? static_cast<char16_t>(c) : 0;
    }
    return units;
}

// The marks of the lines that the last click added (see marks); webmarkslength numbers.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* webmarks()
{
    return marks.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t webmarkslength()
{
    return marks.size();
}

// The length in bytes of the text last returned.
EMSCRIPTEN_KEEPALIVE std::size_t webresultlength()
{
    return result.size();
}

// Whether the arrow button stays after the last click.
EMSCRIPTEN_KEEPALIVE int webarrowstays()
{
    return arrowstays ? 1 : 0;
}

// Where the term is: 0 before its first step (the next click reads the input line), 1 after.
EMSCRIPTEN_KEEPALIVE int webstepstate()
{
    return static_cast<int>(stepping.stepstate);
}

// The user's definitions forgotten, before the page tells the whole set again.
EMSCRIPTEN_KEEPALIVE void webforgetdefinitions()
{
    definedterms.clear();
    definedtrees.clear();
}

// One definition of the user's: name (namelength bytes of UTF-8) for term (termlength
// UTF-16 units), known from now on when a normal form is recognised. Returns 1, or 0 when
// the term is none (the page reads each before it keeps it, so this is a guard).
EMSCRIPTEN_KEEPALIVE int webdefine(const char* name, std::size_t namelength, const char16_t* term,
                                   std::size_t termlength)
{
    std::string text;
    if (!utf16tocp1253(std::u16string_view(term, termlength), text))
        return 0;
    termrec* root = nullptr;
    bool ok = false;
    parseterm(text, root, ok);
    if (!ok)
        return 0;
    definedtrees.emplace_back(root);
    definedterms.push_back({std::string(name, namelength), root});
    return 1;
}

// New term: the term is forgotten and the next click reads the input line again.
EMSCRIPTEN_KEEPALIVE void webnewterm()
{
    abandonterm(stepping);
    arrowstays = false;
}

// Back: forgets the term and reads it again from line (length bytes of UTF-8), a term line
// of the transcript as shown (the input line, or a step line with its prefix), and leaves
// the engine as the click that wrote that line did: the arrow button stays, the kept step
// line is the line read back with the next redex found in it, and the next click steps the
// term, making its line from that one, or says "NORMAL FORM" when it has no redex. webmarks
// then gives the line's redex marks (its own marks are the page's already). Returns 1 when
// the line was read, 0 when it is no term (the term is then forgotten, as by New term).
EMSCRIPTEN_KEEPALIVE int webback(const char* line, std::size_t length)
{
    abandonterm(stepping);
    arrowstays = false;
    marks.clear();
    std::string_view shown(line, length);
    const bool stepline = shown.substr(0, steplineprefix.size()) == steplineprefix;
    if (stepline)
        shown.remove_prefix(steplineprefix.size());
    std::string input;
    if (!utf8tocp1253(shown, input))
        return 0;
    stepping.keepline = true;
    stepping.marking = true;
    // A click that may not step reads the term and looks for its redex, adding no step.
    const clickrec click = onestepclick(stepping, &input, false);
    const bool read = click.count >= 1 && click.lines[0] == linekind::input &&
                      (click.count == 1 || click.lines[1] == linekind::normalform);
    if (!read) {
        abandonterm(stepping);
        return 0;
    }
    stepping.stepstate = stepstatus::stepped;  // also in normal form: the next click says so
    // The kept line: the term as printed, which is the line read back (the notation reads
    // back byte for byte), with the next redex searched for in it, as after a click.
    const linemarksrec* found = nullptr;
    const std::string& kept = steplineutf8(stepping, found);
    linemarksrec redex;
    redex.hasredex = found->hasredex;
    redex.head = found->head;
    redex.body = found->body;
    redex.argument = found->argument;
    addmarks(redex, kept);  // no ranges of a step, then the redex's, if it has one
    if (!stepline)          // the input line has no prefix: its columns come that much earlier
        for (std::size_t m = 2; m < marks.size(); ++m)
            marks[m] -= steplineprefix.size();
    arrowstays = true;
    return 1;
}

// Check: the derivation text (length bytes of UTF-8, lines ended by "\n" or "\r\n") judged
// line by line, as the command-line tool's --check judges a file, steplimit bounding the
// search on a wrong line. Returns one record a line for each line that has a verdict, then
// one for the whole, each ended by "\n", its fields separated by "\x1F":
//   line number (from 1), "1" right or "0" wrong, the verdict's key, its sentence, and the
//   tool's own line in place of a wrong one (or nothing)
//   "end", "1" when every line is right, the key "right", "empty" or that of the wrong
//   line, the summary or the sentence of the wrong line, its line number (0 for none)
EMSCRIPTEN_KEEPALIVE const char* webcheck(const char* text, std::size_t length, double steplimit)
{
    derivationrec state;
    state.steplimit = steplimit < 1 ? 1 : static_cast<std::uint64_t>(steplimit);
    result.clear();
    std::string_view rest(text, length);
    std::string converted;
    verdictrec verdict;
    std::size_t wrongline = 0;
    verdictrec wrong;
    while (!rest.empty() && wrongline == 0) {
        checkutf8line(state, takecheckline(rest), converted, verdict);
        if (verdict.kind == verdictkind::ignored)
            continue;
        addverdictrecord(state.lines, verdict);
        if (!isright(verdict.kind)) {
            wrongline = state.lines;
            wrong = verdict;
        }
    }
    addendrecord(state, wrongline, wrong);
    return result.c_str();
}

// Whether text (length UTF-16 units) is a term, read by the reader of the input line but
// building nothing: the page's definitions are checked so. Returns 1 for a term; for none,
// 0, and webreadstop tells where the reading stopped.
EMSCRIPTEN_KEEPALIVE int webreadterm(const char16_t* text, std::size_t length)
{
    const std::u16string_view units(text, length);
    std::string input;
    readstop = {};
    outsidecodepage = false;
    if (!utf16tocp1253(units, input)) {
        // the first character that the code page lacks: the reading stops there
        std::size_t column = 1;
        for (std::size_t i = 0; i < units.size(); ++i, ++column) {
            const char16_t unit = units[i];
            unsigned char byte = 0;
            if ((unit >= 0xD800 && unit < 0xE000) || !unicodetocp1253(unit, byte))
                break;
        }
        readstop.column = column;
        outsidecodepage = true;
        return 0;
    }
    return findreadstop(input, readstop) ? 0 : 1;
}

// Where the last text that webreadterm refused stopped: its column in characters from 1;
// webreadexpected what was expected there, as readexpect's value, or -1 for a character
// that the code page lacks.
EMSCRIPTEN_KEEPALIVE std::size_t webreadstop()
{
    return readstop.column;
}

EMSCRIPTEN_KEEPALIVE int webreadexpected()
{
    return outsidecodepage ? -1 : static_cast<int>(readstop.expected);
}

// The outline of the term of line (length bytes of UTF-8), a term line as shown (the input
// line, or a step line with its prefix), for the page's tree: read into a tree of its own,
// beside the term under reduction, with its leftmost-outermost redex and what the step that
// made the line put in, given as the line's own marks (count ranges of UTF-16 units, as
// webmarks gives them). Returns the number of nodes, then in webtreeflags, webtreesizes,
// webtreelevels, webtreenames, webtreeruns, webtreetails and webtreenametext (see treeflags), or -1
// when the line is no term or too large a one. Linear in the line, without recursion.
EMSCRIPTEN_KEEPALIVE int webtree(const char* line, std::size_t length, const std::uint32_t* own,
                                 std::size_t count)
{
    bool stepline = false;
    std::size_t nodes = 0;
    const termptr root = readtreeline(std::string_view(line, length), stepline, nodes);
    if (!root)
        return -1;

    std::vector<const termrec*> copies, renamed;
    if (count != 0)  // the input line and the first lines of a term have none
        marksbyplace(root.get(), stepline ? steplineprefix.size() : 0, own, count, copies, renamed);
    outlinemarksrec marks;
    termrec* redex = nullptr;
    bool found = false;
    findredex(root.get(), redex, found);
    if (found)
        marks.redex = redex;
    marks.copies = copies;
    marks.renamed = renamed;

    outlinetree(root.get(), marks, nodes);
    measuretree(nodes);
    return static_cast<int>(nodes);
}

EMSCRIPTEN_KEEPALIVE const std::uint16_t* webtreeflags()
{
    return treeflags.data();
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* webtreesizes()
{
    return treesizes.data();
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* webtreelevels()
{
    return treelevels.data();
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* webtreenames()
{
    return treenames.data();
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* webtreeruns()
{
    return treeruns.data();
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* webtreetails()
{
    return treetails.data();
}

EMSCRIPTEN_KEEPALIVE const char* webtreenametext()
{
    return treenametext.c_str();
}

EMSCRIPTEN_KEEPALIVE std::size_t webtreenametextlength()
{
    return treenametext.size();
}

// The Church numeral that the count field's text (length bytes of UTF-8) asks for, UTF-8;
// nullptr when the count does not convert or is larger than the largest numeral.
EMSCRIPTEN_KEEPALIVE const char* webchurchnumeral(const char* count, std::size_t length)
{
    std::string text;
    std::int32_t n = 0;
    if (!utf8tocp1253(std::string_view(count, length), text) || !readinteger(text, n) ||
        n > largestnumeral)
        return nullptr;
    text = numeralhead;
    for (std::int32_t i = 0; i < n; ++i)
        text += numeralapplication;
    text += numeraltail;
    result = cp1253toutf8(text);
    return result.c_str();
}

}  // extern "C"
