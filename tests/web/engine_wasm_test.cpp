// The engine as the page runs it, compiled to WebAssembly and run with node (test.sh):
// there the record pools take their blocks from the allocator wherever it puts them, and
// the scratch vectors grow as they are filled. A first click must leave the memory small,
// records must come lowest address first across blocks in any order, blocks all free must
// go back to the allocator at trim, a pool must stay whole when the allocator refuses a
// block, terms of a million nodes must step and a name sweep must find every node. Plain
// checks: GoogleTest is not built for WebAssembly here.
//   node build/wasm/betawebtests.js
#include <emscripten/heap.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/stepping.h"
#include "term/codepage.h"
#include "term/namefield.h"
#include "term/notation.h"
#include "term/pool.h"
#include "term/termrec.h"

namespace {

int failures = 0;

#define CHECK(condition)                                                          \
    do {                                                                          \
        if (!(condition)) {                                                       \
            std::printf("  %s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
            ++failures;                                                           \
        }                                                                         \
    } while (false)

constexpr std::size_t megabyte = std::size_t{1} << 20;

std::string cp(std::string_view utf8)
{
    std::string out;
    CHECK(utf8tocp1253(utf8, out));
    return out;
}

std::string numeral(int count)
{
    std::string text = cp("λf.λx.");
    for (int i = 0; i < count; ++i)
        text += "(f)";
    return text + "x";
}

// The tree of a code-page text that must be a term.
termptr readcp(std::string_view text)
{
    termrec* root = nullptr;
    std::size_t nodes = 0;
    readoutcome outcome = readoutcome::noterm;
    readterm(text, termsizelimit, root, nodes, outcome);
    CHECK(outcome == readoutcome::term);
    return termptr(outcome == readoutcome::term ? root : nullptr);
}

// The lines of one click as the page gets them, each ended by a line feed.
std::string clicklines(steprec& state, const std::string* input, std::string_view typed)
{
    const clickrec click = onestepclick(state, input);
    std::string lines;
    for (int i = 0; i < click.count; ++i)
        lines += linetextutf8(click.lines[i], typed, state) + "\n";
    return lines;
}

// The first click of the process: the engine's memory stays where it started, far below
// what a reservation of address space for the pools would make of it.
void firstclickleavesthememorysmall()
{
    const std::size_t before = emscripten_get_heap_size();
    steprec state;
    state.keepline = true;
    const std::string input = cp("(λx.x)y");
    CHECK(clicklines(state, &input, "(λx.x)y") == "(λx.x)y\n->  y\n");
    CHECK(emscripten_get_heap_size() < 32 * megabyte);
    CHECK(emscripten_get_heap_size() <= before + 4 * megabyte);
}

struct recordrec {
    std::uint64_t payload[3] = {7, 7, 7};
};

// Makes and releases at random against a model of the rule (a released record comes back
// before any other, lowest address first), once the allocator has put a block below one
// made before it: a large block given back leaves a hole that a later block may fill.
void recordscomelowestfirstacrossblocksinanyorder()
{
    poolrec<recordrec> pool;
    std::vector<recordrec*> live;
    std::set<recordrec*> released;
    std::mt19937 random(23);
    bool lowestfirst = true;
    auto make = [&] {
        recordrec* r = pool.make();
        if (!released.empty()) {
            lowestfirst = lowestfirst && r == *released.begin();
            released.erase(released.begin());
        }
        live.push_back(r);
    };
    auto release = [&] {
        const std::size_t i = random() % live.size();
        pool.release(live[i]);
        released.insert(live[i]);
        live[i] = live.back();
        live.pop_back();
    };
    // A block's records, and the bytes that the pool asks of the allocator for them.
    constexpr int block = 32768;
    constexpr std::size_t blockbytes = (block + 64) * poolrec<recordrec>::slotbytes;
    for (int i = 0; i < block; ++i)
        make();
    // A hole of a block's size lies far below the newest block, a spacer between them: the
    // next block fills the hole, where the pool's marks of free words are another group's.
    // The allocator puts each request where it sees fit, so this is tried a few times.
    bool below = false;  // a record lower than one made before it: a block below another
    std::vector<void*> kept;
    for (int round = 0; round < 16 && !below; ++round) {
        void* hole = std::malloc(blockbytes);
        void* spacer = std::malloc(16 * megabyte);
        kept.push_back(spacer);
        for (int i = 0; i < block; ++i)
            make();
        recordrec* const highest = *std::max_element(live.begin(), live.end());
        if (hole > spacer || spacer > static_cast<void*>(highest)) {
            kept.push_back(hole);
            continue;
        }
        std::free(hole);
        for (int i = 0; i < block; ++i) {
            make();
            below = below || live.back() < highest;
        }
    }
    for (void* memory : kept)
        std::free(memory);
    CHECK(below);
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 30'000; ++i)
            release();
        for (int i = 0; i < 40'000; ++i) {
            if (random() % 3 == 0)
                release();
            else
                make();
        }
        CHECK(lowestfirst);
        CHECK(pool.count() == live.size());
        std::vector<const recordrec*> visited;
        pool.foreachlive([&visited](const recordrec& r) { visited.push_back(&r); });
        std::vector<const recordrec*> expected(live.begin(), live.end());
        std::sort(expected.begin(), expected.end());
        CHECK(visited == expected);
    }
    for (recordrec* r : live)
        pool.release(r);
    CHECK(pool.count() == 0);
}

// At trim the blocks whose records are all free go back to the allocator, which hands
// their memory out again; the pool keeps its records in use and makes records again.
void trimgivesfreeblocksback()
{
    poolrec<recordrec> pool;
    constexpr std::size_t blockbytes = (32768 + 64) * poolrec<recordrec>::slotbytes;
    std::vector<recordrec*> records;
    records.reserve(300'000);
    for (int i = 0; i < 300'000; ++i)  // ten blocks
        records.push_back(pool.make());
    recordrec* const kept = records[5];
    const auto [lowest, highest] = std::minmax_element(records.begin() + 32768, records.end());
    const void* const from = *lowest;
    const void* const to = *highest;
    for (recordrec* r : records)
        if (r != kept)
            pool.release(r);
    pool.trim();
    void* reused = std::malloc(blockbytes - 4096);  // a block's room, less than a block
    // in the blocks given back, or in free memory next below them that they joined
    CHECK(reused >= static_cast<const char*>(from) - blockbytes && reused < to);
    std::free(reused);
    CHECK(pool.count() == 1);
    std::vector<const recordrec*> visited;
    pool.foreachlive([&visited](const recordrec& r) { visited.push_back(&r); });
    CHECK(visited == std::vector<const recordrec*>{kept});
    records.clear();
    for (int i = 0; i < 100'000; ++i)
        records.push_back(pool.make());
    CHECK(pool.count() == 100'001);
    CHECK(std::find(records.begin(), records.end(), kept) == records.end());
    visited.clear();
    pool.foreachlive([&visited](const recordrec& r) { visited.push_back(&r); });
    CHECK(visited.size() == 100'001);
    CHECK(std::is_sorted(visited.begin(), visited.end()));
    pool.release(kept);
    for (recordrec* r : records)
        pool.release(r);
    CHECK(pool.count() == 0);
}

struct largerec {
    unsigned char bytes[2048] = {};
};

// Blocks of 64 MB under a memory limit of a few hundred: the pool grows until the
// allocator refuses, and then keeps every record it handed out, and hands out more again
// once a record is released.
void apoolstayswholewhentheallocatorrefuses()
{
    poolrec<largerec> pool(std::size_t{1} << 24);
    std::vector<largerec*> records;
    bool refused = false;
    try {
        for (;;) {
            largerec* r = pool.make();
            r->bytes[0] = static_cast<unsigned char>(records.size());
            records.push_back(r);
        }
    } catch (const std::bad_alloc&) {
        refused = true;
    }
    CHECK(refused);
    CHECK(records.size() >= 32768);
    CHECK(pool.count() == records.size());
    bool intact = true;
    for (std::size_t i = 0; i < records.size(); ++i)
        intact = intact && records[i]->bytes[0] == static_cast<unsigned char>(i);
    CHECK(intact);
    std::size_t visited = 0;
    pool.foreachlive([&visited](const largerec&) { ++visited; });
    CHECK(visited == records.size());
    pool.release(records[5]);
    CHECK(pool.make() == records[5]);
    for (largerec* r : records)
        pool.release(r);
    CHECK(pool.count() == 0);
}

// Ω applied to a numeral gives itself again at each step: a term of a million nodes steps,
// and its kept line is the line printed afresh.
void amillionnodetermsteps()
{
    steprec state;
    state.keepline = true;
    const std::string input = cp("((λx.(x)x)λx.(x)x)") + numeral(499'993);  // 999,999 nodes
    const std::string typed = cp1253toutf8(input);
    CHECK(clicklines(state, &input, typed) == typed + "\n->  " + typed + "\n");
    CHECK(state.termsize == 999'999);
    CHECK(clicklines(state, nullptr, "") == "->  " + typed + "\n");
    std::string afresh;
    appendstepline(state, afresh);
    CHECK(cp1253toutf8(afresh) == steplineutf8(state));
    abandonterm(state);
    CHECK(livenodes() == 0);
}

// The numeral 10^6 applied to g: a line of 3 MB, two million nodes.
void thenumeralamillionappliedtogsteps()
{
    steprec state;
    state.keepline = true;
    const std::string input = "(" + numeral(1'000'000) + ")g";
    const std::string typed = cp1253toutf8(input);
    std::string expected = "->  " + cp1253toutf8(cp("λx."));
    for (int i = 0; i < 1'000'000; ++i)
        expected += "(g)";
    expected += "x";
    CHECK(clicklines(state, &input, typed) == typed + "\n" + expected + "\n");
    CHECK(clicklines(state, nullptr, "") == "NORMAL FORM\n");
    abandonterm(state);
    CHECK(livenodes() == 0);
}

// A sweep of the name table walks every block of the node pool: the names that nodes hold
// keep their numbers and texts, the others are given back.
void asweepfindsthenamesofeverynode()
{
    std::string text = cp("λk.");
    for (int i = 0; i < 100'000; ++i)  // several blocks of nodes
        text += "(k" + std::to_string(i) + ")";
    termptr term = readcp(text + "k");
    CHECK(term != nullptr);
    const std::uint32_t last = namefield("k99999").number();
    for (int i = 0; i < 5000; ++i)
        namefield("gone" + std::to_string(i));
    CHECK(namesweepdue);
    sweepnamesifdue();
    CHECK(!namesweepdue);
    CHECK(namefield("k99999").number() == last);
    std::string printed;
    printterm(term.get(), printed);
    CHECK(printed == text + "k");
}

}  // namespace

int main()
{
    struct caserec {
        const char* name;
        void (*run)();
    };
    // The first click comes first: it measures the memory of a fresh engine.
    const caserec cases[] = {
        {"firstclickleavesthememorysmall", firstclickleavesthememorysmall},
        {"trimgivesfreeblocksback", trimgivesfreeblocksback},
        {"recordscomelowestfirstacrossblocksinanyorder",
         recordscomelowestfirstacrossblocksinanyorder},
        {"amillionnodetermsteps", amillionnodetermsteps},
        {"thenumeralamillionappliedtogsteps", thenumeralamillionappliedtogsteps},
        {"asweepfindsthenamesofeverynode", asweepfindsthenamesofeverynode},
        {"apoolstayswholewhentheallocatorrefuses", apoolstayswholewhentheallocatorrefuses},
    };
    for (const caserec& c : cases) {
        const int before = failures;
        c.run();
        std::printf("%s %s\n", failures == before ? "ok    " : "FAILED", c.name);
    }
    std::printf("%s\n", failures == 0 ? "all passed" : "failures");
    return failures == 0 ? 0 : 1;
}
