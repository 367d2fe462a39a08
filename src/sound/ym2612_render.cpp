// FM synthesis. Each channel is rendered by a routine made for its algorithm and for whether the
// LFO runs and samples are interpolated, so that none of that is tested for each sample.
#include <algorithm>
#include <utility>

#include "sound/streams.h"
#include "sound/ym2612_slot.h"

namespace kesh {
namespace {

using namespace ym2612;

constexpr int output_shift = 14;
constexpr s32 output_limit = 0x5FFF;

// The LFO's position for each output sample of a render.
std::array<u16, sound_max_frame_samples> lfo_positions;

// By algorithm: the operators that are heard, with operator 1 in bit 0.
constexpr std::array<u8, 8> carriers{0b1000, 0b1000, 0b1000, 0b1000,
                                     0b1010, 0b1110, 0b1110, 0b1111};

// Such a channel stands still, modulators and all.
bool is_silent(const YM2612Channel& channel) {
    for (std::size_t op = 0; op < operator_slots.size(); ++op) {
        if ((carriers[channel.algorithm] >> op & 1) &&
            channel.slots[operator_slots[op]].env_counter != envelope_end)
            return false;
    }
    return true;
}

// Most channels have neither vibrato nor tremolo, and give the same samples without the LFO's work.
bool follows_lfo(const YM2612Channel& channel) {
    const auto has_tremolo = [](const YM2612Slot& slot) { return slot.am_shift != no_am_shift; };
    return channel.fms != 0 || std::ranges::any_of(channel.slots, has_tremolo);
}

// An operator during one sample.
struct Operator {
    u32 phase;
    std::size_t attenuation; // as wide as an index, which spares a widening for each lookup

    s32 operator()(s32 modulation = 0) const {
        const u32 position = (phase + modulation) >> phase_fraction_bits;
        return waves.level[waves.sine[position % sine_length] + attenuation];
    }
};

// Takes the slot's values for this sample and moves it on to the next.
template <bool lfo>
Operator advance(YM2612Slot& slot, s32 tremolo, s32 vibrato) {
    Operator now{slot.phase, envelope_attenuation(slot) + slot.total_level_scaled};
    const u32 step = slot.phase_step;
    slot.phase += step;
    if constexpr (lfo) {
        slot.phase += static_cast<s32>(step * vibrato) >> 9;
        now.attenuation += tremolo >> slot.am_shift;
    }
    slot.env_counter += slot.env_step;
    if (slot.env_counter >= slot.env_target) [[unlikely]]
        end_envelope_phase(slot);
    return now;
}

// Operator 1 has been computed, as `first`.
template <int algorithm>
s32 connect(s32 first, Operator op2, Operator op3, Operator op4) {
    if constexpr (algorithm == 0)
        return op4(op3(op2(first)));
    else if constexpr (algorithm == 1)
        return op4(op3(op2() + first));
    else if constexpr (algorithm == 2)
        return op4(op3(op2()) + first);
    else if constexpr (algorithm == 3)
        return op4(op3() + op2(first));
    else if constexpr (algorithm == 4)
        return op4(op3()) + op2(first);
    else if constexpr (algorithm == 5)
        return op4(first) + op3(first) + op2(first);
    else if constexpr (algorithm == 6)
        return op4() + op3() + op2(first);
    else
        return op4() + op3() + op2() + first;
}

// Returns the interpolation counter, which comes out the same for every channel.
template <int algorithm, bool lfo, bool interpolate>
[[gnu::flatten]] u32 render_channel(YM2612Channel& channel, SoundBuffers dest, int count) {
    const u32 interp_step = ym2612_chip.timing.interp_step;
    u32 interp_counter = ym2612_chip.interp_counter;
    const s32 left_volume = ym2612_volume & channel.left_mask;
    const s32 right_volume = ym2612_volume & channel.right_mask;
    auto [latest, earlier] = channel.op1_out;
    s32 out = channel.out;
    s32 prev_out = channel.prev_out;

    for (int n = 0; n < count;) {
        s32 tremolo = 0;
        s32 vibrato = 0;
        if constexpr (lfo) {
            tremolo = waves.lfo_amplitude[lfo_positions[n]];
            vibrato = waves.lfo_phase[lfo_positions[n]] * channel.fms >> 9;
        }
        const auto next = [&](int op) {
            return advance<lfo>(channel.slots[operator_slots[op - 1]], tremolo, vibrato);
        };

        earlier = std::exchange(latest, next(1)((latest + earlier) >> channel.feedback_shift));
        out = connect<algorithm>(latest, next(2), next(3), next(4)) >> output_shift;
        if constexpr (algorithm >= 4)
            out = std::clamp(out, -output_limit, output_limit);

        // Kept without interpolation too: a state holds it, and interpolation may start later.
        s32 sample = out;
        [[maybe_unused]] const s32 before = std::exchange(prev_out, out);
        if constexpr (interpolate) {
            interp_counter += interp_step;
            if (interp_counter < interp_one)
                continue;
            interp_counter -= interp_one;
            const auto weight = static_cast<s32>(interp_counter);
            sample = (out * (static_cast<s32>(interp_one) - 1 - weight) + before * weight) >>
                     interp_bits;
        }
        dest.left[n] += sample * left_volume >> 8;
        dest.right[n] += sample * right_volume >> 8;
        ++n;
    }

    channel.op1_out = {latest, earlier};
    channel.out = out;
    channel.prev_out = prev_out;
    return interp_counter;
}

// By the algorithm plus these.
constexpr int with_lfo = 8;
constexpr int with_interpolation = 16;

template <int... index>
constexpr auto make_routines(std::integer_sequence<int, index...>) {
    return std::array{
        render_channel<index % 8, (index & with_lfo) != 0, (index & with_interpolation) != 0>...};
}

constexpr auto channel_routines = make_routines(std::make_integer_sequence<int, 32>());

void run_lfo(YM2612Chip& chip, int count) {
    for (int n = 0; n < count; ++n) {
        chip.lfo_counter += chip.lfo_step;
        lfo_positions[n] = (chip.lfo_counter >> lfo_fraction_bits) % lfo_length;
    }
}

} // namespace

void ym2612_render(SoundBuffers dest, int count) {
    YM2612Chip& chip = ym2612_chip;
    update_outdated_channels(chip);

    const bool lfo_running = chip.lfo_step != 0;
    if (lfo_running)
        run_lfo(chip, count);

    const int quality = chip.timing.interp_step < interp_one ? with_interpolation : 0;
    const std::size_t fm_channels = chip.dac_enable ? dac_channel : chip.channels.size();
    u32 interp_counter = chip.interp_counter;
    for (YM2612Channel& channel : std::span(chip.channels).first(fm_channels)) {
        if (is_silent(channel))
            continue;
        const int variant = quality + (lfo_running && follows_lfo(channel) ? with_lfo : 0);
        interp_counter = channel_routines[variant + channel.algorithm](channel, dest, count);
    }
    chip.interp_counter = interp_counter;
}

void ym2612_flush_to_line() {
    if (ym2612_enabled)
        ym2612_stream.flush(ym2612_render);
}

} // namespace kesh
