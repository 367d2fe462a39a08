// The VDP's share of one frame of the demo.

#include <benchmark/benchmark.h>

#include "machine/vdp/screen.h"
#include "support/files.h"
#include "support/machine.h"

namespace kesh {
namespace {

// The line functions take no argument and find their line in vdp_state, so it is set before each
// call.
void vdp_frame(benchmark::State& state, void (*run_line)(), void (*convert)()) {
    test::start_genesis(test::fixture("demo.bin"));
    test::run_frames(120);
    for ([[maybe_unused]] auto _ : state) {
        // No processor runs between the rounds. The collision bit and the sprite flag are
        // therefore set by hand, to give each round the same start.
        vdp_state.status &= ~vdp_status_collision;
        vdp_state.sprite_dirty = vdp_sprites_changed;
        for (int line = 0; line < vdp_state.visible_lines; ++line) {
            vdp_state.current_line = line;
            run_line();
        }
        convert();
    }
}

BENCHMARK_CAPTURE(vdp_frame, drawn, vdp_render_line, vdp_convert_frame_md)
    ->Unit(benchmark::kMicrosecond);
// Skipped lines leave no picture to convert, hence the empty function.
BENCHMARK_CAPTURE(vdp_frame, undrawn, vdp_skip_line, [] {})->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kesh
