// betacheck(condition): an invariant stated where the code relies on it. Builds with
// BETA_CHECKS (the sanitizer preset: the sanitizer stage of ./test.sh and the fuzz run)
// check it while the program runs and stop at the first one broken; other builds compile
// it to nothing and never evaluate the condition.
#pragma once

#if defined(BETA_CHECKS)

#include <cstdio>
#include <cstdlib>

// Reports a broken invariant and ends the program.
[[noreturn]] inline void betacheckfailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::abort();
}

#define betacheck(condition) \
    ((condition) ? static_cast<void>(0) : betacheckfailed(#condition, __FILE__, __LINE__))

#else

#define betacheck(condition) static_cast<void>(sizeof(!(condition)))

#endif
