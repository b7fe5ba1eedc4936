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

#include "engine/product.h"
#include "engine/stepping.h"
#include "faces/words.h"
#include "term/codepage.h"
#include "term/integer.h"
#include "term/utf16counter.h"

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

// What each line of the last click means (faces/words.h), each note ended by "\n", empty
// for a line without one; and where the reading of a refused line stopped, as the column
// (UTF-16 unit, from 1) of the typed line, 0 for none.
std::string notes;
std::size_t stopcolumn = 0;

// Appends the note of a line of kind that the click just added.
void addnote(linekind kind, const std::string* input)
{
    if (kind == linekind::step) {
        notes += explainwords(stepping.explained);
    } else if (kind == linekind::normalform) {
        recognitionrec found;
        recognizeterm(stepping.currentterm.get(), {}, found);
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
        const auto b = [&](std::size_t d) { return static_cast<unsigned char>(utf8[k + d]) & 0x3F; };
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
