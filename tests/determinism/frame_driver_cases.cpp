// The ways of playing in which the frame driver runs frames and takes them back.
#include "determinism/determinism.h"
#include "machine/frame.h"
#include "platform/frames/frame_driver.h"
#include "platform/frames/frame_search.h"
#include "platform/frames/lag_skip.h"
#include "platform/frames/pacing.h"
#include "platform/input/virtual_keys.h"
#include "support/platform_rig.h"

namespace kesh::test {
namespace {

// Holds the keys for what hold_input would put on the pad.
void hold_keys(PlatformRig& rig, u32 frames_done) {
    const Override untouched(io_pad(0), io_pad(0));
    hold_input(frames_done);
    rig.hold_pad_keys(io_pad(0).held);
}

void drive_to(PlatformRig& rig, u32 frame) {
    while (video_frame_count < frame) {
        hold_keys(rig, video_frame_count);
        video_run_single_frame();
    }
}

} // namespace

void with_latency_compensation(const Game& game) {
    PlatformRig rig;
    game.start();
    for (const int frames : {1, 3}) {
        const Override latency(video_latency_frames, frames);
        drive_to(rig, video_frame_count + run_length / 2);
    }
}

void advanced_skipping_lag(const Game& game) {
    // The pads differ in the frames that are skipped, so the last is run plainly.
    constexpr u32 last_skipped = run_length - 1;

    PlatformRig rig;
    const Override skip(gui_skip_lag, true);
    game.start();
    video_paused = true;
    while (video_frame_count < last_skipped) {
        hold_keys(rig, video_frame_count);
        rig.set_key(vkey_backslash, true);
        rig.pass();
        rig.set_key(vkey_backslash, false);
        do {
            rig.pass();
        } while (lag_skip_active() && video_frame_count < last_skipped);
    }
    drive_to(rig, run_length);
}

void found_by_frame_search(const Game& game) {
    // The input after so many frames is the same as the one before, which the search keeps up.
    constexpr u32 repeating = 23;

    PlatformRig rig;
    game.start();
    drive_to(rig, repeating);
    for (int tries = 0; tries < 4; ++tries) {
        rig.hold_pad_keys({PadButton::left, PadButton::b});
        frame_search_next();
        video_run_single_frame();
    }
    frame_search_previous();
    hold_keys(rig, repeating + 1);
    frame_search_previous();
    drive_to(rig, repeating + 6);
    frame_search_result();
    drive_to(rig, run_length);
}

} // namespace kesh::test
