/*
 * Checks how the Z80 shares the machine with the 68000, whose writes to 0xA11100 and 0xA11200
 * stop, release and reset it. Timing tests place the 68000 within a line by hand and read how far
 * a request or release has brought the Z80. Others let the Z80 run for a frame and look at what it
 * left in RAM and the chips.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "machine/bus_main.h"
#include "machine/bus_z80.h"
#include "machine/frame.h"
#include "machine/vdp/vdp.h"
#include "sound/psg.h"
#include "sound/ym2612.h"
#include "support/files.h"
#include "support/machine.h"

namespace kesh {
namespace {

constexpr u32 busreq = 0xA11100;
constexpr u32 reset = 0xA11200;

class Z80Bus : public testing::Test {
protected:
    Z80Bus() { test::start_genesis(test::idle_rom()); }

    // Puts the 68000 at a cycle of the first line.
    static void at_cycle(u32 cycle) {
        system_m68k_target = 488;
        system_z80_target = 228;
        m68k_main_context.cycle_count = cycle;
    }

    // The bank register takes one bit per write, lowest first, so nine writes fill bits 15 to 23.
    // Call it before run(), which releases the Z80 and so closes this area to the 68000.
    static void select_bank(u32 address) {
        for (int bit = 15; bit < 24; ++bit)
            bus_main_write_byte(0xA06000, address >> bit & 1);
    }

    static void run(ByteView program) {
        std::ranges::copy(program, z80_ram.begin());
        bus_main_write_byte(busreq, 0);
        test::run_frames(1);
    }
};

TEST_F(Z80Bus, Z80RunsFromTheReleaseToTheRequest) {
    at_cycle(38); // 450 cycles are left, which are 210 of the Z80's
    bus_main_write_word(busreq, 0x0001);
    // 450 * 228 / 488 is 210 rounded down, and 228 - 210 leaves 18 cycles that pass before the Z80
    // starts.
    EXPECT_EQ(z80_context.odometer, 18U);
    EXPECT_EQ(bus_main_read_byte(busreq), 0x81);

    at_cycle(338); // 150 and 70
    bus_main_write_word(busreq, 0x0100);
    EXPECT_EQ(z80_context.pc, (158 - 18) / 4) << "that many NOPs";

    at_cycle(338 + 16);
    EXPECT_EQ(bus_main_read_byte(busreq), 0x81);
    EXPECT_EQ(bus_main_read_byte(busreq + 1), 0);
    // The grant takes 17 of the 68000's cycles; until then the Z80 still reads as busy.
    at_cycle(338 + 17);
    EXPECT_EQ(bus_main_read_word(busreq), 0x80FF);
    EXPECT_EQ(bus_main_read_word(busreq), 0x8000);

    bus_main_write_byte(busreq, 1);
    EXPECT_EQ(bus_main_read_byte(busreq), 0x80) << "a Z80 that stands still is not busy";
}

TEST_F(Z80Bus, ARequestFromOutsideTheLineStaysWithinIt) {
    at_cycle(5000);
    bus_main_write_byte(busreq, 0);
    // Past the end of the line no time is left, so the Z80 stands at 228. Below, a target far
    // ahead is cut to one whole line, which puts it at 0.
    EXPECT_EQ(z80_context.odometer, 228U);
    bus_main_write_byte(busreq, 1);

    at_cycle(0);
    system_m68k_target = 100000;
    bus_main_write_byte(busreq, 0);
    EXPECT_EQ(z80_context.odometer, 0U);
}

TEST_F(Z80Bus, AreaIsOpenOnlyWhileTheZ80IsStoppedAndNotInReset) {
    bus_main_write_word(0xA0A004, 0x1234);
    EXPECT_EQ(z80_ram[4], 0x34);
    EXPECT_EQ(bus_main_read_word(0xA00004), 0x0034);
    EXPECT_EQ(bus_main_read_word(0xA07F04), 0x0202);

    for (const u32 line : {busreq, reset}) {
        bus_main_write_byte(line, 0);
        bus_main_write_byte(0xA00004, 0x56);
        EXPECT_EQ(bus_main_read_byte(0xA00004), 0);
        bus_main_write_byte(line, 1);
        EXPECT_EQ(bus_main_read_byte(0xA00004), 0x34);
    }
}

TEST_F(Z80Bus, ResetLineResetsAndHoldsTheZ80AndTheFmChip) {
    bus_main_write_byte(0xA04000, 0x2B);
    bus_main_write_byte(0xA04001, 0x80);
    run({});
    EXPECT_NE(z80_context.pc, 0);
    EXPECT_EQ(ym2612_chip.dac_enable, 0x80);

    bus_main_write_word(reset, 0x0001);
    test::run_frames(1);
    EXPECT_EQ(z80_context.pc, 0);
    EXPECT_EQ(z80_context.odometer, 262U * 228);
    EXPECT_EQ(ym2612_chip.dac_enable, 0);
}

TEST_F(Z80Bus, ProgramReachesEveryArea) {
    // Together these two words set up a VRAM write at address 0, where the program's word then
    // lands.
    bus_main_write_word(0xC00004, 0x4000);
    bus_main_write_word(0xC00004, 0x0000);
    run(test::fixture("z80_map.bin"));

    EXPECT_EQ(z80_ram[0x1FFF], 0x34);
    EXPECT_EQ(z80_ram[0], 0x12) << "a word wraps around the RAM";
    EXPECT_EQ(ym2612_chip.dac_data, (0xC0 - 128) << 7);
    EXPECT_EQ(psg_state.registers[1], 5);
    EXPECT_EQ(vdp_vram[0], 0xBEEF);
    EXPECT_EQ(z80_ram[0x1000], 0x02) << "the status's high byte";
    EXPECT_EQ(test::ram_word(0x8010), 0x5345) << "SE, from the header";
    EXPECT_EQ(z80_bank, 0xFF8000U);
}

TEST_F(Z80Bus, Z80CanResetItself) {
    select_bank(0xA10000);
    run(Bytes{0x01, 0x34, 0x12, // ld bc,0x1234
              0x32, 0x00, 0x92, // ld (0x9200),a
              0x32, 0x00, 0x00});
    // The window at 0x8000 shows 0xA10000, so the store to 0x9200 hits the reset line at 0xA11200.
    // It takes effect at once, before the last instruction can store over this first byte of the
    // program.
    EXPECT_EQ(z80_ram[0], 0x01);
    EXPECT_EQ(z80_context.pc, 0);
    EXPECT_EQ(z80_context.bc, 0);
    EXPECT_TRUE(system_z80_state & z80_state_in_reset);
}

TEST_F(Z80Bus, Z80CanRequestItsOwnBus) {
    select_bank(0xA10000);
    run(Bytes{0x3C,             // inc a
              0x32, 0x00, 0x91, // ld (0x9100),a
              0x18, 0xFE});     // spin
    // The spin also sits at 4, so it is the open area that shows the Z80 has stopped.
    EXPECT_EQ(z80_context.pc, 4);
    EXPECT_TRUE(system_z80_area_open());
}

} // namespace
} // namespace kesh
