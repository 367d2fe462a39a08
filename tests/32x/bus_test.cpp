/*
 * Checks the 32X memory map by reaching the same hardware from both sides: the bus_main calls act
 * as the 68000, and read and write as an SH-2, the master unless the slave is named. Most tests
 * write on one side and compare what the other sees, or look straight into the emulated registers
 * and buffers. Steps within a test build on each other, since registers, FIFO and buffers keep
 * their state, so their order can't be changed freely.
 */
#include "32x/bus_sh2.h"
#include "32x/idle_32x.h"
#include "cpu/m68k/m68k.h"
#include "machine/sram.h"

namespace kesh {
namespace {

using Bus32x = test::Idle32x;

TEST_F(Bus32x, Sh2AccessesCostTheirWaitCycles) {
    struct Case {
        u32 address;
        std::array<int, 3> reads; // of a byte, a word and a long
        std::array<int, 3> writes;
        Sh2Context* cpu = &sh2_master;
    };
    // Without this the SH-2s wouldn't reach the VDP's registers, palette and frame buffer, which
    // have rows in the table.
    give_vdp_to_sh2s();
    for (const Case& c : std::initializer_list<Case>{
             {0x00000000, {0, 0, 0}, {0, 0, 0}},
             {0x00004020, {10, 16, 32}, {10, 16, 32}},
             {0x20004020, {10, 14, 28}, {10, 14, 28}, &sh2_slave},
             {0x20004100, {3, 5, 10}, {3, 5, 10}},
             {0x20004200, {0, 0, 0}, {0, 0, 0}},
             {0x22000000, {6, 8, 8}, {0, 0, 0}},
             {0x04000000, {4, 5, 5}, {0, 0, 0}},
             {0x26000000, {0, 0, 0}, {0, 0, 0}},
         }) {
        // Waiting lowers `cycles`, so the negated value is the cost. Setting it to 0 lets the next
        // access be measured alone.
        const auto waited = [&] { return -std::exchange(c.cpu->cycles, 0); };
        const auto expect = [&]<typename T>(T, int size) {
            // Drops what was left from before the first access.
            waited();
            read<T>(c.address, *c.cpu);
            EXPECT_EQ(waited(), c.reads[size]) << std::hex << c.address << " read " << size;
            write<T>(c.address, 0, *c.cpu);
            EXPECT_EQ(waited(), c.writes[size]) << std::hex << c.address << " write " << size;
        };
        expect(u8{}, 0);
        expect(u16{}, 1);
        expect(u32{}, 2);
    }
}

TEST_F(Bus32x, Sh2MemoriesRepeatAndWrap) {
    // The long straddles the end of the 256 KB of SDRAM, so its low word 0x3344 lands at the start
    // again, which 0x06040000 mirrors.
    write<u32>(0x2603FFFE, 0x11223344, sh2_slave);
    EXPECT_EQ(read<u16>(0x06040000), 0x3344);
    // The cartridge repeats after 4 MB, so this is the "SEGA" at 0x100 of its header.
    EXPECT_EQ(read<u32>(0x02400100), 0x53454741U);
    // One byte from the end of the 4 MB, 00, and then three from the start, 00 FF FE.
    EXPECT_EQ(read<u32>(0x223FFFFF), 0x0000FFFEU);
    // The boot ROMs repeat too, the master's by 0x800 and the slave's by 0x400. Offset 4 holds the
    // initial stack pointer, different for each.
    EXPECT_EQ(read<u32>(0x00000804), 0x06040000U);
    EXPECT_EQ(read<u32>(0x00000404, sh2_slave), 0x0603F800U);

    // The cache's data array repeats after 4 KB and belongs to one processor: the slave still
    // reads 0.
    write<u32>(0xC0001000, 5);
    EXPECT_EQ(read<u32>(0xC0000000), 5U);
    EXPECT_EQ(read<u32>(0xC0000000, sh2_slave), 0U);
    // Bit 15 of this bus control register tells the slave from the master.
    EXPECT_EQ(read<u32>(0xFFFFFFE0, sh2_slave), 0x8000U);
}

TEST_F(Bus32x, TheMasterBootRomGetsTheCartridgesStartUpCode) {
    Bytes rom = test::idle_rom(0x800);
    // The two marks are the first and last byte of a 1 KB piece: 0x400 shows up at 0x36C, and
    // 0x7FF, which is 0x3FF further, at 0x76B.
    rom.at(0x400) = 0x12;
    rom.at(0x7FF) = 0x34;
    test::start_32x(rom);
    EXPECT_EQ(read<u8>(0x36C), 0x12);
    EXPECT_EQ(read<u8>(0x76B), 0x34);
}

TEST_F(Bus32x, EachSideHasItsOwnViewOfTheControlRegisters) {
    bus_main_write_byte(m68k_system + 1, 0x03);
    write<u16>(sh2_system, 0x8008, sh2_slave);
    // The mask bit 0x0008 is the slave's own and missing in the master's 0x8200, while 0x8000 and
    // 0x0200 are common to both. The 68000 sees its own two low bits, 0x03, instead.
    EXPECT_EQ(read<u16>(sh2_system, sh2_slave), 0x8208);
    EXPECT_EQ(read<u16>(sh2_system), 0x8200);
    EXPECT_EQ(bus_main_read_word(m68k_system), 0x8083);

    // The same offset is a different register on each side. The SH-2s' keeps the low byte, 0x34,
    // and the 68000's the low two bits of 0xFE, 2.
    write<u16>(sh2_system + 4, 0x1234);
    bus_main_write_word(m68k_system + 4, 0x00FE);
    EXPECT_EQ(read<u16>(sh2_system + 4), 0x34);
    EXPECT_EQ(bus_main_read_byte(m68k_system + 5), 2);

    for (u32 offset = 8; offset <= 0x10; offset += 2)
        bus_main_write_word(m68k_system + offset, 0xFFFF);
    // The SH-2s can only read these registers: the zeros change nothing. Of the ones from the
    // 68000, the source loses bit 0 and the length its two lowest bits.
    write<u32>(sh2_system + 8, 0);
    EXPECT_EQ(read<u32>(sh2_system + 8), 0xFFFFFEU);
    EXPECT_EQ(read<u32>(sh2_system + 0xC), 0xFFFFFFU);
    EXPECT_EQ(read<u16>(sh2_system + 0x10), 0xFFFC);
    EXPECT_EQ(read<u8>(sh2_system + 0x10), 0);

    // The communication words are shared by all three processors. The byte 0x55 replaces 0x22, and
    // offset 0x6C is 0x2C again, as the registers repeat after 0x40 bytes.
    write<u32>(sh2_system + 0x2C, 0x11223344);
    bus_main_write_byte(m68k_system + 0x2D, 0x55);
    EXPECT_EQ(bus_main_read_word(m68k_system + 0x2E), 0x3344);
    EXPECT_EQ(read<u16>(sh2_system + 0x6C, sh2_slave), 0x1155);

    bus_main_write_word(m68k_system + 0x30, 0xFFFF);
    bus_main_write_byte(m68k_system + 0x30, 0xFF);
    EXPECT_EQ(read<u16>(sh2_system + 0x30), 0x000F);
    bus_main_write_byte(m68k_system + 0x31, 0xFF);
    EXPECT_EQ(read<u16>(sh2_system + 0x30), 0x00FF);
}

TEST_F(Bus32x, ResResetsOnItsRisingEdgeAndCommandsNeedTheMask) {
    const auto resets = [](u8 control) {
        // A reset clears r[0], so a 1 that is still there shows that none took place.
        sh2_master.r[0] = sh2_slave.r[0] = 1;
        bus_main_write_byte(m68k_system + 1, control);
        return sh2_master.r[0] == 0 && sh2_slave.r[0] == 0;
    };
    EXPECT_TRUE(resets(2));
    // The bit was set already, so there is no edge; it has to go through 0 before it can reset
    // again.
    EXPECT_FALSE(resets(2));
    EXPECT_FALSE(resets(0));
    EXPECT_TRUE(resets(2));

    // Only the master lets command interrupts in. Bit 0 of the 68000's register calls the master
    // and bit 1 the slave, so a 2 leaves the master alone, and a 3 raises level 8 there but
    // nothing on the slave.
    write<u8>(sh2_system + 1, sys32x_int_command);
    bus_main_write_word(m68k_system + 2, 2);
    EXPECT_EQ(sh2_master.pending_level, 0);
    bus_main_write_word(m68k_system + 2, 3);
    EXPECT_EQ(sh2_master.pending_level, 8);
    EXPECT_EQ(sh2_slave.pending_level, 0);
}

TEST_F(Bus32x, TheFifoHoldsTwoBanksAndEndsWithItsLength) {
    const bool& requested = sh2_master.onchip.dma.channels[0].requested;
    const auto send = [](u16 first, u16 last) {
        for (u16 word = first; word <= last; ++word)
            bus_main_write_word(m68k_system + 0x12, word);
    };
    const auto receive = [](u16 first, u16 last) {
        for (u16 word = first; word <= last; ++word)
            EXPECT_EQ(read<u16>(sh2_system + 0x12), word);
    };
    // Sent before the transfer is switched on, and so lost: 90 to 93 never come out.
    send(90, 93);
    bus_main_write_word(m68k_system + 0x10, 12);
    bus_main_write_byte(m68k_system + 7, 4);
    // Three words don't fill a bank of four, so the FIFO still reports empty, 0x4000, and gives 0.
    send(1, 3);
    EXPECT_EQ(read<u16>(sh2_system + 6), 0x4004);
    receive(0, 0);

    // Word 4 completes the first bank and 5 to 8 fill the second. Word 9 finds no room and is
    // lost, and the 68000 sees the full bit, 0x80.
    send(4, 9);
    EXPECT_EQ(bus_main_read_word(m68k_system + 6), 0x84);
    // A peek takes nothing out: the read that follows still begins with 1.
    EXPECT_EQ(bus_sh2_peek_word(sh2_master, sh2_system + 0x12), 1);
    receive(1, 4);
    EXPECT_TRUE(requested);
    receive(5, 8);
    EXPECT_FALSE(requested);
    EXPECT_EQ(read<u16>(sh2_system + 6), 0x4004);

    // With the 8 words accepted before, these reach the length of 12, as the lost one isn't
    // counted. The transfer switches itself off, and the register reads 0 afterwards.
    send(10, 13);
    EXPECT_TRUE(requested);
    receive(10, 13);
    EXPECT_FALSE(requested);
    EXPECT_EQ(read<u16>(sh2_system + 6), 0);
}

TEST_F(Bus32x, OnlyTheOwnerReachesTheVdp) {
    for (const bool sh2_owns : {false, true}) {
        // The top bit of this byte hands the VDP to the SH-2s. In each round both sides write to
        // the same place, and only the owner's value stays; the other side reads 0.
        bus_main_write_byte(m68k_system, sh2_owns ? 0x80 : 0);
        for (const auto& [sh2_address, m68k_address] :
             {std::pair(sh2_vdp + 6, m68k_vdp + 6), std::pair(sh2_palette + 2, m68k_palette + 2),
              std::pair(0x24000010U, 0x840010U)}) {
            write<u16>(sh2_address, 0x1111);
            bus_main_write_word(m68k_address, 0x2222);
            EXPECT_EQ(read<u16>(sh2_address), sh2_owns ? 0x1111 : 0);
            EXPECT_EQ(bus_sh2_peek_word(sh2_slave, sh2_address), sh2_owns ? 0x1111 : 0);
            EXPECT_EQ(bus_main_read_word(m68k_address), sh2_owns ? 0 : 0x2222);
        }
    }
    // The last round left the SH-2s as owners. The long starts at the last palette entry, and its
    // low word wraps to entry 0.
    write<u32>(sh2_palette + 0x1FE, 0x12345678);
    // A byte write has no effect on the palette: entry 0 is still 0x5678 below.
    write<u8>(sh2_palette, 0xFF);
    EXPECT_EQ(vdp32x_palette[255], 0x1234);
    EXPECT_EQ(vdp32x_palette[0], 0x5678);
}

TEST_F(Bus32x, TheOverwriteImageSkipsZeroBytes) {
    bus_main_write_word(0x840000, 0x1122);
    bus_main_write_word(0x840002, 0x3344);
    // The image 0x20000 above the buffer stores 0xAA and skips the zero byte, so 0x1122 becomes
    // 0xAA22.
    bus_main_write_word(0x860000, 0xAA00);
    bus_main_write_byte(0x860001, 0);
    EXPECT_EQ(bus_main_read_word(0x860000), 0xAA22);

    give_vdp_to_sh2s();
    // Only the last byte isn't zero, so 0x3344 becomes 0x33BB and the other three bytes stay.
    write<u32>(0x24020000, 0x000000BB);
    write<u8>(0x24020002, 0);
    EXPECT_EQ(read<u32>(0x04000000), 0xAA2233BB);
    // The plain image does store a zero byte, and the overwrite image then reads it back from the
    // same memory.
    write<u8>(0x24000001, 0);
    EXPECT_EQ(read<u16>(0x04020000), 0xAA00);
}

TEST_F(Bus32x, AFillWrapsInItsBlockAndFenAlternates) {
    // A length of 3 fills four words. From 0x1FE they are 0x1FE, 0x1FF, 0x100 and 0x101, since
    // only the low eight bits of the address count up, and the register is left at 0x0102.
    bus_main_write_byte(m68k_vdp + 5, 3);
    bus_main_write_word(m68k_vdp + 6, 0x01FE);
    bus_main_write_word(m68k_vdp + 8, 0xBEEF);
    const Vdp32xFrameBuffer& buffer = vdp32x_frame_buffers[1];
    EXPECT_EQ(std::ranges::count(buffer, 0xBEEF), 4);
    EXPECT_EQ(buffer[0x1FE], 0xBEEF);
    EXPECT_EQ(buffer[0x101], 0xBEEF);
    EXPECT_EQ(bus_main_read_word(m68k_vdp + 6), 0x0102);

    give_vdp_to_sh2s();
    // FEN is bit 1 and turns over with each read of the low byte: first 2, later 0. Reading the
    // high byte alone or peeking leaves it as it is.
    EXPECT_EQ(read<u16>(sh2_vdp + 0xA), 0x2002);
    EXPECT_EQ(read<u8>(sh2_vdp + 0xA), 0x20);
    EXPECT_EQ(bus_sh2_peek_word(sh2_master, sh2_vdp + 0xA), 0x2002);
    EXPECT_EQ(read<u8>(sh2_vdp + 0xB), 0x00);
}

TEST_F(Bus32x, TheBuffersSwapOnlyWhileNothingIsShown) {
    bus_main_write_byte(m68k_vdp + 0xB, 1);
    EXPECT_EQ(vdp32x_regs.displayed_buffer(), 1U);
    // From here on a picture is shown, so the next swap has to wait for the vertical blanking.
    bus_main_write_word(m68k_vdp, 1);
    bus_main_write_byte(m68k_vdp + 0xB, 0);
    EXPECT_EQ(vdp32x_regs.displayed_buffer(), 1U);

    test::run_frames(1);
    EXPECT_EQ(vdp32x_regs.displayed_buffer(), 0U);
    bus_main_write_byte(m68k_vdp + 0xB, 1);
    EXPECT_EQ(vdp32x_regs.displayed_buffer(), 1U) << "a frame ends in vertical blanking";
}

TEST_F(Bus32x, TheCartridgeMovesWithAdenAndRv) {
    // At 0x1000 in each 512 KB: MOVEQ #page,D0 and a branch to itself.
    Bytes rom = test::idle_rom(0x400000);
    // Adding page << 16 puts the number into MOVEQ's operand, so page 5 begins with 0x7005.
    for (u32 page = 0; page < 8; ++page)
        store_be<u32>(&rom.at(page * 0x80000 + 0x1000), 0x700060FE + (page << 16));
    test::start_32x(rom);
    const auto page_read_at = [](u32 base) { return bus_main_read_word(base + 0x1000) - 0x7000; };
    const auto page_run_at = [](u32 base) {
        // A D0 of 99 after the frame means that no page's code ran at this address.
        m68k_main_context.data_regs[0] = 99;
        m68k_main_context.pc = base + 0x1000;
        test::run_frames(1, test::Drawing::undrawn);
        return m68k_main_context.data_regs[0];
    };
    // The identification spells "MARS".
    EXPECT_EQ(bus_main_read_word(0xA130EC) << 16 | bus_main_read_word(0xA130EE), 0x4D415253);
    EXPECT_EQ(bus_main_read_byte(0xA130ED), 'A');
    EXPECT_EQ(page_run_at(0x080000), 1U);
    EXPECT_EQ(page_run_at(0x880000), 99U);

    bus_main_write_byte(m68k_system + 1, 1);
    // With ADEN set, 0x880000 is fixed to the cartridge's first 512 KB, and 0x900000 is a window
    // of 1 MB. Bank 2 puts pages 4 and 5 there.
    bus_main_write_byte(m68k_system + 5, 2);
    EXPECT_EQ(bus_main_read_word(0x1006), 0x0200) << "the vectors repeat";
    EXPECT_EQ(page_run_at(0x000000), 99U);
    EXPECT_EQ(page_run_at(0x880000), 0U);
    EXPECT_EQ(page_run_at(0x980000), 5U);
    EXPECT_EQ(page_read_at(0x900000), 4);

    bus_main_write_byte(m68k_system + 7, 1);
    bus_main_write_byte(m68k_system + 5, 3);
    // RV brings the cartridge back to address 0, but the vectors stay in front: this is a byte of
    // 0x00880200.
    EXPECT_EQ(bus_main_read_byte(0x0005), 0x88);
    EXPECT_EQ(page_read_at(0x000000), 0);
    EXPECT_EQ(page_run_at(0x380000), 7U);
    EXPECT_EQ(page_read_at(0x900000), 4) << "the window stands still meanwhile";
    bus_main_write_byte(m68k_system + 7, 0);
    EXPECT_EQ(page_read_at(0x900000), 6);

    // Puts save RAM in place of the cartridge at 0x200000, which works with ADEN set too.
    bus_main_write_byte(0xA130F1, 1);
    bus_main_write_byte(0x200001, 0x5A);
    EXPECT_EQ(sram_buffer[1], 0x5A);
    EXPECT_EQ(bus_main_read_byte(0x200001), 0x5A);
}

} // namespace
} // namespace kesh
