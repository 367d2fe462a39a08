// The tables that turn FM synthesis into lookups, additions and shifts. Private to the YM2612.
// Attenuations are in envelope steps, of which 4096 make 96 dB.
#pragma once

#include <array>

#include "sound/ym2612.h"

namespace kesh::ym2612 {

// An envelope counter is a position in `Waves::envelope` with 16 bits of fraction.
constexpr int envelope_fraction_bits = 16;
constexpr int envelope_length = 4096; // of the attack curve, and of the decay line after it
constexpr s32 envelope_decay_start = envelope_length << envelope_fraction_bits;
constexpr s32 envelope_end = 2 * envelope_decay_start;

constexpr int total_level_shift = 5; // 0.75 dB
constexpr int no_am_shift = 31;

constexpr int phase_fraction_bits = 14;
constexpr int sine_length = 4096;

// Room for the sum of every attenuation: sine, envelope, total level and tremolo.
constexpr int level_half = 12288;

constexpr int lfo_fraction_bits = 18;
constexpr int lfo_length = 1024;

// As `interp_step`: no interpolation.
constexpr int interp_bits = 14;
constexpr u32 interp_one = 1 << interp_bits;

struct Waves {
    std::array<u16, sine_length> sine;                 // as an index into `level`
    std::array<u16, 2 * envelope_length + 1> envelope; // the last entry is a finished envelope
    std::array<s32, 2 * level_half> level;             // by attenuation; the second half negated
    std::array<u16, envelope_length> attack_position;  // where the attack has an attenuation
    std::array<s16, lfo_length> lfo_amplitude;
    std::array<s16, lfo_length> lfo_phase;
};

// Envelope steps by a slot's row plus its key-scale rate.
using RateTable = std::array<s32, 96>;

// What depends on the timing.
struct Steps {
    std::array<s32, 2048> frequency; // halved, as `multiple` is doubled
    RateTable attack;
    RateTable decay;
    std::array<std::array<s32, 32>, 8> detune; // by DT and key code
    std::array<u32, 8> lfo;
};

inline Waves waves;
inline Steps steps;

// For the clock and the present settings.
YM2612Timing timing_for(s32 clock);

void build_tables(const YM2612Timing& timing);

} // namespace kesh::ym2612
