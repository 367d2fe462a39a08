// The PCM chip: eight channels of 8-bit samples from a wave RAM of its own.
//
// It is stepped by the samples that it renders, so the play addresses that a game reads depend on
// the output rate and stand still while `pcm_enabled` is off. Recorded movies rely on that.
#pragma once

#include <array>

#include "sound/sound.h"

namespace kesh {

inline bool pcm_enabled = true;             // the setting "PCM State"
inline u16 pcm_volume = sound_unity_volume; // "PCM Volume"

// Play addresses have 11 bits of fraction.
constexpr u32 pcm_address_shift = 11;
constexpr u32 pcm_address_mask = 0x7FFFFFF;
constexpr u32 pcm_window_size = 0x1000;

struct PcmChannel {
    u8 envelope = 0;
    u8 pan = 0;
    u8 left_volume = 0; // these two follow from the two above, but outlast a reset
    u8 right_volume = 0;
    u32 start = 0; // a play address
    u16 loop_start = 0;
    u32 address = 0;
    u16 frequency_delta = 0;
    bool on = false;
};

struct PcmChip {
    bool on = false;
    u32 channel_select = 0;
    u32 bank = 0; // the offset of the sub 68000's window
    std::array<PcmChannel, 8> channels;
};

inline PcmChip pcm_chip;
inline std::array<u8, 0x10000> pcm_wave_ram;

inline std::span<u8> pcm_window() {
    return std::span(pcm_wave_ram).subspan(pcm_chip.bank, pcm_window_size);
}

void pcm_reset();

// Registers 0 to 8.
void pcm_write_register(u32 index, u8 value);

// The low and the high byte of each channel's play address, in turn: `index` is 0 to 15.
u8 pcm_read_address(u32 index);

// What an output sample adds to the play address, at `sound_rate`.
u32 pcm_step(const PcmChannel& channel);

// Adds one line's samples.
void pcm_render(SoundLine line);

} // namespace kesh
