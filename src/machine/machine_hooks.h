// What the machine tells the layers above it.
#pragma once

#include "base/types.h"

namespace kesh {

struct MachineHooks {
    // Before the first line of every frame: the time to write patch codes.
    void (*frame_began)() = [] {};

    // The accumulators hold a whole frame, for the dumps. Not called when the sound is discarded.
    void (*sound_completed)() = [] {};

    // At the end of a drawn frame, and after a redraw: the time to update the RAM tools.
    void (*frame_drawn)() = [] {};

    // After a redraw, which has wiped out whatever was painted over the picture.
    void (*screen_redrawn)() = [] {};

    // For an add-on with colour tables of its own.
    void (*color_tables_rebuilt)() = [] {};

    // After a write through bus_main_write_byte or bus_main_write_word, while the flag is set.
    bool watch_bus_writes = false;
    void (*bus_written)(u32 address, u32 size) = [](u32, u32) {};
};

inline MachineHooks machine_hooks;

} // namespace kesh
