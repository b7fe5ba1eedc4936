// The page's way into the engine: the arrow button's click, New term and the palette's
// texts, with UTF-8 at the edge and the code page inside, as in the window. The worker
// calls these through the exported C names; every returned text stays valid until the
// next call that returns one.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/stepping.h"
#include "term/codepage.h"
#include "term/integer.h"

namespace {

steprec stepping;         // the term under reduction
bool arrowstays = false;  // whether the last click left the arrow button
std::string result;       // the text last returned, UTF-8

// The palette's texts in the code page (0xEB is the abstraction sign), in the order of
// the buttons lb, ib, kb, sb, yb, thb, ob, nextb, addb, multb, expb.
// clang-format off
constexpr std::string_view palettetexts[] = {
    "\xEB",
    "\xEBx.x",
    "\xEBx.\xEBy.x",
    "\xEBx.\xEBy.\xEBz.((x)z)(y)z",
    "\xEB" "f.(\xEBx.(f)(x)x)\xEBx.(f)(x)x",
    "(\xEBx.\xEB" "f.(f)((x)x)f)\xEBx.\xEB" "f.(f)((x)x)f",
    "(\xEBx.(x)x)\xEBx.(x)x",
    "\xEBv.\xEB" "f.\xEBx.(f)((v)f)x",
    "\xEBv.\xEBw.\xEB" "f.\xEBx.((v)f)((w)f)x",
    "\xEBx.\xEBy.\xEB" "f.(x)(y)f",
    "\xEBx.\xEBy.(y)x",
};
// clang-format on

// The largest count for which the "Church numeral" button inserts anything, as in the window.
constexpr std::int32_t largestnumeral = 1'000'000;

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
// of a transcript line without its step prefix, as if the click that wrote that line had
// just been made: the arrow button stays and the next click steps the term, or says
// "NORMAL FORM" when it has no redex. Returns 1 when the line was read, 0 when it is no
// term (the term is then forgotten, as by New term).
EMSCRIPTEN_KEEPALIVE int webback(const char* line, std::size_t length)
{
    abandonterm(stepping);
    arrowstays = false;
    std::string input;
    if (!utf8tocp1253(std::string_view(line, length), input))
        return 0;
    // A click that may not step reads the term and looks for its redex, adding no step.
    const clickrec click = onestepclick(stepping, &input, false);
    const bool read = click.count >= 1 && click.lines[0] == linekind::input &&
                      (click.count == 1 || click.lines[1] == linekind::normalform);
    if (!read) {
        abandonterm(stepping);
        return 0;
    }
    stepping.stepstate = 1;  // also for a term in normal form: the next click says so
    arrowstays = true;
    return 1;
}

// The text that palette button number button inserts (lb, ib, kb, sb, yb, thb, ob, nextb,
// addb, multb, expb), UTF-8; nullptr past the last.
EMSCRIPTEN_KEEPALIVE const char* webpalettetext(int button)
{
    if (button < 0 || static_cast<std::size_t>(button) >= std::size(palettetexts))
        return nullptr;
    result = cp1253toutf8(palettetexts[button]);
    return result.c_str();
}

// The Church numeral that the count field's text (length bytes of UTF-8) asks for:
// "λf.λx.", count times "(f)", then "x"; nullptr when the count does not convert or is
// larger than the largest numeral.
EMSCRIPTEN_KEEPALIVE const char* webchurchnumeral(const char* count, std::size_t length)
{
    std::string text;
    std::int32_t n = 0;
    if (!utf8tocp1253(std::string_view(count, length), text) || !readinteger(text, n) ||
        n > largestnumeral)
        return nullptr;
    // clang-format off
    text = "\xEB" "f.\xEBx.";
    // clang-format on
    for (std::int32_t i = 0; i < n; ++i)
        text += "(f)";
    text += 'x';
    result = cp1253toutf8(text);
    return result.c_str();
}

}  // extern "C"
