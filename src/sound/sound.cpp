/*
 * Drives both chips through a frame: sound_begin_frame aims their streams at the cleared buffers,
 * sound_begin_line adds to what they owe, and sound_end_frame has them render the rest. Both add
 * to the same buffers, so one can flush without the other.
 */
#include "sound/sound.h"

#include "sound/psg.h"
#include "sound/streams.h"
#include "sound/ym2612.h"

namespace kesh {
namespace {

SoundBuffers frame_buffers{sound_left_acc.data(), sound_right_acc.data()};

// The samples of the frame's lines so far.
int frame_position = 0;

void drop_owed_samples() {
    ym2612_stream.pending_samples = psg_stream.pending_samples = 0;
}

} // namespace

void sound_init(bool pal) {
    // This comes first because the register writes of the initialisation flush, and would render
    // old debts.
    drop_owed_samples();
    sound_build_slices(pal);
    ym2612_init(pal ? ym2612_clock_pal : ym2612_clock_ntsc);
    psg_init(pal ? psg_clock_pal : psg_clock_ntsc);
}

void sound_reconfigure(bool pal) {
    sound_build_slices(pal);
    ym2612_reconfigure(pal ? ym2612_clock_pal : ym2612_clock_ntsc);
    psg_reconfigure(pal ? psg_clock_pal : psg_clock_ntsc);
}

void sound_begin_frame() {
    sound_clear_buffers();
    frame_buffers = sound_buffers();
    frame_position = 0;
    ym2612_stream = psg_stream = {.out = frame_buffers};
}

SoundLine sound_begin_line(int line) {
    // A state can bring any line number, and with it more lines than a frame has samples for.
    SoundLineSlice slice;
    if (line >= 0 && line < sound_max_lines)
        slice = sound_line_slices[line];
    // Once repeated lines have used the frame up, a line adds no samples, but its reference_count
    // still drives the timers.
    if (frame_position + slice.count > sound_max_frame_samples)
        slice.count = 0;
    frame_position += slice.count;

    const SoundBuffers buffers = frame_buffers + slice.first;
    ym2612_update_dac_timers(buffers, slice);
    ym2612_stream.pending_samples += slice.count;
    psg_stream.pending_samples += slice.count;
    return {buffers, slice.count};
}

void sound_end_frame() {
    psg_flush_to_line();
    ym2612_flush_to_line();
    // A chip that is switched off has not rendered, so its debt is dropped.
    drop_owed_samples();
}

} // namespace kesh
