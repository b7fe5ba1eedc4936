// Name equality for the engine's inner loops.
#pragma once

#include <cstring>
#include <string>

#include "term/namefield.h"

// Equal length and equal bytes, as std::string's == decides, but with the length and the
// bytes of a short name compared inline: names are mostly a byte or two, and a call to
// memcmp for them costs more than the comparison.
inline bool samename(const std::string& a, const std::string& b)
{
    const std::size_t size = a.size();
    if (size != b.size())
        return false;
    const char* p = a.data();
    const char* q = b.data();
    // data()[0] is readable also for an empty string: its terminating null byte
    if (p[0] != q[0])
        return false;
    if (size > 8)
        return std::memcmp(p + 1, q + 1, size - 1) == 0;
    for (std::size_t i = 1; i < size; ++i)
        if (p[i] != q[i])
            return false;
    return true;
}

// Names held by nodes are equal when their numbers are.
inline bool samename(namefield a, namefield b)
{
    return a == b;
}
