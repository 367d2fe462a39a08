// What the platform layer adds to a frame, and the idle screens, on a display that shows nothing.
#include <benchmark/benchmark.h>

#include "platform/audio/sound_output.h"
#include "platform/frames/frame_driver.h"
#include "platform/video/idle_screens.h"
#include "platform/video/osd.h"
#include "platform/video/video_output.h"
#include "support/fake_host.h"
#include "support/files.h"
#include "support/machine.h"

namespace kesh {
namespace {

// Takes the picture and does nothing with it, so that the time goes to the work before it.
struct BlindDisplay : test::FakeDisplay {
    void present(const PictureView&, const Rect&) override {}
};

// The order of the members matters. The audio needs the clock, and the scope refers to all five
// parts, so it comes last and is destroyed first. The constructor's body runs after the members
// are built, so the machine starts and the video opens with the fake host in place.
struct Desktop {
    Desktop() {
        test::start_genesis(test::fixture("demo.bin"));
        video_open();
    }

    test::FakeClock clock;
    BlindDisplay display;
    test::FakeAudio audio{clock};
    test::FakeInput input;
    test::FakeDialogs dialogs;
    HostScope scope{{clock, display, audio, input, dialogs}};
};

// The argument is the latency in frames, 0 or 2, so the two rows show what the latency adds to a
// frame.
void frame_with_latency(benchmark::State& state) {
    const Desktop desktop;
    const test::Override latency(video_latency_frames, static_cast<int>(state.range(0)));
    for (auto _ : state)
        video_run_single_frame();
}
BENCHMARK(frame_with_latency)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

void pads_and_hotkeys(benchmark::State& state) {
    const Desktop desktop;
    for (auto _ : state)
        input_update_pads();
}
BENCHMARK(pads_and_hotkeys)->Unit(benchmark::kMicrosecond);

// Does without a Desktop, as it starts no game. DoNotOptimize keeps the compiler from dropping the
// unused result.
void sound_conversion(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(sound_output_frame());
}
BENCHMARK(sound_conversion)->Unit(benchmark::kMicrosecond);

// The message is set once before the loop, so the drawing is timed and the setting isn't.
void on_screen_display(benchmark::State& state) {
    const Desktop desktop;
    osd_show_message_for(state.range(0) ? "STATE 1 LOADED : RECORDING RESUMED" : "", 1);
    for (auto _ : state)
        osd_draw();
}
BENCHMARK(on_screen_display)->ArgName("message")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Each step carries on from the one before, with the style from the argument, 1 or 2, held for the
// whole run.
void idle_screen(benchmark::State& state) {
    const Desktop desktop;
    const test::Override style(gui_intro_style, static_cast<int>(state.range(0)));
    for (auto _ : state)
        video_intro_step();
}
BENCHMARK(idle_screen)->ArgName("style")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kesh
