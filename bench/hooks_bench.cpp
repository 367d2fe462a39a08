// What it costs the demo's frames to have their accesses reported to a listener that seldom cares.
#include <benchmark/benchmark.h>

#include "support/files.h"
#include "support/machine.h"
#include "tools/trace/cpu_hooks.h"

namespace kesh {
namespace {

// Without a kind nothing is reported to scripts, and that run is the baseline for the ones that
// name a kind. The hooks are installed in both cases.
void hooked_frame(benchmark::State& state, test::Drawing drawing,
                  std::optional<MemoryHookKind> kind) {
    trace_install_hooks();
    test::start_genesis(test::fixture("demo.bin"));
    test::run_frames(300, test::Drawing::undrawn);
    // Switched on after the 300 frames of warm-up, so those run alike in all variants.
    if (kind)
        trace_report_to_scripts(*kind, true);
    for ([[maybe_unused]] auto round : state)
        test::run_frames(1, drawing);
    // The setting outlives this function, and would otherwise burden the benchmarks that run next.
    if (kind)
        trace_report_to_scripts(*kind, false);
}

using enum test::Drawing;
using enum MemoryHookKind;
// The braces become an empty optional, so no kind is reported.
BENCHMARK_CAPTURE(hooked_frame, drawn, drawn, {})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(hooked_frame, drawn_writes, drawn, main_write)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(hooked_frame, undrawn, undrawn, {})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(hooked_frame, undrawn_writes, undrawn, main_write)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(hooked_frame, undrawn_reads, undrawn, main_read)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(hooked_frame, undrawn_instructions, undrawn, main_execute)
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kesh
