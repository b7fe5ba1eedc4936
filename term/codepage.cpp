#include "term/codepage.h"

#include <array>
#include <cstring>

namespace {

// Code points of the bytes 0x80 to 0xFF; 0 marks a byte the code page leaves undefined.
constexpr std::array<char32_t, 128> hightable = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0,      0x2030, 0,      0x2039, 0,      0,      0,      0,       // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0,      0x2122, 0,      0x203A, 0,      0,      0,      0,       // 98
    0x00A0, 0x0385, 0x0386, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0,      0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x2015,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F,  // B8
    0x0390, 0x0391, 0x0392, 0x0393, 0x0394, 0x0395, 0x0396, 0x0397,  // C0
    0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F,  // C8
    0x03A0, 0x03A1, 0,      0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7,  // D0
    0x03A8, 0x03A9, 0x03AA, 0x03AB, 0x03AC, 0x03AD, 0x03AE, 0x03AF,  // D8
    0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7,  // E0
    0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF,  // E8
    0x03C0, 0x03C1, 0x03C2, 0x03C3, 0x03C4, 0x03C5, 0x03C6, 0x03C7,  // F0
    0x03C8, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0,       // F8
};

// Reads one UTF-8 sequence at text[i], rejecting overlong forms, surrogates and values
// above U+10FFFF; i moves past it on success.
bool readutf8(std::string_view text, std::size_t& i, char32_t& c)
{
    unsigned char b = static_cast<unsigned char>(text[i]);
    int more;
    char32_t least;
    // clang-format off
    if (b < 0x80) {
        c = b;
        ++i;
        return true;
    } else if (b >= 0xC2 && b <= 0xDF) {
        more = 1; c = b & 0x1F; least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        more = 2; c = b & 0x0F; least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        more = 3; c = b & 0x07; least = 0x10000;
    } else {
        return false;
    }
    // clang-format on
    if (text.size() - i - 1 < static_cast<std::size_t>(more))
        return false;
    for (int k = 1; k <= more; ++k) {
        unsigned char t = static_cast<unsigned char>(text[i + k]);
        if ((t & 0xC0) != 0x80)
            return false;
        c = c << 6 | (t & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    i += more + 1;
    return true;
}

}  // namespace

bool cp1253tounicode(unsigned char byte, char32_t& codepoint)
{
    if (byte < 0x80) {
        codepoint = byte;
        return true;
    }
    char32_t c = hightable[byte - 0x80];
    if (c == 0)
        return false;
    codepoint = c;
    return true;
}

bool unicodetocp1253(char32_t codepoint, unsigned char& byte)
{
    if (codepoint < 0x80) {
        byte = static_cast<unsigned char>(codepoint);
        return true;
    }
    // Greek letters, the bulk of what is converted, sit in one run from 0xC0.
    if (codepoint >= 0x0390 && codepoint <= 0x03CE && codepoint != 0x03A2) {
        byte = static_cast<unsigned char>(0xC0 + (codepoint - 0x0390));
        return true;
    }
    for (std::size_t k = 0; k < hightable.size(); ++k) {
        if (hightable[k] != 0 && hightable[k] == codepoint) {
            byte = static_cast<unsigned char>(0x80 + k);
            return true;
        }
    }
    return false;
}

bool utf8tocp1253(std::string_view text, std::string& out)
{
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // A run of ASCII, the same bytes in both, goes over whole: most of a long line.
        std::size_t ascii = i;
        while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80)
            ++ascii;
        result.append(text.substr(i, ascii - i));
        i = ascii;
        if (i == text.size())
            break;
        char32_t c;
        unsigned char byte;
        if (!readutf8(text, i, c) || !unicodetocp1253(c, byte))
            return false;
        result += static_cast<char>(byte);
    }
    out = std::move(result);
    return true;
}

bool utf16tocp1253(std::u16string_view text, std::string& out)
{
    std::string result(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        unsigned char byte;
        if (c < 0x80)
            byte = static_cast<unsigned char>(c);
        else if (!unicodetocp1253(c, byte))
            return false;
        result[i] = static_cast<char>(byte);
    }
    out = std::move(result);
    return true;
}

namespace {

// The UTF-8 form of every code-page byte: its length and up to three bytes.
struct utf8formrec {
    unsigned char size;
    char bytes[3];
};

constexpr std::array<utf8formrec, 256> makeutf8forms()
{
    std::array<utf8formrec, 256> forms{};
    for (unsigned b = 0; b < 256; ++b) {
        char32_t c = b < 0x80 ? char32_t(b) : hightable[b - 0x80];
        if (b >= 0x80 && c == 0)
            c = 0xFFFD;
        utf8formrec& f = forms[b];
        if (c < 0x80) {
            f.size = 1;
            f.bytes[0] = static_cast<char>(c);
        } else if (c < 0x800) {
            f.size = 2;
            f.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
            f.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            f.size = 3;
            f.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
            f.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            f.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return forms;
}

constexpr std::array<utf8formrec, 256> utf8forms = makeutf8forms();

}  // namespace

// Runs of bytes below 0x80, most of any term, are copied whole; the others go through the
// table. The output is sized once, from the table's lengths.
std::size_t utf8size(std::string_view text)
{
    std::size_t size = 0;
    for (const char ch : text)
        size += utf8forms[static_cast<unsigned char>(ch)].size;
    return size;
}

void appendutf8(std::string_view text, std::string& out)
{
    const std::size_t size = utf8size(text);
    const std::size_t start = out.size();
    out.resize(start + size);
    char* to = out.data() + start;
    const char* from = text.data();
    const char* end = from + text.size();
    while (from != end) {
        const char* run = from;
        while (run != end && static_cast<unsigned char>(*run) < 0x80)
            ++run;
        std::memcpy(to, from, static_cast<std::size_t>(run - from));
        to += run - from;
        from = run;
        while (from != end && static_cast<unsigned char>(*from) >= 0x80) {
            const utf8formrec& f = utf8forms[static_cast<unsigned char>(*from++)];
            to[0] = f.bytes[0];
            to[1] = f.bytes[1];
            if (f.size == 3)
                to[2] = f.bytes[2];
            to += f.size;
        }
    }
}

std::string cp1253toutf8(std::string_view text)
{
    std::string out;
    appendutf8(text, out);
    return out;
}
