/*
 * Turns the wide left and right accumulators into 16-bit samples, interleaved in stereo or mixed
 * into one channel. The frame to be heard is scaled by the master volume, softened if the filter
 * is on, and then converted; the plain frame goes straight to the conversion. The two mixing
 * functions differ in mono only, and the softened path takes the exact one whatever the processor.
 */
#include "platform/audio/sound_convert.h"

#include <algorithm>

#include "platform/cpu_features.h"
#include "sound/mixer.h"

namespace kesh {
namespace {

using Samples = std::array<s16, 2 * sound_max_frame_samples>;

s16 saturate(s32 value) {
    return static_cast<s16>(std::clamp(value, -32768, 32767));
}

s16 exact_mono(s32 left, s32 right) {
    return saturate((left + right) >> 1);
}

// The packed form limits each channel before they are mixed.
s16 limited_mono(s32 left, s32 right) {
    // For 40000 and -20000 this gives 16383 - 10000 = 6383, where exact_mono gives 10000. The sum
    // of two halves always fits in 16 bits.
    return static_cast<s16>((saturate(left) >> 1) + (saturate(right) >> 1));
}

template <s16 (*mix)(s32, s32)>
std::span<const s16> convert(const SoundAccumulator& left, const SoundAccumulator& right,
                             Samples& to) {
    const int count = sound_frame_samples;
    if (sound_stereo) {
        for (int i = 0; i < count; ++i) {
            to[2 * i] = saturate(left[i]);
            to[2 * i + 1] = saturate(right[i]);
        }
    } else {
        std::transform(left.begin(), left.begin() + count, right.begin(), to.begin(), mix);
    }
    return std::span(to).first(count * sound_channels());
}

SoundAccumulator scaled(const SoundAccumulator& channel) {
    SoundAccumulator result;
    std::ranges::transform(channel, result.begin(), [](s64 sample) {
        // The product is formed in 64 bits so that a large sample can't overflow. At volume 128 a
        // sample of 1000 becomes 500, and at 256 it stays as it is.
        return static_cast<s32>(sample * sound_master_volume >> 8);
    });
    return result;
}

// The frame's first and last samples stand in for those of the frames around it.
SoundAccumulator softened(const SoundAccumulator& channel) {
    const auto at = [&](int i) { return channel[std::clamp(i, 0, sound_frame_samples - 1)]; };
    SoundAccumulator result{};
    for (int i = 0; i < sound_frame_samples; ++i)
        result[i] = (3 * at(i) + 2 * (at(i - 1) + at(i + 1)) + at(i - 2) + at(i + 2)) / 9;
    return result;
}

} // namespace

std::span<const s16> sound_output_frame() {
    static Samples samples;
    const SoundAccumulator left = scaled(sound_left_acc);
    const SoundAccumulator right = scaled(sound_right_acc);
    if (sound_soften_filter)
        return convert<exact_mono>(softened(left), softened(right), samples);
    if (!blit_mmx)
        return convert<exact_mono>(left, right, samples);

    const std::span<const s16> frame = convert<limited_mono>(left, right, samples);
    // That works on pairs of samples. An odd one goes first, and is limited to a symmetric range.
    if (sound_frame_samples % 2 != 0) {
        // In stereo the first pair is already the exact form, so just the mono mix has to be
        // redone.
        if (!sound_stereo)
            samples[0] = exact_mono(left[0], right[0]);
        for (s16& sample : std::span(samples).first(sound_channels()))
            sample = std::max<s16>(sample, -32767);
    }
    return frame;
}

SoundFrame sound_plain_frame() {
    static Samples samples;
    return {sound_rate, sound_channels(),
            convert<exact_mono>(sound_left_acc, sound_right_acc, samples)};
}

} // namespace kesh
