// One beta step on a Church numeral applied to a variable, 10^4 to 10^6 applications deep:
// the time per node should not grow with the size. Whole normal-order reductions of mult
// and exp on numerals, with their step counts.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/betastep.h"
#include "engine/redex.h"
#include "term/notation.h"
#include "term/termrec.h"

namespace {

const std::string lambda(1, lambdabyte);

// λf.λx.(f)(f)...(f)x with count applications of f.
std::string numeral(std::size_t count)
{
    std::string text = lambda + "f." + lambda + "x.";
    text.reserve(text.size() + 3 * count + 1);
    for (std::size_t i = 0; i < count; ++i)
        text += "(f)";
    return text + "x";
}

termrec* parsedtext(const std::string& text)
{
    termrec* root = nullptr;
    bool ok = false;
    parseterm(text, root, ok);
    return ok ? root : nullptr;
}

// Records come back to the term's allocator in the order that trees are released, and the
// next tree takes them in the reverse order: after many cycles of building and releasing,
// consecutive nodes of a tree lie far apart and every walk waits on memory: the more trees
// the process has built and released before (the term benchmarks that run first build
// millions of nodes), the slower, whatever the engine does. So that each measurement sees a
// tree laid out as a fresh parse lays it out, whatever ran before it, the free records are
// put back in address order: all of them once, then before each iteration those that the
// next tree will take.
void sortfree(std::size_t nodes, std::size_t links)
{
    std::vector<termrec*> records(nodes);
    for (termrec*& r : records)
        r = newnode();
    std::sort(records.begin(), records.end(), std::greater<>());
    for (termrec* r : records)
        freenode(r);  // the lowest address is released last and taken first
    std::vector<termlink*> cells(links);
    for (termlink*& c : cells)
        c = newlink(nullptr, nullptr);
    std::sort(cells.begin(), cells.end(), std::greater<>());
    for (termlink* c : cells)
        freelink(c);
}

void freshlayout(std::size_t nodes, std::size_t links)
{
    static bool allsorted = false;
    if (!allsorted) {
        sortfree(6'000'000, 3'000'000);  // more than the benchmarks of this program leave free
        allsorted = true;
    }
    sortfree(nodes, links);
}

// One step of (numeral)v; with v = y nothing is renamed, with v = x the numeral's λx is.
void numeralstep(benchmark::State& state, const char* variable)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    termptr model(parsedtext("(" + numeral(count) + ")" + variable));
    const std::size_t nodes = countnodes(model.get());
    for (auto _ : state) {
        state.PauseTiming();
        freshlayout(2 * nodes, nodes);
        termrec* root = nullptr;
        copyterm(model.get(), root);
        state.ResumeTiming();
        termrec* redex = nullptr;
        bool found = false;
        findredex(root, redex, found);
        betastep(root, redex);
        state.PauseTiming();
        disposeterm(root);
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["ns_per_node"] = benchmark::Counter(
        static_cast<double>(nodes),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_step_numeral_y(benchmark::State& s) { numeralstep(s, "y"); }
void BM_step_numeral_x(benchmark::State& s) { numeralstep(s, "x"); }

// Reduces to normal form as the click driver does (findredex, checkedstep); the number of
// steps is checked against the expected one.
void normalize(benchmark::State& state, const std::string& text, std::int64_t expectedsteps)
{
    termptr model(parsedtext(text));
    std::int64_t steps = 0;
    std::size_t finalnodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshlayout(200'000, 200'000);
        termrec* root = nullptr;
        copyterm(model.get(), root);
        std::size_t size = countnodes(root);
        state.ResumeTiming();
        steps = 0;
        for (;;) {
            termrec* redex = nullptr;
            bool found = false;
            findredex(root, redex, found);
            if (!found || !checkedstep(root, redex, size))
                break;
            ++steps;
        }
        state.PauseTiming();
        finalnodes = size;
        disposeterm(root);
        state.ResumeTiming();
    }
    if (steps != expectedsteps)
        state.SkipWithError(("took " + std::to_string(steps) + " steps").c_str());
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["final_nodes"] = static_cast<double>(finalnodes);
}

// ((λm.λn.λf.(m)(n)f)N100)N100: 3 steps to λf.(N100)(N100)f, then 2 for each of the 100
// copies of (N100)f.
void BM_mult_100_100(benchmark::State& state)
{
    normalize(state,
              "((" + lambda + "m." + lambda + "n." + lambda + "f.(m)(n)f)" + numeral(100) + ")" +
                  numeral(100),
              203);
}

// ((λm.λn.(n)m)N2)N10: 2^10 = 1024.
void BM_exp_2_10(benchmark::State& state)
{
    normalize(state, "((" + lambda + "m." + lambda + "n.(n)m)" + numeral(2) + ")" + numeral(10), 2048);
}

// Sizes ascending, so that each size takes mostly memory that no larger tree has used.
BENCHMARK(BM_step_numeral_y)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_step_numeral_x)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_step_numeral_y)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_step_numeral_x)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_step_numeral_y)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_step_numeral_x)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_mult_100_100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_exp_2_10)->Unit(benchmark::kMillisecond);

} // namespace
