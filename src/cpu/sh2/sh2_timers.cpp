// The watchdog and the free-running timer. They move once a slice, and notice at most one event of
// each kind in it.
#include "cpu/sh2/sh2_internal.h"

namespace kesh {

namespace {

// WTCSR and RSTCSR.
constexpr u8 watchdog_enabled = 0x20;
constexpr u8 watchdog_mode = 0x40;
constexpr u8 watchdog_overflowed = 0x80;
constexpr u8 reset_is_manual = 0x20;
constexpr u8 reset_enabled = 0x40;

// FTCSR. An event's interrupt is enabled by the same bit of TIER.
constexpr u8 clear_on_match_a = 0x01;
constexpr u8 timer_overflow = 0x02;
constexpr u8 timer_match_b = 0x04;
constexpr u8 timer_match_a = 0x08;
constexpr u8 timer_capture = 0x80;

// Where the register image holds the free-running timer's level and vectors.
constexpr u32 timer_level_offset = 0x60;
constexpr u32 capture_vector_offset = 0x66;
constexpr u32 match_vector_offset = 0x67;
constexpr u32 overflow_vector_offset = 0x68;

// Counts in units finer than a timer tick: the clock divider is a left shift, so with a shift of
// 3, 100 cycles add 800. The sum is 64 bits wide so that the shift loses nothing.
void step_watchdog(Sh2Context& cpu, u64 cycles) {
    Sh2Watchdog& watchdog = cpu.onchip.watchdog;
    const u64 counter = watchdog.counter + (cycles << watchdog.shift);
    if (counter < sh2_timer_range) {
        watchdog.counter = static_cast<u32>(counter);
        return;
    }
    // Whatever ran past the limit is dropped here, whereas the free-running timer keeps its
    // remainder.
    watchdog.counter = 0;
    if (!(watchdog.control & watchdog_mode)) {
        watchdog.control |= watchdog_overflowed;
        sh2_internal_interrupt(cpu, watchdog.level, watchdog.vector);
        return;
    }
    if (watchdog.reset_control & reset_enabled) {
        const bool manual = watchdog.reset_control & reset_is_manual;
        sh2_reset(cpu, manual ? Sh2Reset::manual : Sh2Reset::power_on);
    }
    // Set after the reset, so that the flag stands whatever the reset does to this register. It is
    // set without an enabled reset too.
    watchdog.reset_control |= watchdog_overflowed;
}

void signal_timer_event(Sh2Context& cpu, u8 event, u32 vector_offset) {
    Sh2OnChip& onchip = cpu.onchip;
    // The status bit is latched even when the interrupt is disabled, so a program can poll for it.
    onchip.timer.status |= event;
    if (onchip.timer.interrupt_enable & event) {
        sh2_internal_interrupt(cpu, onchip.image[timer_level_offset] & 0xF,
                               onchip.image[vector_offset] & 0x7F);
    }
}

void step_free_timer(Sh2Context& cpu, u64 cycles) {
    Sh2FreeTimer& timer = cpu.onchip.timer;
    const u64 before = timer.counter;
    const u64 after = before + (cycles << timer.shift);
    // Excludes the start and includes the end, so that a value on the border of two slices counts
    // once: 500 is passed going from 400 to 500, but not from 500 to 600.
    const auto passed = [&](u32 value) { return before < value && value <= after; };

    // Kept apart from `after`: a clear on match A prevents the overflow, while match B is still
    // judged by the full distance.
    u64 counter = after;
    if (passed(timer.compare[0])) {
        if (timer.status & clear_on_match_a)
            counter = 0;
        signal_timer_event(cpu, timer_match_a, match_vector_offset);
    }
    if (passed(timer.compare[1]))
        signal_timer_event(cpu, timer_match_b, match_vector_offset);
    if (counter >= sh2_timer_range)
        signal_timer_event(cpu, timer_overflow, overflow_vector_offset);
    // The remainder carries over, so no time is lost when the counter wraps: 5 units past the
    // range leave 5.
    timer.counter = counter % sh2_timer_range;
}

} // namespace

void sh2_frt_input_capture(Sh2Context& cpu) {
    // The counter moves only when the timers are stepped, so this captures its value as of the
    // latest step.
    cpu.onchip.timer.capture = cpu.onchip.timer.counter;
    signal_timer_event(cpu, timer_capture, capture_vector_offset);
}

void sh2_step_timers(Sh2Context& cpu, u32 cycles) {
    if (cpu.onchip.watchdog.control & watchdog_enabled)
        step_watchdog(cpu, cycles);
    step_free_timer(cpu, cycles);
}

} // namespace kesh
