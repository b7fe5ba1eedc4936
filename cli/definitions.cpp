#include "cli/definitions.h"

#include <algorithm>
#include <array>
#include <utility>

#include "faces/product.h"
#include "term/codepage.h"
#include "term/notation.h"

namespace {

// What the reader expected where it stopped, by readexpect (the page says the same).
std::string_view expectation(readexpect expected)
{
    switch (expected) {
    case readexpect::term:
        return "a name, '(' or '\xCE\xBB'";
    case readexpect::name:
        return "a name after '\xCE\xBB'";
    case readexpect::digit:
        return "a digit";
    case readexpect::dot:
        return "'.' after the name";
    case readexpect::close:
        return "')'";
    case readexpect::end:
        break;
    }
    return "the end of the term";
}

// The code point that begins at text[at] and its length in bytes; false for a byte that
// begins no UTF-8 character.
bool decodeat(std::string_view text, std::size_t at, char32_t& c, std::size_t& length)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
           : lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return false;
    c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return false;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    static constexpr std::array<char32_t, 5> least = {0, 0, 0x80, 0x800, 0x10000};
    return c >= least[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Blanks as the page's trimming and its names know them.
bool isblank(char32_t c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// text without the ASCII blanks at either end.
std::string_view trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\f\v");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\f\v") - first + 1);
}

// Whether name is a caption of the palette (in the code page there, UTF-8 here).
bool ispalettecaption(std::string_view name)
{
    static constexpr std::array<std::string_view, 12> buttons = {
        "lb", "ib", "kb", "sb", "yb", "thb", "ob", "nextb", "addb", "multb", "expb", "chb"};
    for (const layoutrec& control : windowlayout)
        if (std::find(buttons.begin(), buttons.end(), control.name) != buttons.end() &&
            cp1253toutf8(control.caption) == name)
            return true;
    return false;
}

// Why name cannot name a definition after those of set, or "" when it can.
std::string nameproblem(std::string_view name, const std::vector<definitionrec>& set)
{
    if (name.empty())
        return "the definition has no name";
    std::size_t characters = 0;
    for (std::size_t at = 0, length = 0; at < name.size(); at += length, ++characters) {
        char32_t c = 0;
        if (!decodeat(name, at, c, length))
            return "the name is not UTF-8";
        if (isblank(c) || c == '=' || c < 0x20 || (c >= 0x7F && c < 0xA0))
            return "a name has no blanks and no '='";
    }
    if (characters > definitionnamelimit)
        return "a name has at most " + std::to_string(definitionnamelimit) + " characters";
    if (ispalettecaption(name))
        return "'" + std::string(name) + "' is a button of the palette already";
    for (const definitionrec& d : set)
        if (d.name == name)
            return "'" + std::string(name) + "' is defined already";
    return {};
}

// Why term (UTF-8) is no term, or "" when it is one; then code := its text in the code page.
std::string termproblem(std::string_view term, std::string& code)
{
    if (term.empty())
        return "the definition has no term";
    if (utf8tocp1253(term, code)) {
        readstoprec stop;
        if (!findreadstop(code, stop))
            return {};
        return "the term is no lambda-term: at column " + std::to_string(stop.column) +
               " the reader expected " + std::string(expectation(stop.expected));
    }
    // the first character that the code page lacks, or the first byte that is no UTF-8
    std::size_t column = 1;
    for (std::size_t at = 0, length = 0; at < term.size(); at += length, ++column) {
        char32_t c = 0;
        unsigned char byte = 0;
        if (!decodeat(term, at, c, length))
            return "the term is not UTF-8";
        if (!unicodetocp1253(c, byte))
            break;
    }
    return "the term is no lambda-term: column " + std::to_string(column) +
           " holds a character that terms do not have";
}

// The end of the line that begins at text[at]: a line feed, a carriage return (alone or
// before a line feed), U+2028 or U+2029, or the end of text; after := where the next begins.
std::size_t lineend(std::string_view text, std::size_t at, std::size_t& after)
{
    for (std::size_t i = at; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            after = i + (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1);
            return i;
        }
        if (text.substr(i, 3) == "\xE2\x80\xA8" || text.substr(i, 3) == "\xE2\x80\xA9") {
            after = i + 3;
            return i;
        }
    }
    after = text.size();
    return text.size();
}

}  // namespace

void readdefinitions(std::string_view text, std::vector<definitionrec>& set, std::size_t& line,
                     std::string& message, bool& ok)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<definitionrec> found = set;
    std::size_t number = 0;
    for (std::size_t at = 0, after = 0; at < text.size(); at = after) {
        ++number;
        const std::string_view whole = trim(text.substr(at, lineend(text, at, after) - at));
        if (whole.empty() || whole.front() == '#')
            continue;
        const std::size_t equals = whole.find('=');
        std::string problem;
        definitionrec d;
        if (equals == std::string_view::npos) {
            problem = "a line of a definition reads 'name = term'";
        } else {
            const std::string_view name = trim(whole.substr(0, equals));
            problem = nameproblem(name, found);
            if (problem.empty()) {
                d.name = name;
                problem = termproblem(trim(whole.substr(equals + 1)), d.term);
                if (!problem.empty())
                    problem = "'" + d.name + "': " + problem;
            }
        }
        if (!problem.empty()) {
            line = number;
            message = std::move(problem);
            ok = false;
            return;
        }
        found.push_back(std::move(d));
    }
    set = std::move(found);
    ok = true;
}
