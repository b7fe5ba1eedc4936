// Each workload to its normal form, click by click through the stepping code of the window
// and the command-line tool, as beta-reduction-cli --final plays it: the first click reads
// the term, each click makes a step, the last finds no redex; the term is printed once at
// the end. The number of steps is checked and shown.
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/stepping.h"
#include "tests/support/workloads.h"

namespace {

void BM_workload(benchmark::State& state, const workloads::workloadrec& workload)
{
    std::int64_t steps = 0;
    std::size_t printed = 0;
    std::string text;
    for (auto _ : state) {
        steprec stepping;
        steps = 0;
        for (;;) {
            const clickrec click = onestepclick(stepping, &workload.text);
            for (int i = 0; i < click.count; ++i)
                steps += click.lines[i] == linekind::step;
            if (!click.arrowstays)
                break;
        }
        text.clear();
        appendstepline(stepping, text);
        printed = text.size();
        benchmark::DoNotOptimize(text.data());
        state.PauseTiming();
        abandonterm(stepping);
        state.ResumeTiming();
    }
    if (steps != workload.steps)
        state.SkipWithError(("took " + std::to_string(steps) + " steps").c_str());
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["final_bytes"] = static_cast<double>(printed);
}

const int registered = [] {
    static const auto all = workloads::all();
    for (const workloads::workloadrec& w : all)
        benchmark::RegisterBenchmark((std::string("BM_workload/") + w.name).c_str(),
                                     [&w](benchmark::State& s) { BM_workload(s, w); })
            ->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace
