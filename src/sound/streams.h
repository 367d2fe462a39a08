// What the chips owe the current frame, and the routines that pay it. Private to this layer.
#pragma once

#include <utility>

#include "sound/mixer.h"

namespace kesh {

// A line's samples are owed as it begins, so a write is heard from the next line on.
struct SoundStream {
    SoundBuffers out{sound_left_acc.data(), sound_right_acc.data()}; // of the next render
    int pending_samples = 0;

    void flush(void (*render)(SoundBuffers dest, int count)) {
        if (pending_samples == 0)
            return;
        render(out, pending_samples);
        out = out + std::exchange(pending_samples, 0);
    }
};

inline SoundStream ym2612_stream;
inline SoundStream psg_stream;

// These do nothing while their chip is switched off. Where one render ends and the next begins
// shows in the samples, so flushes are never merged or added.
void ym2612_flush_to_line();
void psg_flush_to_line();

// For one line: adds the DAC's level to its samples, and advances the timers.
void ym2612_update_dac_timers(SoundBuffers dest, const SoundLineSlice& slice);

} // namespace kesh
