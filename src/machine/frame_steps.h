// The order of events in a frame, which all machines share. They differ in who else runs beside the
// main 68000, and say so in a schedule: a class that derives from FrameSchedule and hides the steps
// that it does otherwise.
#pragma once

#include "machine/frame.h"
#include "sound/sound.h"

namespace kesh {

// Points in a line, as 68000 cycles before its end.
constexpr u32 frame_hblank_end = 404;
constexpr u32 frame_vint_point = 360;

// The plain Genesis. An object lives for one frame.
struct FrameSchedule {
    // Restarts the add-on's cycle counts and targets, before the patch codes are written.
    void clear_clocks() {}

    // Just before the first line.
    void begin_frame() {}

    // In every line, while the targets are still those of the line before: the add-on adds its
    // sound for the line and advances its own targets.
    void begin_line(SoundLine) {}

    // Through horizontal blanking, in every line but the first of vertical blanking.
    void run_hblank(bool visible);

    // In that line instead: up to the vertical interrupt, which is then raised for the 68000, by
    // raise_vint for the add-on, and for the Z80.
    void run_to_vint();
    void raise_vint() {}

    // To the end of the line. The Z80 follows, and then end_line.
    void run_line();
    void end_line() {}

    // After the FM and PSG sound is complete, before the frame's sound is handed on.
    void end_sound() {}
};

// The Genesis's own steps. The H-interrupt counter lives here, as every frame reloads it.
class FrameSteps {
public:
    explicit FrameSteps(bool skip_drawing);
    FrameSteps(const FrameSteps&) = delete;
    FrameSteps& operator=(const FrameSteps&) = delete;
    ~FrameSteps();

    void begin_frame();
    bool in_picture() const;
    bool in_frame() const;

    SoundLine begin_line();

    // Pad timeout, targets and the DMA's stall. The line opens in horizontal blanking.
    void advance_line();
    void end_hblank();
    void count_hint();
    void draw_line();
    void run_z80();
    void next_line();

    void end_picture();
    void begin_vblank();
    void raise_m68k_vint();
    void raise_z80_vint();

    void end_sound();
    void end_frame();

private:
    bool skip_drawing_;
    int hint_counter_ = 0;
};

template <typename Schedule>
void system_emulate_frame(bool skip_drawing) {
    FrameSteps steps(skip_drawing);
    Schedule schedule;

    const auto begin_line = [&] {
        schedule.begin_line(steps.begin_line());
        steps.advance_line();
    };
    const auto finish_line = [&] {
        schedule.run_line();
        steps.run_z80();
        schedule.end_line();
        steps.next_line();
    };

    schedule.clear_clocks();
    steps.begin_frame();
    schedule.begin_frame();

    while (steps.in_picture()) {
        begin_line();
        schedule.run_hblank(true);
        steps.end_hblank();
        steps.count_hint();
        steps.draw_line();
        finish_line();
    }
    steps.end_picture();

    begin_line();
    steps.count_hint();
    steps.begin_vblank();
    schedule.run_to_vint();
    steps.raise_m68k_vint();
    schedule.raise_vint();
    steps.raise_z80_vint();
    finish_line();

    while (steps.in_frame()) {
        begin_line();
        schedule.run_hblank(false);
        steps.end_hblank();
        finish_line();
    }

    steps.end_sound();
    schedule.end_sound();
    steps.end_frame();
}

} // namespace kesh
