// The PSG: three square waves and a noise channel behind one write-only port.
#pragma once

#include <array>

#include "base/record.h"
#include "sound/mixer.h"

namespace kesh {

constexpr s32 psg_clock_ntsc = 3579545;
constexpr s32 psg_clock_pal = 3546894;

// Settings, which take effect at once.
inline bool psg_enabled = true;
inline bool psg_improved = false; // the tones are sine waves
inline u16 psg_volume = sound_unity_volume;

// Period and attenuation of each tone in turn, then the noise's control and attenuation.
using PSGRegisters = std::array<u16, 8>;

struct PSGState {
    u8 current_register = 0;
    PSGRegisters registers{};

    // The three tones, then the noise.
    std::array<u32, 4> counters{};
    std::array<u32, 4> steps{};
    std::array<s32, 4> volumes{};

    u32 noise_feedback = 0;
    u32 noise_shift = 0;

    bool operator==(const PSGState&) const = default;
};

inline PSGState psg_state;

// Builds the tables for the clock and `sound_rate`, and silences the chip.
void psg_init(s32 clock);

// As psg_init, but the chip keeps its state and plays on.
void psg_reconfigure(s32 clock);

void psg_write(u8 value);

// Adds `count` samples of square waves and noise, at most a frame's.
void psg_render(SoundBuffers dest, int count);

// Writes every register through the port, for states that hold only `psg_state.registers`.
// Any values are safe.
void psg_restore_registers(PSGRegisters registers);

// The stored form of the whole chip, in 96 bytes. Reading checks it.
void psg_describe(Record& record, PSGState& state);

// Takes over a state that was read into a copy, at whatever rate it was made.
void psg_commit(const PSGState& state);

} // namespace kesh
