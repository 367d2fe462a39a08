/*
 * Decodes the port's bytes into eight registers, derives a step and a volume for each channel, and
 * renders samples on demand. A write first renders what is owed under the old settings, then
 * changes a register and calls apply_registers. That needs the step table, so psg_init or
 * psg_reconfigure must have built it before. The counters and the noise's shift register carry the
 * waves on from one render to the next.
 */
#include "sound/psg.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sound/sound_hooks.h"
#include "sound/streams.h"

namespace kesh {
namespace {

constexpr int tone_count = 3;
constexpr int noise = 3; // as a channel
constexpr int noise_control = 6;
constexpr u16 max_period = 0x3FF;
constexpr u16 silence = 15;

constexpr u8 latch_bit = 0x80;
constexpr u16 noise_rate_bits = 0x03; // both set: the noise follows tone 2
constexpr u16 noise_white_bit = 0x04;
// The feedback is XORed in before the shift, so a bit lands one place lower. 0x8000 comes back as
// 0x4000, the seed, and the periodic noise repeats after 15 shifts.
constexpr u32 feedback_periodic = 0x8000;
constexpr u32 feedback_white = 0x12000;
constexpr u32 noise_seed = 0x4000;

// A counter's bit that is the square wave, and that clocks the noise.
constexpr u32 half_period = 0x10000;
constexpr int sine_points = 512;

// 2 dB a step.
constexpr auto amplitudes = [] {
    // Entry 15 keeps the 0 it starts with, which render takes as the mark of a silent channel.
    // Entry 0 is 6826, and entry 14 is still 271.
    std::array<s32, silence + 1> table{};
    double amplitude = 20479.0 / 3;
    for (int attenuation = 0; attenuation < silence; ++attenuation) {
        table[attenuation] = static_cast<s32>(amplitude);
        amplitude /= 1.258925412;
    }
    return table;
}();

using SineTable = std::array<std::array<s16, sine_points>, amplitudes.size()>;

const SineTable& sines() {
    static const SineTable table = [] {
        SineTable rows{};
        for (int point = 0; point < sine_points; ++point) {
            const double sine = std::sin(2 * std::numbers::pi * point / sine_points);
            for (std::size_t row = 0; row < rows.size(); ++row)
                rows[row][point] = static_cast<s16>(amplitudes[row] * sine);
        }
        return rows;
    }();
    return table;
}

// A counter's step for each period, and what the table was built for.
struct StepTable {
    s32 clock = 0;
    int rate = 0;
    std::array<u32, max_period + 1> by_period{};
} step_table;

// A step is the number of half periods that pass in one sample, times 0x10000. Period 254 on NTSC
// at 44100 Hz flips 880.8 times a second and steps 1308, a tone of about 440 Hz.
void build_step_table(s32 clock) {
    const int rate = sound_checked_rate();
    if (step_table.clock == clock && step_table.rate == rate)
        return;
    step_table.clock = clock;
    step_table.rate = rate;
    for (int period = 1; period <= max_period; ++period)
        step_table.by_period[period] =
            static_cast<u32>(clock / (16.0 * period) / rate * half_period);
    // Period 0 would divide by zero in the loop, so it sounds as period 1.
    step_table.by_period[0] = step_table.by_period[1];
}

u16 attenuation(int channel) {
    return psg_state.registers[2 * channel + 1] & silence;
}

// Steps and volumes follow from the registers alone.
void apply_registers() {
    PSGState& psg = psg_state;
    for (int tone = 0; tone < tone_count; ++tone)
        psg.steps[tone] = step_table.by_period[psg.registers[2 * tone]];
    // Rates 0 to 2 use the steps of periods 32, 64 and 128. Rate 3 needs tone 2's step, set just
    // above, and halves it because add_noise shifts once a half period: that makes one shift for a
    // whole wave of the tone.
    const int rate = psg.registers[noise_control] & noise_rate_bits;
    psg.steps[noise] =
        rate == noise_rate_bits ? psg.steps[2] / 2 : step_table.by_period[32 << rate];
    for (int channel = 0; channel <= noise; ++channel)
        psg.volumes[channel] = amplitudes[attenuation(channel)];
}

s32 scaled(s32 amplitude) {
    return amplitude * psg_volume >> 8;
}

// Each of these adds a sounding channel to `mix`.

void add_square(int tone, std::span<s32> mix) {
    const s32 level = scaled(psg_state.volumes[tone]);
    u32 counter = psg_state.counters[tone];
    const u32 step = psg_state.steps[tone];
    // On NTSC at 44100 Hz this takes periods 0 to 5: period 5 steps 66493, period 6 only 55411.
    // The counter is left where it was.
    if (step >= half_period) {
        // Too high for the output rate. Games play samples through such a tone's volume.
        for (s32& sample : mix)
            sample += level;
        return;
    }
    for (s32& sample : mix) {
        // May wrap at 32 bits: a whole wave is 0x20000, which divides 2^32, so the phase survives.
        counter += step;
        sample += counter & half_period ? level : 0;
    }
    psg_state.counters[tone] = counter;
}

void add_sine(int tone, std::span<s32> mix) {
    const auto& sine = sines()[attenuation(tone)];
    u32 counter = psg_state.counters[tone];
    const u32 step = psg_state.steps[tone];
    for (s32& sample : mix) {
        counter = (counter + step) % (2 * half_period);
        sample += scaled(sine[counter / (2 * half_period / sine_points)]);
    }
    psg_state.counters[tone] = counter;
}

void add_noise(std::span<s32> mix) {
    const s32 level = scaled(psg_state.volumes[noise]);
    const u32 step = psg_state.steps[noise];
    const u32 feedback = psg_state.noise_feedback;
    u32 counter = psg_state.counters[noise];
    u32 shift = psg_state.noise_shift;
    for (s32& sample : mix) {
        // All ones while the output bit is set, else 0, to mask both the level and the feedback.
        const u32 high = -(shift & 1);
        sample += level & static_cast<s32>(high);
        counter += step;
        if (counter & half_period) {
            counter %= half_period;
            shift = (shift ^ (feedback & high)) >> 1;
        }
    }
    psg_state.counters[noise] = counter;
    psg_state.noise_shift = shift;
}

template <auto add_tone>
void render(SoundBuffers dest, int count) {
    SoundAccumulator storage;
    const std::span<s32> mix(storage.data(), count);
    std::ranges::fill(mix, 0);
    for (int channel = 0; channel <= noise; ++channel) {
        // A silent channel's counter still moves on, so a tone that comes back is in phase.
        if (psg_state.volumes[channel] == 0)
            psg_state.counters[channel] += psg_state.steps[channel] * count;
        else if (channel == noise)
            add_noise(mix);
        else
            add_tone(channel, mix);
    }
    for (int i = 0; i < count; ++i) {
        dest.left[i] += mix[i];
        dest.right[i] += mix[i];
    }
}

} // namespace

void psg_init(s32 clock) {
    build_step_table(clock);
    psg_state = {};
    // Going through the port also seeds the noise and sets its feedback, which the cleared state
    // lacks.
    psg_restore_registers({0, silence, 0, silence, 0, silence, 0, silence});
}

void psg_reconfigure(s32 clock) {
    build_step_table(clock);
    apply_registers();
}

void psg_write(u8 value) {
    if (sound_hooks.logging)
        sound_hooks.psg_written(value);

    PSGState& psg = psg_state;
    const bool latch = value & latch_bit;
    // 0x8E latches register 0 and sets its low four bits to 14; 0x0F then sets the upper six,
    // giving period 0x0FE. Attenuations and the noise control take no second byte, and one is
    // dropped before it can flush.
    if (latch)
        psg.current_register = value >> 4 & 7;
    else if (psg.current_register % 2 == 1 || psg.current_register == noise_control)
        return;

    psg_flush_to_line();
    u16& target = psg.registers[psg.current_register];
    target = latch ? (target & 0x3F0) | (value & 0x0F) : (value & 0x3F) << 4 | (target & 0x0F);
    // Even a write of the value already there starts the noise again from the seed.
    if (psg.current_register == noise_control) {
        psg.noise_feedback = value & noise_white_bit ? feedback_white : feedback_periodic;
        psg.noise_shift = noise_seed;
    }
    apply_registers();
}

void psg_render(SoundBuffers dest, int count) {
    render<add_square>(dest, count);
}

void psg_flush_to_line() {
    if (psg_enabled)
        psg_stream.flush(psg_improved ? render<add_sine> : psg_render);
}

void psg_restore_registers(PSGRegisters registers) {
    for (std::size_t index = 0; index < registers.size(); ++index) {
        psg_write(latch_bit | index << 4 | (registers[index] & 0x0F));
        psg_write(registers[index] >> 4 & 0x3F);
    }
}

// Every field takes 32 bits. The first is the latched register's channel.
void psg_describe(Record& record, PSGState& state) {
    int current_channel = state.current_register / 2;
    record.field<s32>(current_channel);
    record.field<s32>(state.current_register);
    // Both checks are for array indexes: the latched register into `registers`, and a period into
    // the step table.
    record.require(state.current_register < state.registers.size());
    for (u16& value : state.registers) {
        record.field<s32>(value);
        record.require(value <= max_period);
    }
    record.field<u32>(state.counters);
    record.field<u32>(state.steps);
    record.field<s32>(state.volumes);
    record.field<u32>(state.noise_feedback);
    record.field<u32>(state.noise_shift);
}

void psg_commit(const PSGState& state) {
    psg_state = state;
    // Replaces the stored steps, which fit the rate the state was made at, with ones for the
    // present rate.
    apply_registers();
}

} // namespace kesh
