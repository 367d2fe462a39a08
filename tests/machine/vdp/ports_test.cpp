/*
 * Drives the control and data ports and checks what a program could read back: memory contents,
 * status, counters and interrupt levels. command() sends both control words, while set_registers()
 * sends single words that also discard the current access command, so the order of these calls
 * matters. Where the ports cannot show the result, vdp_state is inspected or set up directly.
 */
#include "cpu/m68k/m68k.h"
#include "machine/frame.h"
#include "vdp_fixture.h"

namespace kesh {
namespace {

using VdpPorts = test::VdpFixture;

TEST_F(VdpPorts, EachMemoryReadsBackWhatWasWrittenAndWraps) {
    const struct {
        int write, read;
        u16 last_word;
        const u16* memory;
    } cases[] = {
        {write_vram, read_vram, 0xFFFE, vdp_vram.data()},
        {write_cram, read_cram, 0x7E, vdp_cram.data()},
        {write_vsram | 0x10, read_vsram | 0x20, 0x7E, vdp_vsram.data()},
    };
    for (const auto& c : cases) {
        // The word goes to the last entry and the address wraps, so the byte, doubled to 0x4545,
        // lands in entry 0.
        command(c.write, c.last_word);
        vdp_write_data_word(0xF123);
        vdp_write_data_byte(0x45);
        EXPECT_EQ(c.memory[0], 0x4545);
        EXPECT_EQ(vdp_read_data(), 0) << "the port is open for writing only";
        command(c.read, c.last_word);
        // A write under a read command is dropped and leaves the next read at the last entry.
        vdp_write_data_word(0xDEAD);
        EXPECT_EQ(vdp_read_data(), 0xF123);
        EXPECT_EQ(vdp_read_data(), 0x4545);
    }
}

TEST_F(VdpPorts, AnOddVramAddressSwapsWritesButNotReads) {
    poke(0x101, {0x1234});
    // The write at 0x101 stored 0x34 at 0x100 and 0x12 at 0x101; the read ignores the odd bit and
    // returns them in memory order.
    command(read_vram, 0x101);
    EXPECT_EQ(vdp_read_data(), 0x3412);
}

TEST_F(VdpPorts, HalfACommandActsWithTheSecondWordBefore) {
    command(read_vram, 0xC000);
    // Only the first word is sent. It supplies write access and 0x10, and the upper address bits
    // still come from the command before, giving 0xC010.
    vdp_write_control(0x4010);
    vdp_read_status();
    EXPECT_TRUE(vdp_state.latch_pending);
    vdp_write_data_word(0xBEEF);
    EXPECT_EQ(vdp_vram[0xC010 / 2], 0xBEEF);

    // The data write ended the pending state, so this is a first word again. The next one, though
    // it looks like a register write, adds only its low bits to the address: 1 << 14 | 0x20.
    vdp_write_control(0x4020);
    vdp_write_control(0x8F01);
    EXPECT_EQ(vdp_state.registers[15], 2) << "a second word is never a register write";
    EXPECT_EQ(vdp_state.access_address, 0x4020);
}

TEST_F(VdpPorts, ARegisterWriteOpensVramForReadingAtZero) {
    poke(0, {0xCAFE});
    // The register number has five bits, so 0x20 | 10 reaches register 10. Register 7 keeps six
    // bits of its value.
    set_registers({{7, 0xFF}, {24, 0xFF}, {0x20 | 10, 0x33}});
    EXPECT_EQ(vdp_read_data(), 0xCAFE);
    EXPECT_EQ(vdp_state.registers[7], 0x3F);
    EXPECT_EQ(vdp_state.registers[10], 0x33);
}

TEST_F(VdpPorts, TablesAndWindowFollowAChangeOfWidth) {
    const auto layout = [] {
        return std::tuple(vdp_state.window_table, vdp_state.sprite_table, vdp_state.window_h_cells);
    };
    set_registers({{12, 0}, {3, 0xFF}, {5, 0xFF}, {17, 0x1F}});
    EXPECT_EQ(layout(), std::tuple(0xF800u, 0xFE00u, 32));
    // Only register 12 is written, yet the tables and the window edge must be worked out again
    // from the values already held. The edge asks for 62 cells and is cut to the width of the
    // screen.
    set_registers({{12, 0x80}});
    EXPECT_EQ(layout(), std::tuple(0xF000u, 0xFC00u, 40));
}

TEST_F(VdpPorts, ReadingTheStatusClearsEventsAndInvertsItsHighByte) {
    vdp_state.status |= 0xE8;
    // The first read clears 0x60 and flips the high byte from 0x02 to 0xFD for the next. Outside
    // blanking a read clears 0x80 as well, which is why the last value ends in 0x08.
    EXPECT_EQ(vdp_read_status(), 0x02E8);
    EXPECT_EQ(vdp_read_status(), 0xFD88) << "the V interrupt bit lasts through blanking";
    vdp_state.status &= ~vdp_status_vblank;
    set_registers({{1, 0}});
    EXPECT_EQ(vdp_read_status(), 0x0288) << "a display that is off reads as blanking";
    EXPECT_EQ(vdp_read_status(), 0xFD08);
}

TEST_F(VdpPorts, CountersFollowTheCycleAndJumpBackInBlanking) {
    const struct {
        int mode4;
        bool pal;
        int line, cycle, h, v;
    } cases[] = {
        {0x00, false, 5, 0, 0xE8, 5},         {0x80, false, 5, 0, 0xE4, 5},
        {0x00, false, 5, 447, 0x83, 5},       {0x00, false, 5, 448, 0x84, 6},
        {0x81, false, 5, 457, 0xA3, 5},       {0x81, false, 5, 458, 0xA4, 6},
        {0x81, false, 0xEA, 100, 0x0E, 0xEA}, {0x81, false, 0xEB, 100, 0x0E, 0xE5},
        {0x81, false, 261, 100, 0x0E, 0xFF},  {0x81, true, 0x102, 100, 0x0E, 0x02},
        {0x81, true, 0x103, 100, 0x0E, 0xCB}, {0x83, false, 0x85, 100, 0x0E, 0x0B},
    };
    for (const auto& c : cases) {
        set_registers({{12, c.mode4}});
        vdp_state.status = c.pal;
        vdp_state.current_line = c.line;
        // The target marks the end of the line, so that the counters see c.cycle as the position
        // within it. The V counter steps before the line ends: at cycle 448 in the narrow mode,
        // 458 in the wide one.
        system_m68k_target = (c.line + 1) * 488;
        m68k_main_reset_cycle_count();
        m68k_main_add_cycle_count(c.line * 488 + c.cycle);
        EXPECT_EQ(vdp_read_hcounter(), c.h) << "line " << c.line << ", cycle " << c.cycle;
        EXPECT_EQ(vdp_read_vcounter(), c.v) << "line " << c.line << ", cycle " << c.cycle;
    }
}

TEST_F(VdpPorts, InterruptsWaitForTheirEnableBitsAndTheVerticalOneGoesFirst) {
    const auto level = [] { return m68k_main_context.irq_state[0]; };
    vdp_state.pending_irq = vdp_irq_hint | vdp_irq_vint;
    set_registers({{0, vdp_mode1_hint}});
    EXPECT_EQ(level(), 4);
    set_registers({{1, vdp_mode2_vint}});
    EXPECT_EQ(level(), 6);
    // Acknowledging takes the vertical interrupt alone; the 4 returned is the horizontal one still
    // waiting.
    EXPECT_EQ(vdp_acknowledge_interrupt(), 4);
    set_registers({{0, 0}, {1, 0}});
    EXPECT_EQ(level(), 0);

    vdp_state.pending_irq |= vdp_irq_vint;
    EXPECT_EQ(vdp_acknowledge_interrupt(), 0);
    EXPECT_EQ(vdp_state.pending_irq, 0);
}

TEST_F(VdpPorts, WhatSurvivesAResetDoesNotSurvivePowerOn) {
    vdp_power_on();
    const VdpState fresh = vdp_state;
    fill_with_noise(1);
    const VdpVsram vsram = vdp_vsram;
    set_registers({{12, 0x81}, {21, 0x12}, {23, 0xC5}});

    vdp_reset();
    VdpState expected = fresh;
    // Register 23 survives the reset and the source is rebuilt from its low seven bits: 0xC5 gives
    // 0x45 << 16. Register 21 is cleared, so its 0x12 is gone.
    expected.registers[23] = 0xC5;
    expected.dma_source = 0x450000;
    EXPECT_EQ(vdp_state, expected);
    EXPECT_EQ(vdp_vsram[39], 0);
    EXPECT_EQ(vdp_vsram[40], vsram[40]);

    vdp_power_on();
    EXPECT_EQ(vdp_state, fresh);
    EXPECT_EQ(vdp_vsram, VdpVsram{});
    vdp_derive_layout(vdp_state);
    EXPECT_EQ(vdp_state, fresh) << "the initial layout is that of cleared registers";
}

} // namespace
} // namespace kesh
