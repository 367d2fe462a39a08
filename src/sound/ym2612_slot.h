// An operator's envelope and steps. Private to the YM2612.
#pragma once

#include "sound/ym2612_tables.h"

namespace kesh::ym2612 {

// Where operators 1 to 4 are among a channel's slots.
constexpr std::array<int, 4> operator_slots{0, 2, 1, 3};

constexpr int special_channel = 2;
constexpr int dac_channel = 5;

// Register 0x27: the special channel's operators each have a frequency.
constexpr u8 mode_special = 0x40;

// As the first slot's `phase_step`.
constexpr s32 steps_outdated = -1;

// Has the next render work out the channel's steps again.
inline void mark_outdated(YM2612Channel& channel) {
    channel.slots[0].phase_step = steps_outdated;
}

// Does so, for the channels that are marked.
void update_outdated_channels(YM2612Chip& chip);

// Looks the four envelope steps up again, and hands the current phase its own.
void update_envelope_steps(YM2612Slot& slot);

inline u32 envelope_attenuation(const YM2612Slot& slot) {
    return waves.envelope[static_cast<u32>(slot.env_counter) >> envelope_fraction_bits];
}

// Only a released slot is keyed on, and only another off.
void key_on(YM2612Slot& slot);
void key_off(YM2612Slot& slot);

// The envelope counter has reached its target.
void end_envelope_phase(YM2612Slot& slot);

constexpr u8 reg_lfo = 0x22;

// For a value of that register.
inline u32 lfo_step_for(u8 value) {
    return value & 0x08 ? steps.lfo[value & 7] : 0;
}

} // namespace kesh::ym2612
