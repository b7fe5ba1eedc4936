#include "term/integer.h"

#include <cstdint>

namespace {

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

} // namespace

bool readinteger(std::string_view text, std::int32_t& value)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i == text.size())
        return false;

    // Hexadecimal: a prefix, then digits read as a 32-bit pattern.
    std::size_t digits = 0;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X')
        digits = i + 1;
    else if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        digits = i + 2;
    if (digits != 0) {
        if (digits == text.size())
            return false;
        std::uint32_t pattern = 0;
        int significant = 0;
        for (std::size_t k = digits; k < text.size(); ++k) {
            int d = hexdigit(static_cast<unsigned char>(text[k]));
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

    // Decimal: an optional sign directly followed by digits, within the 32-bit range.
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return false;
    std::int64_t magnitude = 0;
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit)
            return false;
    }
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}
