// The 32X test cartridge, in which neither SH-2 ever rests and both run from SDRAM.
#include <benchmark/benchmark.h>

#include "support/files.h"
#include "support/sega32x.h"

namespace kesh {
namespace {

using test::Drawing;

void sega32x_frame(benchmark::State& state, Drawing drawing) {
    test::start_32x(test::fixture("32x_test.bin"));
    test::run_frames(10);
    for ([[maybe_unused]] auto round : state)
        test::run_frames(1, drawing);
    state.counters["frames"] = {static_cast<double>(state.iterations()),
                                benchmark::Counter::kIsRate};
}

BENCHMARK_CAPTURE(sega32x_frame, drawn, Drawing::drawn)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(sega32x_frame, undrawn, Drawing::undrawn)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kesh
