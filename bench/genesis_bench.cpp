// The demo cartridge, which keeps both processors, the VDP and all sound channels busy.
#include <benchmark/benchmark.h>

#include "media/state.h"
#include "support/files.h"
#include "support/machine.h"

namespace kesh {
namespace {

using test::Drawing;

// Past the start-up, with the music playing.
void start_demo() {
    test::start_genesis(test::fixture("demo.bin"));
    test::run_frames(300, Drawing::undrawn);
}

void genesis_frame(benchmark::State& state, Drawing drawing) {
    start_demo();
    for ([[maybe_unused]] auto round : state)
        test::run_frames(1, drawing);
    state.counters["frames"] = {static_cast<double>(state.iterations()),
                                benchmark::Counter::kIsRate};
}

// With the check that every load begins with.
void genesis_state_round_trip(benchmark::State& state) {
    start_demo();
    Bytes image;
    for ([[maybe_unused]] auto round : state) {
        state_to_buffer(image);
        if (!state_from_buffer(image)) {
            state.SkipWithError("the state was refused");
            break;
        }
    }
}

BENCHMARK_CAPTURE(genesis_frame, drawn, Drawing::drawn)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(genesis_frame, undrawn, Drawing::undrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(genesis_state_round_trip)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kesh
