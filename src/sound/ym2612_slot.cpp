/*
 * Takes an operator's envelope from attack to release and works out the steps by which its phase
 * and envelope counter advance. For each sample the renderer adds env_step to env_counter, and
 * calls end_envelope_phase once the counter reaches env_target; every change of phase sets
 * counter, step and target together through enter. Below envelope_decay_start the counter runs
 * along the attack curve, above it along a straight fall to silence. Steps are cached in the slot,
 * so a new rate or key scale counts only after update_envelope_steps.
 */
#include "sound/ym2612_slot.h"

namespace kesh::ym2612 {
namespace {

// Bits of `ssg_eg`.
constexpr s32 ssg_hold = 0x01;
constexpr s32 ssg_alternate = 0x02;
constexpr s32 ssg_inverted = 0x04;
constexpr s32 ssg_on = 0x08;

s32 envelope_step(const RateTable& table, s32 row, const YM2612Slot& slot) {
    // Key scaling must not rouse rate 0: added to row 0, a key_scale_rate of 31 would pick an
    // entry that moves.
    return row == 0 ? 0 : table[row + slot.key_scale_rate];
}

void enter(YM2612Slot& slot, EnvelopePhase phase, s32 counter, s32 step, s32 target) {
    slot.env_phase = phase;
    slot.env_counter = counter;
    slot.env_step = step;
    slot.env_target = target;
}

void start_attack(YM2612Slot& slot, s32 counter) {
    enter(slot, EnvelopePhase::attack, counter, slot.attack_step, envelope_decay_start);
}

// The counter then rests at the end, short of a target that it never reaches.
void finish(YM2612Slot& slot) {
    enter(slot, slot.env_phase, envelope_end, 0, envelope_end + 1);
}

void end_sustain(YM2612Slot& slot) {
    const bool shaped = slot.ssg_eg & ssg_on;
    if (shaped && !(slot.ssg_eg & ssg_hold))
        start_attack(slot, 0);
    else
        finish(slot);
    if (shaped && (slot.ssg_eg & ssg_alternate))
        slot.ssg_eg ^= ssg_inverted;
}

// `frequency` chooses among the channel's four.
void update_slot_increment(YM2612Slot& slot, const YM2612Channel& channel, int frequency) {
    const s32 key_code = channel.key_code[frequency];
    // Each block below 7 halves the step. At ratio 1, an fnum of 1000 gives 2048000, block 4
    // shifts that to 256000, and a multiple of 2 without detune makes 512000.
    const s32 step = steps.frequency[channel.fnum[frequency]] >> (7 - channel.block[frequency]);
    slot.phase_step = (steps.detune[slot.detune][key_code] + step) * slot.multiple;

    const s32 key_scale_rate = key_code >> slot.key_scale_shift;
    if (key_scale_rate != slot.key_scale_rate) {
        slot.key_scale_rate = key_scale_rate;
        update_envelope_steps(slot);
    }
}

} // namespace

void update_outdated_channels(YM2612Chip& chip) {
    // Slots 1 and 2 are operators 3 and 2, hence the order; operator 4 keeps the channel's own
    // frequency.
    constexpr std::array<int, 4> special_frequencies{2, 1, 3, 0}; // by slot
    for (int index = 0; index < std::ssize(chip.channels); ++index) {
        YM2612Channel& channel = chip.channels[index];
        if (channel.slots[0].phase_step != steps_outdated)
            continue;
        const bool special = index == special_channel && (chip.mode & mode_special);
        for (std::size_t slot = 0; slot < channel.slots.size(); ++slot)
            update_slot_increment(channel.slots[slot], channel,
                                  special ? special_frequencies[slot] : 0);
    }
}

void update_envelope_steps(YM2612Slot& slot) {
    slot.attack_step = envelope_step(steps.attack, slot.attack_rate, slot);
    slot.decay_step = envelope_step(steps.decay, slot.decay_rate, slot);
    slot.sustain_step = envelope_step(steps.decay, slot.sustain_rate, slot);
    slot.release_step = envelope_step(steps.decay, slot.release_rate, slot);

    // A slot that has finished keeps its step of 0, as another would push the counter past
    // envelope_end.
    if (slot.env_phase == EnvelopePhase::attack)
        slot.env_step = slot.attack_step;
    else if (slot.env_phase == EnvelopePhase::decay)
        slot.env_step = slot.decay_step;
    else if (slot.env_counter < envelope_end)
        slot.env_step =
            slot.env_phase == EnvelopePhase::sustain ? slot.sustain_step : slot.release_step;
}

// Both move to the place on the other curve that has the same level.

void key_on(YM2612Slot& slot) {
    if (slot.env_phase != EnvelopePhase::release)
        return;
    const s32 position = waves.attack_position[envelope_attenuation(slot)];
    start_attack(slot, (position << envelope_fraction_bits) & slot.env_restart);
    slot.env_restart = -1;
    slot.phase = 0;
}

void key_off(YM2612Slot& slot) {
    if (slot.env_phase == EnvelopePhase::release)
        return;
    s32 counter = slot.env_counter;
    // Release steps fit only the straight curve. At attenuation 1000 an attack's counter moves to
    // entry envelope_length + 1000, which also reads 1000, so the level doesn't jump.
    if (counter < envelope_decay_start)
        counter = (envelope_length + envelope_attenuation(slot)) << envelope_fraction_bits;
    enter(slot, EnvelopePhase::release, counter, slot.release_step, envelope_end);
}

void end_envelope_phase(YM2612Slot& slot) {
    using enum EnvelopePhase;
    switch (slot.env_phase) {
    case attack:
        // The counter is set to the boundary itself, which drops whatever the last step overshot.
        enter(slot, decay, envelope_decay_start, slot.decay_step, slot.sustain_level);
        break;
    case decay: enter(slot, sustain, slot.sustain_level, slot.sustain_step, envelope_end); break;
    case sustain: end_sustain(slot); break;
    case release: finish(slot); break;
    }
}

} // namespace kesh::ym2612
