// The RAM search while the demo runs: the update after each frame, and one search over all of the
// Genesis's RAM.
#include <benchmark/benchmark.h>

#include "support/files.h"
#include "support/machine.h"
#include "tools/ram_search/engine.h"

namespace kesh {
namespace {

void start_demo() {
    test::start_genesis(test::fixture("demo.bin"));
    test::run_frames(300, test::Drawing::undrawn);
    ramsearch_window_open = true;
    ramsearch_reset();
}

void update(benchmark::State& state, DataSize size) {
    ramsearch_data_size = size;
    start_demo();
    for ([[maybe_unused]] auto round : state) {
        state.PauseTiming();
        test::run_frames(1, test::Drawing::undrawn);
        state.ResumeTiming();
        ramsearch_update_snapshots();
    }
}

void search(benchmark::State& state, SearchKind kind) {
    ramsearch_data_size = DataSize::byte;
    ramsearch_compare_kind = kind;
    ramsearch_operator = SearchOperator::equal;
    ramsearch_compare_value = 0;
    start_demo();
    for ([[maybe_unused]] auto round : state) {
        state.PauseTiming();
        ramsearch_reset();
        state.ResumeTiming();
        ramsearch_search();
    }
    state.counters["items left"] = ramsearch_item_count();
}

BENCHMARK_CAPTURE(update, bytes, DataSize::byte)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(update, words, DataSize::word)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(update, longs, DataSize::dword)->Unit(benchmark::kMicrosecond);
// Keeps every item, and then nearly only those in long runs of zeros.
BENCHMARK_CAPTURE(search, unchanged, SearchKind::previous)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(search, zeros, SearchKind::value)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kesh
