// One beta step on a Church numeral applied to a variable, 10^4 to 10^6 applications deep:
// the time per node should not grow with the size. Whole reductions are in workload_bench.
#include <string>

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

// One step of (numeral)v; with v = y nothing is renamed, with v = x the numeral's λx is.
void numeralstep(benchmark::State& state, const char* variable)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    termptr model(parsedtext("(" + numeral(count) + ")" + variable));
    const std::size_t nodes = countnodes(model.get());
    for (auto _ : state) {
        state.PauseTiming();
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

BENCHMARK(BM_step_numeral_y)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_step_numeral_x)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
