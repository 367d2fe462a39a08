// The rig with metronome.s running.
#pragma once

#include <gtest/gtest.h>

#include "machine/frame.h"
#include "media/movie/movie.h"
#include "platform/frames/frame_driver.h"
#include "platform/frames/pacing.h"
#include "support/platform_rig.h"

namespace kesh {

class MetronomeTest : public testing::Test, public test::PlatformRig {
protected:
    static constexpr u8 logged_right = 0x08;
    static constexpr u8 logged_a = 0x40;

    MetronomeTest() {
        drawn_frames.clear();
        platform_hooks.after_emulation_gui = [] {
            if (drawn_frames.empty() || drawn_frames.back() != video_frame_count)
                drawn_frames.push_back(video_frame_count);
        };
        restart();
    }

    void restart() {
        open_game("metronome.bin", test::fixture("metronome.bin"));
        drawn_frames.clear();
    }

    static void run_to(u32 frame) {
        while (video_frame_count < frame)
            video_run_single_frame();
    }

    // What the game read in that frame.
    static u8 logged_pad(u32 frame) { return test::ram_byte(frame); }

    // In the middle of the picture that was shown last.
    u32 backdrop() const { return host.display.shown.at(160, 112); }

    static inline std::vector<u32> drawn_frames;
};

} // namespace kesh
