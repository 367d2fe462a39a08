// A frame of the 32X. The 68000, the master, the slave and the PWM timer take turns in slices of 84
// cycles of the 68000, and a shorter one that ends the line. Recorded movies rely on these.
#include "32x/pwm.h"
#include "32x/sys32x.h"
#include "32x/system_32x.h"
#include "32x/vdp32x.h"
#include "cpu/m68k/m68k.h"
#include "machine/frame_steps.h"

namespace kesh {

namespace {

constexpr u32 slice_cycles = 84;

// A moment, on the clock of each participant.
struct Time {
    u32 m68k = 0;
    u32 master = 0;
    u32 slave = 0;
    u32 pwm = 0;

    Time operator+(const Time& other) const {
        return {m68k + other.m68k, master + other.master, slave + other.slave, pwm + other.pwm};
    }
};

// Multiplying before dividing keeps the precision, but an SH-2's share of a slice is still rounded
// down. For a whole line the division is exact, so running to `line_end_` makes up what the slices
// lost.
Time duration_of(u32 m68k_cycles) {
    return {m68k_cycles, sys32x_regs.master.line_cycles * m68k_cycles / system_m68k_line_cycles,
            sys32x_regs.slave.line_cycles * m68k_cycles / system_m68k_line_cycles,
            pwm_units_per_m68k_cycle * m68k_cycles};
}

// The times are counted from the start of the frame; they aren't lengths. The order of the four is
// part of the timing.
void run_all_to(const Time& time) {
    m68k_main_exec(time.m68k);
    sh2_exec(sh2_master, time.master);
    sh2_exec(sh2_slave, time.slave);
    pwm_tick(time.pwm);
}

class Schedule32x : public FrameSchedule {
public:
    void clear_clocks() {
        sys32x_regs.master.target = sys32x_regs.slave.target = 0;
        sh2_clear_odometer(sh2_master);
        sh2_clear_odometer(sh2_slave);
        pwm_state.time_base = 0;
        pwm_state.next_event = 0;
    }

    void begin_frame() {
        h_counter_ = sys32x_regs.h_count;
        vdp32x_regs.control &= ~vdp32x_control_vblank;
    }

    void begin_line(SoundLine sound) {
        pwm_mix(sound);
        // Slices restart from the end of the previous line, so this must come before `line_end_`
        // moves on.
        slice_end_ = line_end_ + slice_;
        line_end_ = line_end_ + line_;
        sys32x_regs.master.target = line_end_.master;
        sys32x_regs.slave.target = line_end_.slave;
    }

    // The blanking bits are up for exactly one slice, and the line is counted after they drop.
    void run_hblank(bool visible) {
        constexpr u16 blanking = vdp32x_control_hblank | vdp32x_control_pen;
        vdp32x_regs.control |= blanking;
        run_slice();
        vdp32x_regs.control &= ~blanking;
        count_line(visible ? sys32x_int_h : sys32x_int_h | sys32x_int_h_in_vblank);
    }

    // Only the 68000 is taken up to the exact point of the interrupt. The others stay at the end
    // of the last full slice and catch up in the next `run_all_to`.
    void run_to_vint() {
        count_line(sys32x_int_h);
        vdp32x_begin_vblank();
        run_slices_before(line_end_.m68k - frame_vint_point);
        m68k_main_exec(line_end_.m68k - frame_vint_point);
    }

    void raise_vint() {
        vdp32x_regs.control &= ~vdp32x_control_hblank;
        sys32x_interrupt_both(sys32x_int_v);
    }

    void run_line() {
        run_slices_before(line_end_.m68k);
        run_all_to(line_end_);
    }

    void end_line() { pwm_state.time_base = line_end_.pwm; }

private:
    void run_slice() {
        run_all_to(slice_end_);
        slice_end_ = slice_end_ + slice_;
    }

    void run_slices_before(u32 m68k_cycle) {
        // A slice that would end at or beyond the goal is left to the caller, which covers the
        // rest in one shorter step.
        while (slice_end_.m68k < m68k_cycle)
            run_slice();
    }

    void count_line(u8 source) {
        // The interrupt comes every `h_count` + 1 lines: a counter loaded with 2 goes to 1, 0 and
        // then -1, which fires and reloads it. With 0, each counted line fires.
        if (--h_counter_ < 0) {
            h_counter_ = sys32x_regs.h_count;
            sys32x_interrupt_both(source);
        }
    }

    // Worked out when the schedule is created, so a later change of `line_cycles` doesn't reach
    // it.
    Time slice_ = duration_of(slice_cycles);
    Time line_ = duration_of(system_m68k_line_cycles);
    Time slice_end_;
    Time line_end_;
    int h_counter_ = 0;
};

} // namespace

void system_emulate_32x_frame(bool skip_drawing) {
    system_emulate_frame<Schedule32x>(skip_drawing);
}

} // namespace kesh
