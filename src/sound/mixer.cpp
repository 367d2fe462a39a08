/*
 * Divides a frame's samples among its lines and picks the buffers that they are added to. The
 * slices stay as built until sound_build_slices runs again, but the discard flag is looked up at
 * each call of sound_buffers.
 */
#include "sound/mixer.h"

#include <algorithm>

namespace kesh {
namespace {

constexpr int lines_ntsc = 262;

SoundAccumulator scratch_left;
SoundAccumulator scratch_right;

// At 60 Hz the length is rounded up, and at 50 Hz down.
constexpr int frame_samples(int rate, bool pal) {
    // NTSC at 22050 Hz is 367.5 and gives 368; PAL at 11025 Hz is 220.5 and gives 220.
    return pal ? rate / 50 : (rate + 59) / 60;
}

static_assert(frame_samples(sound_reference_rate, true) == sound_max_frame_samples);

} // namespace

int sound_checked_rate() {
    if (std::ranges::count(sound_rates, sound_rate) == 0)
        sound_rate = sound_reference_rate;
    return sound_rate;
}

void sound_build_slices(bool pal) {
    const int lines = pal ? sound_max_lines : lines_ntsc;
    const int reference_samples = frame_samples(sound_reference_rate, pal);
    sound_frame_samples = frame_samples(sound_checked_rate(), pal);

    const auto start = [lines](int line, int samples) {
        return std::min(line, lines) * samples / lines;
    };
    for (int line = 0; line < sound_max_lines; ++line) {
        const int first = start(line, sound_frame_samples);
        sound_line_slices[line] = {
            .first = first,
            .count = start(line + 1, sound_frame_samples) - first,
            .reference_count = start(line + 1, reference_samples) - start(line, reference_samples),
        };
    }
}

SoundBuffers sound_buffers() {
    if (video_sound_discard)
        return {scratch_left.data(), scratch_right.data()};
    return {sound_left_acc.data(), sound_right_acc.data()};
}

void sound_clear_buffers() {
    const SoundBuffers buffers = sound_buffers();
    std::fill_n(buffers.left, sound_max_frame_samples, 0);
    std::fill_n(buffers.right, sound_max_frame_samples, 0);
}

} // namespace kesh
