// Name equality for the engine's inner loops.
#pragma once

#include <cstring>
#include <string>

// Equal length and equal bytes, as std::string's == decides, but with the length and the
// head byte tested inline: names are mostly a byte or two, and most pairs that the walks
// compare differ in one of these two.
inline bool samename(const std::string& a, const std::string& b)
{
    const std::size_t size = a.size();
    if (size != b.size())
        return false;
    const char* p = a.data();
    const char* q = b.data();
    // data()[0] is readable also for an empty string: its terminating null byte
    return p[0] == q[0] && (size <= 1 || std::memcmp(p + 1, q + 1, size - 1) == 0);
}
