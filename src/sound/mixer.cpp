#include "sound/mixer.h"

#include <algorithm>

namespace kesh {
namespace {

constexpr int lines_ntsc = 262;

struct FrameLength {
    int rate;
    int ntsc;
    int pal;
};

// The reference rate is the first.
constexpr std::array<FrameLength, 3> frame_lengths{{
    {sound_reference_rate, 735, sound_max_frame_samples},
    {22050, 368, 441},
    {11025, 184, 220},
}};

SoundAccumulator scratch_left;
SoundAccumulator scratch_right;

const FrameLength& frame_length(int rate) {
    const auto* found = std::ranges::find(frame_lengths, rate, &FrameLength::rate);
    return found == frame_lengths.end() ? frame_lengths.front() : *found;
}

} // namespace

int sound_checked_rate() {
    sound_rate = frame_length(sound_rate).rate;
    return sound_rate;
}

void sound_build_slices(bool pal) {
    const int lines = pal ? sound_max_lines : lines_ntsc;
    const auto region = pal ? &FrameLength::pal : &FrameLength::ntsc;
    const int reference_samples = frame_length(sound_reference_rate).*region;
    sound_frame_samples = frame_length(sound_checked_rate()).*region;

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
