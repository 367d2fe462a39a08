// The YM2612: six FM channels of four operators, an LFO, two timers and a DAC.
#pragma once

#include <array>

#include "base/record.h"
#include "sound/mixer.h"

namespace kesh {

constexpr s32 ym2612_clock_ntsc = 7670453;
constexpr s32 ym2612_clock_pal = 7600489;

// Settings. None of them changes what a game can read from the chip.
inline bool ym2612_enabled = true;   // while off, the channels stand still
inline bool ym2612_improved = false; // compute at the chip's rate; see sound_reconfigure
inline bool dac_enabled = true;
inline bool dac_improved = false; // only kept: the DAC has a single quality
inline u16 ym2612_volume = sound_unity_volume;
inline u16 dac_volume = sound_unity_volume;

enum class EnvelopePhase { attack, decay, sustain, release };

// An operator.
struct YM2612Slot {
    s32 detune = 0;   // DT
    s32 multiple = 0; // 2 x MUL, or 1 for MUL 0
    s32 total_level = 0;
    s32 total_level_scaled = 0; // in envelope steps
    s32 sustain_level = 0;      // the envelope counter at which the decay ends
    s32 key_scale_shift = 0;    // 3 - KS
    s32 key_scale_rate = 0;
    s32 ssg_eg = 0; // no register sets it

    // Rows of the rate tables. Row 0 never moves.
    s32 attack_rate = 0;  // 2 x AR
    s32 decay_rate = 0;   // 2 x DR
    s32 sustain_rate = 0; // 2 x SR
    s32 release_rate = 0; // 4 x RR + 2

    u32 phase = 0;
    s32 phase_step = 0; // -1 in a channel's first slot: the channel's steps are out of date

    EnvelopePhase env_phase = EnvelopePhase::attack;
    s32 env_counter = 0;
    s32 env_step = 0;
    s32 env_target = 0;
    s32 attack_step = 0;
    s32 decay_step = 0;
    s32 sustain_step = 0;
    s32 release_step = 0;
    s32 env_restart = 0; // -1: an attack starts from the present level; 0: from silence

    s32 am_shift = 0;
    s32 am_enable = 0; // 0x80 or 0

    bool operator==(const YM2612Slot&) const = default;
};

struct YM2612Channel {
    std::array<s32, 2> op1_out{}; // operator 1's latest output, and the one before
    s32 prev_out = 0;
    s32 out = 0;
    s32 left_mask = 0; // -1 or 0
    s32 right_mask = 0;
    s32 algorithm = 0;
    s32 feedback_shift = 0; // 9 - FB
    s32 fms = 0;            // a factor: 0, 1, 2, 3, 4, 6, 12 or 24
    s32 ams = 0;            // a shift: 31, 4, 1 or 0

    // The channel's own frequency, then the three more of channel 3's special mode.
    std::array<s32, 4> fnum{};
    std::array<s32, 4> block{};
    std::array<s32, 4> key_code{};

    // In the order of their registers, which is operators 1, 3, 2, 4.
    std::array<YM2612Slot, 4> slots{};

    bool operator==(const YM2612Channel&) const = default;
};

// What follows from the clock, the output rate and the quality.
struct YM2612Timing {
    s32 clock = 0;
    s32 rate = 0;        // samples computed in a second
    s32 timer_base = 0;  // what the timers count down in a sample of the reference rate
    double ratio = 0;    // samples of the real chip in a computed one
    u32 interp_step = 0; // output samples in a computed one, of 0x4000

    bool operator==(const YM2612Timing&) const = default;
};

struct YM2612Chip {
    YM2612Timing timing;
    u8 status = 0;
    u8 address0 = 0;
    u8 address1 = 0;
    u8 mode = 0; // register 0x27
    u32 lfo_counter = 0;
    u32 lfo_step = 0; // 0 while the LFO is off
    s32 timer_a = 0;
    s32 timer_a_period = 0;
    s32 timer_a_counter = 0;
    s32 timer_b = 0;
    s32 timer_b_period = 0;
    s32 timer_b_counter = 0;
    s32 dac_enable = 0; // 0x80 or 0
    s32 dac_data = 0;
    u32 interp_counter = 0;
    std::array<YM2612Channel, 6> channels{};

    // The last value written to each register of the two parts, or -1.
    std::array<std::array<s32, 256>, 2> registers{};

    bool operator==(const YM2612Chip&) const = default;
};

inline YM2612Chip ym2612_chip;

// Clears the chip, builds its tables for the clock and the settings, and resets it.
void ym2612_init(s32 clock);

// As ym2612_init, but the chip keeps its state and plays on.
void ym2612_reconfigure(s32 clock);

void ym2612_reset();

// Ports 0 and 2 select a register of part 0 or 1, and ports 1 and 3 write to it. Only the low two
// bits of `port` count.
void ym2612_write(unsigned port, u8 value);

// The same at every port: bits 0 and 1 are the timers. The chip is never busy.
inline u8 ym2612_read_status() {
    return ym2612_chip.status;
}

// Adds `count` samples of the FM channels, at most a frame's.
void ym2612_render(SoundBuffers dest, int count);

// A byte for each register of part 0, then of part 1; 0xFF for one that was never written.
using YM2612Snapshot = std::array<u8, 512>;
YM2612Snapshot ym2612_copy_registers();

// Resets the chip and writes every register, for states that hold nothing more.
void ym2612_replay_registers(const YM2612Snapshot& snapshot);

// The stored form of the whole chip, in 5328 bytes. Reading checks it.
void ym2612_describe(Record& record, YM2612Chip& chip);

// Takes over a chip that was read into a copy. The running chip's timing stays, and a record that
// was made with another is converted to it: if a state changes the region, reconfigure first.
void ym2612_commit(const YM2612Chip& chip);

} // namespace kesh
