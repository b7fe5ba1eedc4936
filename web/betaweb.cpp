// The page's way into the engine: the arrow button's click, New term and the Church
// numeral, with UTF-8 at the edge and the code page inside, as in the window. The worker
// calls these through the exported C names; every returned text stays valid until the
// next call that returns one.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/product.h"
#include "engine/stepping.h"
#include "term/codepage.h"
#include "term/integer.h"
#include "term/utf16counter.h"

namespace {

steprec stepping;         // the term under reduction
bool arrowstays = false;  // whether the last click left the arrow button
std::string result;       // the text last returned, UTF-8
// The marks of the lines that the last click added, line after line, each line's as: the
// count n of the ranges of what the step put in, their 2n numbers in order (the first and
// the last-plus-one UTF-16 unit of each), then 0, or 1 and the next redex's abstraction
// and argument as two such ranges. A line with no marks is 0, 0. Laid out so, each list
// of a line is one copy for the page, and a million copies take two numbers each.
std::vector<std::uint32_t> marks;

// Appends line and its break to result.
void addline(std::string_view line)
{
    result += line;
    result += '\n';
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

// One click of the arrow button. typed (length bytes of UTF-8) is the input line exactly as
// typed; only the first click of a term reads it. Returns the lines that the click adds,
// each ended by "\n"; webarrowstays tells whether the arrow button stays, and webmarks
// where the lines' marks lie.
EMSCRIPTEN_KEEPALIVE const char* webclick(const char* typed, std::size_t length)
{
    const std::string_view line(typed, length);
    std::string input;
    const bool incodepage = utf8tocp1253(line, input);
    stepping.keepline = true;  // every step adds its line: each is made from the one before
    stepping.marking = true;   // term lines show the next redex and what each step put in
    const clickrec click = onestepclick(stepping, incodepage ? &input : nullptr);
    result.clear();
    // room for the input line and a step line made from the one kept, the usual lines of
    // a click: megabytes grown by doubling would be moved again and again
    result.reserve(line.size() + stepping.line.size() + 64);
    marks.clear();
    for (int i = 0; i < click.count; ++i) {
        const linekind kind = click.lines[i];
        const lineformrec form = lineform(kind);
        if (kind == linekind::input && incodepage)
            // the line as typed, which is the term as printed
            addmarks(stepping.inputmarks, line);
        else if (!form.step)
            addnomarks();
        if (form.typed)
            result += line;
        if (form.step) {
            const linemarksrec* stepmarks = nullptr;
            const std::string& text = steplineutf8(stepping, stepmarks);
            addmarks(*stepmarks, text);
            result += text;
        }
        addline(form.fixed);
    }
    arrowstays = click.arrowstays;
    return result.c_str();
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
