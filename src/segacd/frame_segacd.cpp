// The frames of the Sega CD. The sub 68000 runs 795 cycles a line while it has its bus, after the
// main 68000's part of each, or in perfect synchro taking turns with it in slices of 24 and 39
// cycles. Recorded movies rely on these figures.
#include "cpu/m68k/m68k.h"
#include "machine/frame_steps.h"
#include "segacd/cdc.h"
#include "segacd/cdda.h"
#include "segacd/gate_array.h"
#include "segacd/pcm.h"
#include "segacd/system_segacd.h"

namespace kesh {

namespace {

constexpr u32 sub_line_cycles = 795;
constexpr u32 sub_hblank_end = 658;
constexpr u32 sub_vint_point = 586;
constexpr u32 main_slice = 24;
constexpr u32 sub_slice = 39;

bool sub_running() {
    return segacd_sub_bus_state == segacd_sub_running;
}

// The sub 68000's target, so many cycles before the end of its line. Only the target's growth
// depends on the bus, so a sub 68000 that has lost its bus still finishes the line that it began
// with it, and gets no slice when it has it back until a line begins. A target that hasn't grown
// this frame belongs to a sub 68000 that the main 68000 has held since the frame began: held, it
// can't run whatever the target, and let go in the middle of a line it waits for the next line, as
// above, instead of running to a target that wrapped below zero.
u32 sub_target_before(u32 cycles) {
    return system_sub_target > cycles ? system_sub_target - cycles : 0;
}

// The steps that both modes share.
class ScheduleSegaCd : public FrameSchedule {
public:
    void clear_clocks() {
        system_sub_line_cycles = sub_line_cycles;
        system_sub_target = 0;
        m68k_sub_reset_cycle_count();
    }

    void begin_line(SoundLine sound) {
        if (pcm_enabled)
            pcm_render(sound);
        cdc_dma();
        if (sub_running())
            system_sub_target += system_sub_line_cycles;
    }

    void end_line() { segacd_tick(); }

    void end_sound() { cdda_mix(sound_buffers()); }
};

class ScheduleSegaCdNormal : public ScheduleSegaCd {
public:
    void run_to_vint() {
        m68k_main_exec(system_m68k_target - frame_vint_point);
        m68k_sub_exec(sub_target_before(sub_vint_point));
    }

    void run_line() {
        m68k_main_exec(system_m68k_target);
        m68k_sub_exec(system_sub_target);
    }
};

class ScheduleSegaCdInterleaved : public ScheduleSegaCd {
public:
    // Before the targets move on to the end of this line.
    void begin_line(SoundLine sound) {
        main_cursor_ = system_m68k_target + main_slice;
        sub_cursor_ = system_sub_target + sub_slice;
        ScheduleSegaCd::begin_line(sound);
    }

    void run_hblank(bool) {
        interleave(system_m68k_target - frame_hblank_end, sub_target_before(sub_hblank_end));
    }

    void run_to_vint() {
        interleave(system_m68k_target - frame_vint_point, sub_target_before(sub_vint_point));
    }

    void run_line() { interleave(system_m68k_target, system_sub_target); }

private:
    void interleave(u32 main_end, u32 sub_end) {
        while (main_cursor_ < main_end) {
            m68k_main_exec(main_cursor_);
            main_cursor_ += main_slice;
            if (sub_cursor_ < sub_end) {
                m68k_sub_exec(sub_cursor_);
                sub_cursor_ += sub_slice;
            }
        }
        m68k_main_exec(main_end);
        m68k_sub_exec(sub_end);
    }

    u32 main_cursor_ = 0;
    u32 sub_cursor_ = 0;
};

} // namespace

void system_emulate_segacd_frame(bool skip_drawing) {
    system_emulate_frame<ScheduleSegaCdNormal>(skip_drawing);
}

void system_emulate_segacd_frame_interleaved(bool skip_drawing) {
    system_emulate_frame<ScheduleSegaCdInterleaved>(skip_drawing);
}

} // namespace kesh
