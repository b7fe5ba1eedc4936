// Parse and print of deep terms, both shapes: a numeral nests through arguments, a left
// comb through function parts. Bytes per second should not fall as the terms grow.
#include <string>

#include <benchmark/benchmark.h>

#include "term/notation.h"
#include "term/termrec.h"
#include "tests/support/workloads.h"

namespace {

// Texts of about nodes nodes: a numeral of count n has 2n+3 nodes, a comb of n
// applications 2n+1.
std::string numeraltext(std::size_t nodes)
{
    return workloads::numeral((nodes - 3) / 2);
}

std::string combtext(std::size_t nodes)
{
    return workloads::comb((nodes - 1) / 2);
}

void parsebench(benchmark::State& state, std::string (*make)(std::size_t))
{
    const std::string text = make(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        termrec* root = nullptr;
        bool ok = false;
        parseterm(text, root, ok);
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        if (ok)
            disposeterm(root);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["ns_per_byte"] = benchmark::Counter(
        static_cast<double>(text.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void printbench(benchmark::State& state, std::string (*make)(std::size_t))
{
    const std::string text = make(static_cast<std::size_t>(state.range(0)));
    termrec* root = nullptr;
    bool ok = false;
    parseterm(text, root, ok);
    termptr owner(root);
    std::string out;
    for (auto _ : state) {
        out.clear();
        printterm(root, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["ns_per_byte"] = benchmark::Counter(
        static_cast<double>(text.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// clang-format off
void BM_parse_numeral(benchmark::State& s) { parsebench(s, numeraltext); }
void BM_parse_comb(benchmark::State& s) { parsebench(s, combtext); }
void BM_print_numeral(benchmark::State& s) { printbench(s, numeraltext); }
void BM_print_comb(benchmark::State& s) { printbench(s, combtext); }

BENCHMARK(BM_parse_numeral)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_parse_comb)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_print_numeral)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_print_comb)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);
// clang-format on

}  // namespace
