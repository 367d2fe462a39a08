// Every conversion to an integer truncates.
#include "sound/ym2612_tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kesh::ym2612 {
namespace {

constexpr int clocks_per_sample = 144;
// With 4096 steps this is about 0.0234 dB, so 256 steps make 6 dB and roughly halve the level.
constexpr double decibels_per_step = 96.0 / envelope_length;
constexpr int silent_attenuation = 3328; // 78 dB
constexpr double full_level = (1 << 28) - 1;

constexpr std::array<std::array<u8, 32>, 4> detune_amounts{{
    {},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, //
     2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
    {1, 1, 1, 1, 2, 2, 2, 2,  2,  3,  3,  3,  4,  4,  4,  5, //
     5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
    {2, 2, 2, 2,  2,  3,  3,  3,  4,  4,  4,  5,  5,  6,  6,  7, //
     8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
}};

constexpr std::array<double, 8> lfo_hertz{3.98, 5.56, 6.02, 6.37, 6.88, 9.63, 48.1, 72.2};

double sine_of(int index, int length) {
    return std::sin(2 * std::numbers::pi * index / length);
}

// Levels are stored by attenuation, so the renderer scales a sine by adding envelope and total
// level to its index. Negative levels sit level_half higher, and the same sum serves both signs.
// Entries from silent_attenuation up are not written and stay 0.
void build_sine() {
    for (int i = 0; i < silent_attenuation; ++i) {
        waves.level[i] = static_cast<s32>(full_level / std::pow(10, i * decibels_per_step / 20));
        waves.level[level_half + i] = -waves.level[i];
    }

    constexpr int half = sine_length / 2;
    // The sine is 0 at these two points, where the logarithm below has no finite value.
    waves.sine[0] = waves.sine[half] = silent_attenuation;
    // One quarter is computed and mirrored into the other three. Where the sine is 0.5, its 6.02
    // dB give index 256.
    for (int i = 1; i <= half / 2; ++i) {
        const double decibels = 20 * std::log10(1 / sine_of(i, sine_length));
        const int index =
            std::min(static_cast<int>(decibels / decibels_per_step), silent_attenuation);
        waves.sine[i] = waves.sine[half - i] = index;
        waves.sine[half + i] = waves.sine[sine_length - i] = level_half + index;
    }
}

void build_envelope() {
    constexpr int last = envelope_length - 1;
    for (int i = 0; i <= last; ++i) {
        const double left = static_cast<double>(last - i) / envelope_length;
        // Halfway through, left is 0.5 and the attenuation 0.5^8 x 4096 = 16, so an attack is
        // nearly at full level by then.
        waves.envelope[i] = static_cast<u16>(std::pow(left, 8) * envelope_length);
        waves.envelope[envelope_length + i] = i;
    }
    waves.envelope.back() = last;

    int position = last;
    // Finds the last attack position that is at least this quiet, or 0 if none is. The curve falls
    // as the position rises, so each search can go on from where the previous one stopped.
    for (int attenuation = 0; attenuation <= last; ++attenuation) {
        while (position != 0 && waves.envelope[position] < attenuation)
            --position;
        waves.attack_position[attenuation] = position;
    }
}

void build_lfo() {
    // In attenuation steps, about 503. The table swings between 0 and that, so tremolo can only
    // make an operator quieter.
    constexpr double tremolo_depth = 11.8 / decibels_per_step;
    for (int i = 0; i < lfo_length; ++i) {
        const double sine = sine_of(i, lfo_length);
        waves.lfo_amplitude[i] = static_cast<s16>((sine + 1) * 0.5 * tremolo_depth);
        waves.lfo_phase[i] = static_cast<s16>(sine * 511);
    }
}

// Four rates double the speed. The first four don't move, and those after 63 are as fast as it.
void build_rates(double ratio) {
    for (int rate = 4; rate < std::ssize(steps.attack); ++rate) {
        // Rate 50 has speed 46, which gives 2^11 x 1.5 = 3072 times the span of rate 4.
        const int speed = std::min(rate, 63) - 4;
        const double span =
            (1 << speed / 4) * (1 + speed % 4 * 0.25) * ratio * envelope_decay_start;
        steps.attack[rate] = static_cast<s32>(span / 399128);
        steps.decay[rate] = static_cast<s32>(span / 5514396);
    }
}

void build_steps(const YM2612Timing& timing) {
    for (int fnum = 0; fnum < std::ssize(steps.frequency); ++fnum)
        steps.frequency[fnum] = static_cast<s32>(fnum * timing.ratio * 2048);

    build_rates(timing.ratio);

    for (std::size_t row = 0; row < detune_amounts.size(); ++row) {
        for (std::size_t code = 0; code < detune_amounts[row].size(); ++code) {
            const auto step = static_cast<s32>(detune_amounts[row][code] * timing.ratio * 32);
            steps.detune[row][code] = step;
            // Detune values 4 to 7 lower the pitch by the amounts of 0 to 3.
            steps.detune[row + detune_amounts.size()][code] = -step;
        }
    }

    // The LFO advances by output samples, also when interpolating.
    const u32 output_rate = timing.rate * timing.interp_step >> interp_bits;
    // At 44100 output samples a second, 3.98 Hz goes through the table once in about 11080
    // samples.
    for (std::size_t i = 0; i < lfo_hertz.size(); ++i)
        steps.lfo[i] =
            static_cast<u32>(lfo_hertz[i] * (lfo_length << lfo_fraction_bits) / output_rate);
}

} // namespace

YM2612Timing timing_for(s32 clock) {
    const auto ratio_at = [clock](double rate) { return clock / rate / clocks_per_sample; };
    const int rate = sound_checked_rate();
    YM2612Timing timing{
        .clock = clock,
        .rate = rate,
        .timer_base = static_cast<s32>(ratio_at(sound_reference_rate) * 4096),
        .ratio = ratio_at(rate),
        .interp_step = interp_one,
    };
    if (ym2612_improved && timing.ratio > 1) {
        // Must come before the ratio is set to 1. The NTSC clock gives 53267 chip samples a
        // second; for an output of 44100 the ratio is about 1.208 and the step 13564 of 16384.
        timing.interp_step = static_cast<u32>(interp_one / timing.ratio);
        timing.ratio = 1;
        timing.rate = clock / clocks_per_sample;
    }
    return timing;
}

void build_tables(const YM2612Timing& timing) {
    // The waves don't depend on the timing and are built once, after which level[0] is no longer
    // 0. The steps are replaced on each call, so a running chip must then look its own up again,
    // as ym2612_reconfigure has it do.
    if (waves.level[0] == 0) {
        build_sine();
        build_envelope();
        build_lfo();
    }
    build_steps(timing);
}

} // namespace kesh::ym2612
