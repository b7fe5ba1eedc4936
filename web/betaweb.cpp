// The page's way into the engine: the arrow button's click, New term and the Church
// numeral, with UTF-8 at the edge and the code page inside, as in the window. The worker
// calls these through the exported C names; every returned text stays valid until the
// next call that returns one.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/product.h"
#include "engine/stepping.h"
#include "term/codepage.h"
#include "term/integer.h"

namespace {

steprec stepping;         // the term under reduction
bool arrowstays = false;  // whether the last click left the arrow button
std::string result;       // the text last returned, UTF-8

// Appends line and its break to result.
void addline(std::string_view line)
{
    result += line;
    result += '\n';
}

}  // namespace

extern "C" {

// One click of the arrow button. typed (length bytes of UTF-8) is the input line exactly as
// typed; only the first click of a term reads it. Returns the lines that the click adds,
// each ended by "\n"; webarrowstays tells whether the arrow button stays.
EMSCRIPTEN_KEEPALIVE const char* webclick(const char* typed, std::size_t length)
{
    const std::string_view line(typed, length);
    std::string input;
    const bool incodepage = utf8tocp1253(line, input);
    stepping.keepline = true;  // every step adds its line: each is made from the one before
    const clickrec click = onestepclick(stepping, incodepage ? &input : nullptr);
    result.clear();
    for (int i = 0; i < click.count; ++i)
        addline(linetextutf8(click.lines[i], line, stepping));
    arrowstays = click.arrowstays;
    return result.c_str();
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

// New term: the term is forgotten and the next click reads the input line again.
EMSCRIPTEN_KEEPALIVE void webnewterm()
{
    abandonterm(stepping);
    arrowstays = false;
}

// Back: forgets the term and reads it again from line (length bytes of UTF-8), the term
// of a transcript line without its step prefix, and leaves the engine as the click that
// wrote that line did: the arrow button stays, the kept step line is the line read back
// with the next redex found in it, and the next click steps the term, making its line from
// that one, or says "NORMAL FORM" when it has no redex. Returns 1 when the line was read, 0
// when it is no term (the term is then forgotten, as by New term).
EMSCRIPTEN_KEEPALIVE int webback(const char* line, std::size_t length)
{
    abandonterm(stepping);
    arrowstays = false;
    std::string input;
    if (!utf8tocp1253(std::string_view(line, length), input))
        return 0;
    stepping.keepline = true;
    // A click that may not step reads the term and looks for its redex, adding no step.
    const clickrec click = onestepclick(stepping, &input, false);
    const bool read = click.count >= 1 && click.lines[0] == linekind::input &&
                      (click.count == 1 || click.lines[1] == linekind::normalform);
    if (!read) {
        abandonterm(stepping);
        return 0;
    }
    stepping.stepstate = 1;  // also for a term in normal form: the next click says so
    // The kept line: the term as printed, which is the line read back (the notation reads
    // back byte for byte), with where the redex lies in it for the next click's search.
    steplineutf8(stepping);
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
