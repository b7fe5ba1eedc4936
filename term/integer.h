// The one integer conversion of the notation: name suffixes, name successors, numeral counts.
#pragma once

#include <cstdint>
#include <string_view>

// Reads text as a signed 32-bit integer: any blanks, then either an optional "+" or "-"
// directly followed by decimal digits (value in the 32-bit range), or one of the prefixes
// "$", "x", "X", "0x", "0X" followed by at most eight significant hexadecimal digits taken
// as a 32-bit pattern ($FFFFFFFF is -1). Leading zeros count toward no limit; nothing may
// follow the digits. value is written only on success.
bool readinteger(std::string_view text, std::int32_t& value);

// The digit value of c in hexadecimal (decimal digits included), -1 when c is no digit.
int hexdigit(unsigned char c);
