// The 32X's PWM sound: two short FIFOs of samples, and the timer that plays them.
#pragma once

#include <array>

#include "sound/sound.h"

namespace kesh {

// "PWM State". The timer of a game that has routed no channel runs only while this is set.
inline bool pwm_sound_enabled = true;

// "PWM Volume", 0 to 511.
inline u16 pwm_volume = sound_unity_volume;

// A ring of four with one place always free.
struct PwmChannel {
    std::array<u16, 4> fifo{};
    u8 read_index = 0;
    u8 write_index = 0;
    u8 latch = 0; // the high byte of a sample that comes in bytes
};

constexpr u16 pwm_routing_bits = 0x000F;
constexpr u16 pwm_silent_width = 0x200;
constexpr u32 pwm_longest_period = 0xFFF;
constexpr u32 pwm_longest_interrupt_period = 16;

// Time counts three units to a cycle of the 68000, and restarts with each frame.
constexpr u32 pwm_units_per_m68k_cycle = 3;

struct PwmState {
    PwmChannel left;
    PwmChannel right;
    // A width of 0 is beyond full scale, and would clip away the sound of a game without PWM.
    u16 left_output = pwm_silent_width;
    u16 right_output = pwm_silent_width;
    u16 control = 0;
    u16 cycle_register = 0;
    u32 period = pwm_longest_period;
    u32 interrupt_period = pwm_longest_interrupt_period; // in samples
    u32 interrupt_countdown = pwm_longest_interrupt_period;
    u32 time_base = 0; // at the start of the current line
    u32 next_event = 0;
};

inline PwmState pwm_state;

void pwm_reset();

// The registers, by their offset from the control register.
u16 pwm_read_word(u32 offset);
void pwm_write_byte(u32 offset, u8 value);
void pwm_write_word(u32 offset, u16 value);

// Plays one sample if one is due. After a delay, the calls that follow catch up.
void pwm_tick(u32 time);

// Adds the present output to every sample of a line.
void pwm_mix(SoundLine line);

} // namespace kesh
