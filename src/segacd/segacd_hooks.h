// What the Sega CD tells the layers above it and asks of them. All are called on the main thread,
// and any of them may be called in the middle of a frame.
#pragma once

#include <string_view>

namespace kesh {

struct SegaCdHooks {
    // For the media layer.

    // The tray is closing: open the disc that lies in it. Returns false when there is no new one.
    bool (*change_disc)() = [] { return false; };
    // The disc, or one of its tracks, can't be read any further. The game runs on.
    void (*disc_failed)(std::string_view text) = [](std::string_view) {};

    // For the platform layer.

    // The decoding of an MP3 track begins.
    void (*track_loading)(int track) = [](int) {};
    // The emulation stands still for a while: keep the sound output from repeating itself.
    void (*stalling)() = [] {};
};

inline SegaCdHooks segacd_hooks;

} // namespace kesh
