// A step releases everything that it unlinks: Ω runs for ten thousand steps in the space
// of ten.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/termwalk.h"
#include "tests/support/termtest.h"

namespace {

// AddressSanitizer holds released memory back for a while, and valgrind's own memory counts
// in the process, so resident size tells nothing there; their leak checks speak instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool residentsizemeans = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool residentsizemeans = false;
#else
constexpr bool residentsizemeans = true;
#endif
#else
constexpr bool residentsizemeans = true;
#endif

bool undervalgrind()
{
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::strstr(preload, "vgpreload") != nullptr;
}

// Resident pages of the process; 0 where /proc is not there.
long residentpages()
{
    long total = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr)
        return 0;
    if (std::fscanf(f, "%ld %ld", &total, &resident) != 2)
        resident = 0;
    std::fclose(f);
    return resident;
}

TEST(memory, omegastepsinconstantspace)
{
    const std::string omega = "(λx.(x)x)λx.(x)x";
    termptr term = parsed(omega);
    auto steps = [&term, &omega](int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(stepprintedutf8(term), omega);
    };
    const std::size_t nodes = livenodes(), links = livelinks(), names = livenamecells();
    long pages = 0;
    for (int i = 0; i < 1000; ++i) {
        steps(10);
        ASSERT_EQ(livenodes(), nodes);
        ASSERT_EQ(livelinks(), links);
        ASSERT_EQ(livenamecells(), names);
        if (i == 0) {
            residentpages();  // its own first call brings in pages of the C library
            pages = residentpages();
        }
    }
    const long after = residentpages();
    EXPECT_EQ(printedutf8(term.get()), omega);
    if (residentsizemeans && !undervalgrind()) {
        EXPECT_LE(after, pages + 4);  // a little noise at most
    }
}

// Renaming, clash lists, work lists and name lists leave nothing behind either: the only
// list cells left after the step are the binder lists that the tree's variables hold
// until the next analysis or their release.
TEST(memory, astepwithrenamingleavesnocells)
{
    termptr term = parsed("(λx.λy.λy1.λy2.((x)λy.x)λz.x)((y)y1)(y2)(z)y");
    const std::size_t links = livelinks(), names = livenamecells();
    EXPECT_EQ(stepprintedutf8(term),
              "λy3.λy4.λy5.((((y)y1)(y2)(z)y)λy3.((y)y1)(y2)(z)y)λz1.((y)y1)(y2)(z)y");
    EXPECT_EQ(livenamecells(), names);
    std::size_t held = 0;
    walkterm(term.get(), [&held](const termrec* node) {
        for (const termlink* cell = node->binders; node->isvar && cell != nullptr;
             cell = cell->next)
            ++held;
        return walkstep::down;
    });
    EXPECT_EQ(livelinks(), links + held);
}

}  // namespace
