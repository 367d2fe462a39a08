/*
 * Takes samples from the CPUs into two FIFOs and plays them at the programmed rate. Register
 * writes push; `pwm_tick` pops a sample when one is due, leaves it in the left and right outputs
 * and counts down to the PWM interrupt. `pwm_mix` turns whatever the outputs hold into sound, one
 * constant level for a whole line. Everything is kept in `pwm_state`, whose times are only
 * comparable within a frame.
 */
#include "32x/pwm.h"

#include "32x/sys32x.h"
#include "machine/bus_main.h"

namespace kesh {

namespace {

enum Register : u32 { control = 0, cycle = 2, left_width = 4, right_width = 6, mono_width = 8 };

constexpr u16 status_empty = 0x4000;
constexpr u16 status_full = 0x8000;

// The two bits that route a FIFO. The other two values switch it off.
constexpr u32 to_left = 1;
constexpr u32 to_right = 2;

u8 following(u8 index) {
    return (index + 1) & 3;
}

u16 fifo_status(const PwmChannel& channel) {
    // Equal indices mean empty, so the ring is full at three samples: with the read index at 0 and
    // the write index at 3, the following index is 0 again.
    if (channel.read_index == channel.write_index)
        return status_empty;
    return following(channel.write_index) == channel.read_index ? status_full : 0;
}

// A sample that finds the FIFO full is lost, and those already waiting stay.
void push(PwmChannel& channel, u16 sample) {
    if (fifo_status(channel) == status_full)
        return;
    channel.fifo[channel.write_index] = sample;
    channel.write_index = following(channel.write_index);
}

// The right FIFO is simply made to follow the left one.
void push_mono(u16 sample) {
    PwmChannel& left = pwm_state.left;
    if (fifo_status(left) == status_full)
        return;
    // The right slot must be filled before `push` moves the left write index. Only the left FIFO
    // is checked for room.
    pwm_state.right.fifo[left.write_index] = sample;
    push(left, sample);
    pwm_state.right.write_index = left.write_index;
}

// With nothing to play, the output keeps its last width.
void pop(PwmChannel& channel, u16& output) {
    if (fifo_status(channel) == status_empty)
        return;
    output = channel.fifo[channel.read_index];
    channel.read_index = following(channel.read_index);
}

// Beside the left FIFO, the right one takes the other side whatever its own bits say.
void pwm_pop_fifo() {
    PwmState& pwm = pwm_state;
    const u32 left_mode = pwm.control & 3;
    const u32 right_mode = pwm.control >> 2 & 3;
    const bool left_routed = left_mode == to_left || left_mode == to_right;
    if (left_routed)
        pop(pwm.left, left_mode == to_left ? pwm.left_output : pwm.right_output);
    if (right_mode == to_left || right_mode == to_right) {
        // With a control value of 5 both channels ask for the left side; the left FIFO gets it and
        // the right one plays on the right.
        const bool goes_left = left_routed ? left_mode == to_right : right_mode == to_left;
        pop(pwm.right, goes_left ? pwm.left_output : pwm.right_output);
    }
}

void pwm_set_cycle(u16 value) {
    pwm_state.cycle_register = value;
    // A value of 0 wraps to the longest period, 0xFFF, while 1 gives a period of 0, which stops
    // `pwm_tick`.
    pwm_state.period = (value - 1) & pwm_longest_period;
    // Makes a sample due from the start of the current line.
    pwm_state.next_event = pwm_state.time_base;
}

void pwm_set_int_period(u8 value) {
    const u32 samples = value & 0xF;
    // 0 stands for 16, so the countdown never starts at zero.
    pwm_state.interrupt_period = samples != 0 ? samples : pwm_longest_interrupt_period;
    pwm_state.interrupt_countdown = pwm_state.interrupt_period;
}

// What lies below silence is scaled twice as much as what lies above.
s32 pwm_scale_output(u16 width) {
    // Cut to 16 bits, so a width of 0x800 wraps round to 0. At a volume of 256, 0x210 is 512 above
    // silence and gives 768, while 0x1F0 is 512 below and gives -1536.
    const s32 level = (width << 5 & 0xFFFF) - (pwm_silent_width << 5);
    return (level >= 0 ? level + level / 2 : 3 * level) * pwm_volume >> 8;
}

} // namespace

void pwm_reset() {
    pwm_state = {};
}

u16 pwm_read_word(u32 offset) {
    switch (offset) {
    case control: return pwm_state.control;
    case cycle: return pwm_state.cycle_register;
    case left_width:
    case mono_width: return fifo_status(pwm_state.left);
    case right_width: return fifo_status(pwm_state.right);
    default: return 0;
    }
}

void pwm_write_byte(u32 offset, u8 value) {
    const u32 word_offset = offset & ~1;
    PwmChannel& channel = word_offset == right_width ? pwm_state.right : pwm_state.left;
    if (word_offset == control) {
        pwm_state.control = bus_word_with_byte(pwm_state.control, offset, value);
        // Only the high byte holds the interrupt period; writing the low byte leaves the countdown
        // alone.
        if (offset == control)
            pwm_set_int_period(value);
    } else if (word_offset == cycle) {
        pwm_set_cycle(bus_word_with_byte(pwm_state.cycle_register, offset, value));
    } else if (offset & 1) {
        // The odd byte completes the sample and pushes it. The mono register shares the left
        // channel's latch.
        pwm_write_word(word_offset, channel.latch << 8 | value);
    } else if (offset <= mono_width) {
        channel.latch = value;
    }
}

void pwm_write_word(u32 offset, u16 value) {
    switch (offset) {
    case control:
        pwm_state.control = value;
        pwm_set_int_period(value >> 8);
        break;
    case cycle: pwm_set_cycle(value); break;
    case left_width: push(pwm_state.left, value); break;
    case right_width: push(pwm_state.right, value); break;
    case mono_width: push_mono(value); break;
    default: break;
    }
}

void pwm_tick(u32 time) {
    PwmState& pwm = pwm_state;
    if (pwm.next_event > time || pwm.period == 0)
        return;
    if (!pwm_sound_enabled && !(pwm.control & pwm_routing_bits))
        return;
    pwm_pop_fifo();
    // Adding to the old due time, not to `time`, keeps the rate exact and leaves a backlog for
    // later calls.
    pwm.next_event += pwm.period;
    if (--pwm.interrupt_countdown == 0) {
        pwm.interrupt_countdown = pwm.interrupt_period;
        sys32x_interrupt_both(sys32x_int_pwm);
    }
}

void pwm_mix(SoundLine line) {
    if (!pwm_sound_enabled)
        return;
    const s32 left = pwm_scale_output(pwm_state.left_output);
    const s32 right = pwm_scale_output(pwm_state.right_output);
    for (int i = 0; i < line.count; ++i) {
        line.buffers.left[i] += left;
        line.buffers.right[i] += right;
    }
}

} // namespace kesh
