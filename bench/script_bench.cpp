// What a bot pays for running the demo's frames from a script. Compare with `core`.
#include <benchmark/benchmark.h>

#include "base/text.h"
#include "support/script_rig.h"

namespace kesh {
namespace {

// Shared by core and script, so that their times compare directly. The cost of starting a script
// is spread over this many frames.
constexpr int frames_per_round = 1000;

// Gets the rig and the demo ready outside the timed loop and leaves the round to the caller. An
// iteration is a whole round, so the counter multiplies by 1000 to report frames a second.
template <typename RunRound>
void measure(benchmark::State& state, RunRound run_round) {
    test::ScriptRig rig;
    rig.open_game("demo.bin", test::fixture("demo.bin"));
    test::run_frames(300, test::Drawing::undrawn);
    for ([[maybe_unused]] auto round : state)
        run_round(rig);
    state.counters["frames"] = {static_cast<double>(state.iterations() * frames_per_round),
                                benchmark::Counter::kIsRate};
}

void core(benchmark::State& state) {
    measure(state,
            [](test::ScriptRig&) { test::run_frames(frames_per_round, test::Drawing::undrawn); });
}

// The set-up text is part of the script, so it runs again in each round, once per 1000 frames.
void script(benchmark::State& state, const char* set_up) {
    measure(state, [&](test::ScriptRig& rig) {
        const std::string console = rig.run(text_format(
            "%s for _ = 1, %d do emu.emulateframeinvisible() end", set_up, frames_per_round));
        // A console text with any other beginning counts as a failure, and is passed on whole as
        // the error message.
        if (!console.starts_with("script "))
            state.SkipWithError(console.c_str());
    });
}

BENCHMARK(core)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(script, invisible_frames, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(script, with_a_write_hook, "memory.registerwrite(0xFF0004, function() end)")
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kesh
