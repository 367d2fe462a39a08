// The sound chips as a machine drives them: its start, and the steps of a frame.
//
// The chips are not clocked. Each line adds its slice to the samples that they owe, and they render
// what they owe before a write changes the sound and at the end of the frame.
#pragma once

#include "sound/mixer.h"

namespace kesh {

// Power-on: builds the slices and initialises both chips for the region and `sound_rate`.
void sound_init(bool pal);

// To be called between frames after a change of the region, `sound_rate` or `ym2612_improved`,
// whether or not sound is being played. The chips play on: their registers, timers, latches, DAC
// and notes are kept. It costs next to nothing when nothing has changed.
void sound_reconfigure(bool pal);

// Clears the accumulators (the scratch pair while sound is discarded) and points the chips there.
void sound_begin_frame();

// A line's part of the accumulators.
struct SoundLine {
    SoundBuffers buffers;
    int count = 0;
};

// At the start of every line: adds the DAC, advances the timers, and has the chips owe the line's
// samples. The result is for an add-on's own sources.
SoundLine sound_begin_line(int line);

// Renders what is still owed.
void sound_end_frame();

} // namespace kesh
