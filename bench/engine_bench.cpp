// One beta step on a Church numeral applied to a variable, 10^4 to 10^6 applications deep:
// the time per node should not grow with the size. Whole reductions are in workload_bench.
#include <string>

#include <benchmark/benchmark.h>

#include "engine/redex.h"
#include "term/termrec.h"
#include "tests/support/plainroutines.h"
#include "tests/support/termtext.h"
#include "tests/support/workloads.h"

namespace {

// One step of (numeral)v; with v = y nothing is renamed, with v = x the numeral's λx is.
void numeralstep(benchmark::State& state, const char* variable)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    termptr model(readcp("(" + workloads::numeral(count) + ")" + variable));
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

// clang-format off
void BM_step_numeral_y(benchmark::State& s) { numeralstep(s, "y"); }
void BM_step_numeral_x(benchmark::State& s) { numeralstep(s, "x"); }

BENCHMARK(BM_step_numeral_y)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_step_numeral_x)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
// clang-format on

}  // namespace
