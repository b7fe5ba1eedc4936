// A step releases everything that it unlinks: Ω runs for ten thousand steps in the space
// of ten.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/stepping.h"
#include "term/termwalk.h"
#include "tests/support/termtest.h"
#include "tests/support/workloads.h"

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

// The lines of a term clicked to its end or the given number of clicks, as the window
// clicks: lines kept from step to step, and marked.
std::vector<std::string> playterm(steprec& state, const std::string& input, int clicks)
{
    state.keepline = true;
    state.marking = true;
    std::vector<std::string> lines;
    for (int i = 0; i < clicks; ++i) {
        const clickrec click = onestepclick(state, &input);
        for (int k = 0; k < click.count; ++k)
            lines.push_back(linetextutf8(click.lines[k], "typed", state));
        if (!click.arrowstays)
            break;
    }
    return lines;
}

// After a large term that ended with "TERM TOO LARGE", abandonterm and trimmemory give
// back nearly all it took: its nodes, the steps' scratch space, the kept line. The next
// term, the same again, steps as the first did, with everything made anew.
TEST(memory, trimmemorygivesbackwhatalargetermtook)
{
    // Its first step copies the numeral, its second would copy it 300,000 times.
    const std::string input = "(" + workloads::lambda + "x.(x)x)" + workloads::numeral(300'000);
    steprec state;
    playterm(state, "(" + workloads::lambda + "x.x)y", 5);  // the library's own first pages
    abandonterm(state);
    trimmemory(state);
    const std::size_t nodes = livenodes();
    const long before = residentpages();
    const std::vector<std::string> lines = playterm(state, input, 5);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "TERM TOO LARGE");
    const long peak = residentpages();
    abandonterm(state);
    trimmemory(state);
    const long after = residentpages();
    EXPECT_EQ(livenodes(), nodes);
    if (residentsizemeans && !undervalgrind()) {
        // 1.2 million nodes of 40 bytes and their scratch space: over 50 MB. What stays is
        // mostly the lines that this test keeps, and free memory that the allocator holds.
        EXPECT_GT(peak - before, (50L << 20) / sysconf(_SC_PAGESIZE));
        EXPECT_LT(after - before, (peak - before) / 5);
    }
    EXPECT_EQ(playterm(state, input, 5), lines);
    abandonterm(state);
    trimmemory(state);
    EXPECT_EQ(livenodes(), nodes);
}

// A step that puts a variable in place of many occurrences makes each copy where an
// occurrence was: the pool does not grow by a node for each copy.
TEST(memory, copiesofavariabletaketheplacesoftheoccurrences)
{
    constexpr std::size_t occurrences = 200'000;
    termptr term = parsedcp("(" + workloads::numeral(occurrences) + ")g");
    const std::size_t room = noderoom();
    EXPECT_EQ(stepprintedutf8(term), "λx." + workloads::repeated("(g)", occurrences) + "x");
    EXPECT_LT(noderoom() - room, occurrences / 4);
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
