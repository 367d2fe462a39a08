// The busy test disc: both 68000s never rest, an MP3 track plays and stamps are drawn without end.
#include <stdexcept>

#include <benchmark/benchmark.h>

#include "segacd/disc/disc.h"
#include "segacd/system_segacd.h"
#include "support/files.h"
#include "support/segacd.h"

namespace kesh {
namespace {

// Past the BIOS, which reads the disc's program in the first frames.
constexpr int frames_to_busy = 60;

void segacd_frame(benchmark::State& state, bool perfect_synchro) {
    const test::Override synchro(segacd_perfect_synchro, perfect_synchro);
    if (!cdimage_open(test::fixture_path("segacd_disc") / "busy.cue"))
        throw std::runtime_error("The busy disc doesn't open");
    test::start_segacd(test::fixture("segacd_bios.bin"));
    test::run_frames(frames_to_busy);
    for ([[maybe_unused]] auto round : state)
        test::run_frames(1);
    state.counters["frames"] = {static_cast<double>(state.iterations()),
                                benchmark::Counter::kIsRate};
    cdimage_close();
}

BENCHMARK_CAPTURE(segacd_frame, alternating, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(segacd_frame, perfect_synchro, true)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kesh
