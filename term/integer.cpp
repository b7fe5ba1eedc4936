#include "term/integer.h"

#include <cstdint>

int hexdigit(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace {

// The length of a hexadecimal prefix ("$", "x", "X", "0x", "0X") at the start of text; 0
// when there is none.
std::size_t hexprefix(std::string_view text)
{
    if (text[0] == '$' || text[0] == 'x' || text[0] == 'X')
        return 1;
    if (text[0] == '0' && text.size() > 1 && (text[1] == 'x' || text[1] == 'X'))
        return 2;
    return 0;
}

// Hexadecimal digits, at least one and at most eight significant, read as a 32-bit
// pattern ($FFFFFFFF is -1).
bool readhexadecimal(std::string_view digits, std::int32_t& value)
{
    if (digits.empty())
        return false;
    std::uint32_t pattern = 0;
    int significant = 0;
    for (const char c : digits) {
        const int d = hexdigit(static_cast<unsigned char>(c));
        if (d < 0)
            return false;
        if (significant > 0 || d != 0)
            ++significant;
        if (significant > 8)
            return false;
        pattern = pattern << 4 | static_cast<std::uint32_t>(d);
    }
    value = static_cast<std::int32_t>(pattern);
    return true;
}

// An optional sign directly followed by decimal digits, within the 32-bit range.
bool readdecimal(std::string_view text, std::int32_t& value)
{
    const bool negative = text[0] == '-';
    if (text[0] == '+' || text[0] == '-')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    std::int64_t magnitude = 0;
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit)
            return false;
    }
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

}  // namespace

// Blanks first, then either half of the rule.
bool readinteger(std::string_view text, std::int32_t& value)
{
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return false;
    text.remove_prefix(start);
    const std::size_t prefix = hexprefix(text);
    if (prefix != 0)
        return readhexadecimal(text.substr(prefix), value);
    return readdecimal(text, value);
}
