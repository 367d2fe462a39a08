/*
 * Runs whole frames on an emulated machine and checks when things happen in them. Interrupts are
 * timed through the bus: the writes of their handlers reach a hook that records address, line and
 * cycle, and a test compares that list with times worked out from the length of a line. Hook calls
 * and blanking are noted instead as single letters in one shared string, which has to be cleared
 * before a run.
 */
#include <algorithm>
#include <string>

#include <gmock/gmock.h>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "machine/bus_z80.h"
#include "machine/frame.h"
#include "machine/frame_steps.h"
#include "machine/machine_hooks.h"
#include "machine/system.h"
#include "machine/vdp/vdp.h"
#include "support/files.h"
#include "support/machine.h"

namespace kesh {
namespace {

using test::Drawing;
using test::Override;
using testing::ElementsAre;

// Exception processing on the 68000 takes this long, so a handler's write is expected this much
// after its interrupt.
constexpr u32 interrupt_cycles = 44;

struct Write {
    u32 address;
    int line;
    u32 cycle; // the 68000's
    bool operator==(const Write&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Write& write) {
    return out << std::hex << write.address << std::dec << " in line " << write.line << " at "
               << write.cycle;
}

Write hint_in(int line, u32 line_cycles = 488) {
    return {0xB00004, line, (line + 1) * line_cycles - 404 + interrupt_cycles};
}

Write vint_in(int line, u32 line_cycles = 488) {
    return {0xB00006, line, (line + 1) * line_cycles - 360 + interrupt_cycles};
}

std::vector<Write> writes_of_a_frame() {
    // Static because the hook captures nothing. The list outlives the call, hence the clear, and
    // callers get a copy.
    static std::vector<Write> writes;
    writes.clear();
    const Override watching(machine_hooks.watch_bus_writes, true);
    const Override watcher(machine_hooks.bus_written, [](u32 address, u32) {
        writes.push_back({address, vdp_state.current_line, m68k_main_read_cycle_count()});
    });
    test::run_frames(1);
    return writes;
}

// In the second case the 240-line bit has no effect: with 262 lines in all, 224 stay visible.
TEST(Frame, LengthAndVerticalInterruptFollowRegionAndMode) {
    const struct {
        int country;
        u8 mode2;
        int visible_lines, total_lines;
        u32 m68k_cycles, z80_cycles;
    } cases[] = {
        {1, vdp_mode2_vint, 224, 262, 488, 228},
        {1, vdp_mode2_vint | vdp_mode2_240_lines, 224, 262, 488, 228},
        {2, vdp_mode2_vint, 224, 312, 487, 227},
        {3, vdp_mode2_vint | vdp_mode2_240_lines, 240, 312, 487, 227},
    };
    for (const auto& c : cases) {
        const Override country(system_country, c.country);
        test::start_genesis(test::fixture("interrupts.bin"));
        vdp_set_register(vdp_reg_mode2, c.mode2);
        // The second frame must give the same numbers, so both cycle counts start again with each
        // frame.
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_THAT(writes_of_a_frame(), ElementsAre(vint_in(c.visible_lines, c.m68k_cycles)));
            EXPECT_EQ(m68k_main_read_cycle_count(), c.total_lines * c.m68k_cycles);
            EXPECT_EQ(z80_context.odometer, c.total_lines * c.z80_cycles);
        }
    }
}

TEST(Frame, HorizontalInterruptsComeByTheCounterAndEndWithThePicture) {
    test::start_genesis(test::fixture("interrupts.bin"));
    vdp_set_register(vdp_reg_mode1, vdp_mode1_hint);
    vdp_set_register(vdp_reg_hint_period, 99);
    EXPECT_THAT(writes_of_a_frame(), ElementsAre(hint_in(99), hint_in(199)));
    EXPECT_THAT(writes_of_a_frame(), ElementsAre(hint_in(99), hint_in(199)));

    // The last one comes at the very start of the first blank line.
    vdp_set_register(vdp_reg_hint_period, 0);
    const std::vector<Write> writes = writes_of_a_frame();
    // 224 visible lines and the first blank one. hint_in() does not fit the last, which comes at
    // 109356 instead of 109440.
    ASSERT_EQ(writes.size(), 225U);
    EXPECT_EQ(writes[223], hint_in(223));
    EXPECT_EQ(writes[224], (Write{0xB00004, 224, 224 * 488 + interrupt_cycles}));
}

TEST(Frame, Z80IsInterruptedInTheFirstBlankLine) {
    test::start_genesis(test::idle_rom());
    // The Z80 halts until the interrupt sends it to 0x38, where the store goes through its window
    // onto the 68000's bus and so reaches the hook. Taking an interrupt disables further ones and
    // the handler halts too, so just one write can come.
    std::ranges::copy(Bytes{0xED, 0x56, 0xFB, 0x76}, &z80_ram[0]);    // im 1; ei; halt
    std::ranges::copy(Bytes{0x32, 0x00, 0x80, 0x76}, &z80_ram[0x38]); // ld (0x8000),a; halt
    z80_context.sp = 0x1000;
    system_z80_request_bus(false);

    const std::vector<Write> writes = writes_of_a_frame();
    ASSERT_EQ(writes.size(), 1U);
    EXPECT_EQ(writes[0].line, 224);
}

TEST(Frame, ALongDmaStallsTheFollowingLines) {
    Bytes rom = test::idle_rom();
    store_be<u32>(&rom[0x200], 0x528060FC); // addq.l #1,d0 and round again: 18 cycles
    test::start_genesis(rom);
    vdp_state.dma_remaining = 100 * 83; // 100 lines, with the display off
    test::run_frames(1);
    // 162 lines are left to the program, and 162 * 488 / 18 = 4392 rounds.
    EXPECT_NEAR(m68k_main_context.data_regs[0], (262 - 100) * 488 / 18.0, 1);
}

TEST(Frame, OddFrameBitAlternatesOnlyWhenInterlaced) {
    test::start_genesis(test::idle_rom());
    test::run_frames(1);
    EXPECT_FALSE(vdp_state.status & vdp_status_odd_frame);
    vdp_set_register(vdp_reg_mode4, vdp_mode4_interlace);
    for (const bool odd : {true, false, true}) {
        test::run_frames(1);
        EXPECT_EQ((vdp_state.status & vdp_status_odd_frame) != 0, odd);
    }
}

std::string events;

template <char event>
void note() {
    // A hook called outside a frame leaves a '!', which fails the comparison.
    events += system_in_frame ? event : '!';
}

TEST(Frame, HooksHearOfWhatIsDrawnAndHeard) {
    test::start_genesis(test::idle_rom());
    const Override hooks(
        machine_hooks,
        {.frame_began = note<'B'>, .sound_completed = note<'S'>, .frame_drawn = note<'D'>});
    const auto events_of = [](Drawing drawing) {
        events.clear();
        test::run_frames(1, drawing);
        EXPECT_EQ(system_screen_stale, drawing == Drawing::undrawn);
        EXPECT_FALSE(system_in_frame);
        return events;
    };
    EXPECT_EQ(events_of(Drawing::drawn), "BSD");
    EXPECT_EQ(events_of(Drawing::undrawn), "BS");
    const Override discard(video_sound_discard, true);
    EXPECT_EQ(events_of(Drawing::drawn), "BD");
}

// Notes the blanking bits that the processors find in each part of a line.
struct BlankingRecorder : FrameSchedule {
    static void note_part() {
        constexpr u16 bits = vdp_status_hblank | vdp_status_vblank;
        // Moved down by two, the bits are an index: 0 for neither, 1 for horizontal, 2 for
        // vertical, 3 for both.
        events += " hvb"[(vdp_state.status & bits) >> 2];
    }
    void run_hblank(bool) { note_part(); }
    void run_to_vint() { note_part(); }
    void raise_vint() { events += vdp_state.status & vdp_status_vint ? '*' : '?'; }
    void run_line() { note_part(); }
};

TEST(Frame, AnAddOnsScheduleRunsWithinTheBlankingPeriods) {
    test::start_genesis(test::idle_rom());
    test::run_frames(1);
    events.clear();
    system_emulate_frame<BlankingRecorder>(true);

    std::string expected;
    for (int line = 0; line < 262; ++line)
        expected += line < 224 ? "h " : line == 224 ? "b*v" : "bv";
    EXPECT_EQ(events, expected);
}

} // namespace
} // namespace kesh
