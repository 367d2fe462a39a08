// What the platform layer tells the layers above it, and what it needs to know of them.
#pragma once

#include "base/types.h"

namespace kesh {

struct PlatformHooks {
    // For the scripts.

    // The pads hold the coming frame's input. An override that is set now still applies to it.
    void (*before_emulation)() = [] {};
    void (*after_emulation)() = [] {};
    // The screen holds a fresh picture, of a frame or of a redraw: the time to paint on it.
    void (*after_emulation_gui)() = [] {};

    // For the tools.

    // After a frame or a redraw, unless `video_lookahead_frame` is set: update the RAM tools.
    void (*memory_changed)() = [] {};
    // While they are open, automatic pacing by the sound draws every frame.
    bool (*ram_tools_open)() = [] { return false; };
    // Paints the screen of `debugview_mode`.
    void (*draw_debug_screen)() = [] {};
    // A key that is no hotkey was typed while that screen is shown.
    void (*debug_key_pressed)(u32 scan_code) = [](u32) {};
};

inline PlatformHooks platform_hooks;

// The debug screen that is shown in place of the game, 1 to 9, or 0.
inline int debugview_mode = 0;

// Some script runs: frame advance skips no lag frames.
inline bool script_any_running = false;

// Some script runs at turbo or maximum speed: messages and loaded states aren't shown at once.
inline bool script_fast_request = false;

// Fills the platform's share of media_hooks and segacd_hooks, and `sound_completed`, `frame_drawn`
// and `screen_redrawn` of machine_hooks. It opens neither the video nor the sound output.
void platform_init();

} // namespace kesh
