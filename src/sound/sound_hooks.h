// What the sound chips tell the layers above: the writes that belong in a GYM log.
#pragma once

#include "base/types.h"

namespace kesh {

struct SoundHooks {
    // The hooks are called only while this is set, in discarded frames too.
    bool logging = false;

    // A write to the LFO, mode or key register, or one that changes a register from 0x30 up.
    void (*ym2612_written)(int part, u8 address, u8 value) = [](int, u8, u8) {};

    // Every byte.
    void (*psg_written)(u8 value) = [](u8) {};
};

inline SoundHooks sound_hooks;

} // namespace kesh
