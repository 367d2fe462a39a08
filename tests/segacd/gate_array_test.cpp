/*
 * Checks the gate array from both sides: one CPU's bus writes, and the test reads the result on
 * the other's bus, in the memories themselves or among the pending interrupts. The bus calls take
 * the place of 68000 instructions, so a register test needs no program. Within a test the steps
 * build on one another, since memory modes, masks and register values set earlier stay in force.
 */
#include <random>

#include "machine/system.h"
#include "segacd/idle_segacd.h"
#include "segacd/pcm.h"
#include "segacd/system_segacd.h"

namespace kesh {
namespace {

using GateArray = test::IdleSegaCd;

TEST_F(GateArray, WriteProtectionBindsTheSubCpuAndTheWindowLocksOutTheMainCpu) {
    bus_main_write_byte(main_registers + 2, 2); // the first 512 bytes
    // 0x01FF is the last protected byte and 0x0200 the first free one, so these writes test both
    // sides of the limit.
    bus_sub_write_word(0x0100, 0x1234);
    bus_sub_write_byte(0x01FF, 0x56);
    bus_sub_write_word(0x0200, 0xABCD);
    EXPECT_EQ(bus_sub_read_word(0x0100), 0);
    EXPECT_EQ(bus_sub_read_byte(0x01FF), 0);
    EXPECT_EQ(bus_sub_read_word(0x0200), 0xABCD);

    // In reset, or running with its bus requested, the sub CPU leaves the window to the main CPU.
    for (const u8 control : {0, 2, 3}) {
        bus_main_write_byte(main_registers + 1, control);
        bus_main_write_word(0x020100, 0x5678 + control);
        EXPECT_EQ(bus_main_read_word(0x020100), 0x5678 + control) << int{control};
        EXPECT_EQ(bus_sub_read_word(0x0100), 0x5678 + control) << int{control};
    }
    // The last pass of the loop left 0x5678 + 3 in RAM. With the sub CPU running, the main CPU's
    // write is dropped and its read gives 0, so that value must still be there.
    run_sub_cpu();
    bus_main_write_word(0x020100, 0x1111);
    EXPECT_EQ(bus_main_read_word(0x020100), 0);
    EXPECT_EQ(bus_sub_read_word(0x0100), 0x5678 + 3);

    // The window opens again only once the sub CPU is held. Bank 3 starts at 3 * 0x20000 =
    // 0x60000, so the sub CPU's 0x60002 shows at 0x020002.
    hold_sub_cpu();
    main_memory_mode(0xC0); // the last of the four banks
    bus_sub_write_word(0x60002, 0x4321);
    EXPECT_EQ(bus_main_read_word(0x020002), 0x4321);
    EXPECT_EQ(bus_main_read_byte(main_registers + 3) & 0xC0, 0xC0);
}

TEST_F(GateArray, EachSideWritesItsOwnHalfOfTheCommunicationRegisters) {
    // Each side writes a byte at the other's address here, and it lands in the writer's own half,
    // rotated by one bit. The sub CPU's 0x81 turns right into 0xC0, the main CPU's turns left into
    // 0x03, and together they read 0x03C0.
    bus_sub_write_byte(sub_registers + 0x0E, 0x81);
    bus_main_write_byte(main_registers + 0x0F, 0x81);
    EXPECT_EQ(bus_main_read_word(main_registers + 0x0E), 0x03C0);
    EXPECT_EQ(bus_sub_read_byte(sub_registers + 0x0F), 0xC0);

    // The words at 0x12 belong to the main CPU and those at 0x22 to the sub CPU, so each 0xFFFF
    // from the wrong side leaves no trace.
    bus_main_write_word(main_registers + 0x12, 0x1234);
    bus_sub_write_word(sub_registers + 0x12, 0xFFFF);
    bus_sub_write_byte(sub_registers + 0x23, 0x56);
    bus_main_write_word(main_registers + 0x22, 0xFFFF);
    EXPECT_EQ(bus_sub_read_word(sub_registers + 0x12), 0x1234);
    EXPECT_EQ(bus_main_read_word(main_registers + 0x22), 0x0056);
    EXPECT_EQ(bus_main_read_byte(main_registers + 0x23), 0x56);
}

TEST_F(GateArray, WordRamSplitsIntoBanksThatTheCpusSwap) {
    // Address 0x200004 is word 2 of the joined RAM, an even one, and so becomes word 1 of bank 0,
    // at 0x200002 after the split.
    bus_main_write_word(0x200004, 0x1234);
    sub_memory_mode(0x04); // 1M, RET 0: the main CPU has bank 0
    EXPECT_EQ(bus_main_read_word(0x200002), 0x1234);
    EXPECT_EQ(sub_memory_status(), 0x04);
    // Instructions are fetched through these regions and not through the bus calls, so they must
    // follow the banks too.
    EXPECT_EQ(m68k_main_fetch_regions[2].low, 0x200000U);
    EXPECT_EQ(m68k_main_fetch_regions[2].memory.data(), segacd_word_bank(false).data());
    EXPECT_EQ(m68k_sub_fetch_regions[1].low, 0x0C0000U);
    EXPECT_EQ(m68k_sub_fetch_regions[1].memory.data(), segacd_word_bank(true).data());

    bus_main_write_word(0x200010, 0xAAAA);
    bus_sub_write_word(0x0C0010, 0xBBBB);
    main_memory_mode(0x00); // asks for a swap
    // Bit 1 shows the request beside the mode bit 0x04. It goes away when the sub CPU carries out
    // the swap by writing RET 1.
    EXPECT_EQ(sub_memory_status(), 0x06);
    sub_memory_mode(0x05);
    EXPECT_EQ(sub_memory_status(), 0x05);
    EXPECT_EQ(bus_main_read_word(0x200010), 0xBBBB);
    EXPECT_EQ(bus_sub_read_word(0x0C0010), 0xAAAA);
    EXPECT_EQ(bus_sub_read_word(0x080000), 0); // the dots of what has moved away

    // Joined again, bank 0 holds the even words and bank 1 the odd ones.
    sub_memory_mode(0x01);
    // Word n of a bank lies at byte 4 * n of the joined RAM, plus 2 for bank 1. The words at
    // offset 0x10 are word 8, which gives 0x20 and 0x22.
    EXPECT_EQ(bus_main_read_word(0x200004), 0x1234);
    EXPECT_EQ(bus_main_read_word(0x200020), 0xAAAA);
    EXPECT_EQ(bus_sub_read_word(0x080022), 0xBBBB);

    // The main CPU gives it to the sub CPU, which returns it; either shows one line later.
    main_memory_mode(0x02);
    EXPECT_EQ(sub_memory_status(), 0x02);
    sub_memory_mode(0x01);
    EXPECT_EQ(sub_memory_status(), 0x01);
}

TEST_F(GateArray, SubCpuDrawsDotsUnderThePriorityMode) {
    // Mode 0x08 writes only over a stored 0, and mode 0x10 only a dot that isn't 0. With both bits
    // set the CPU's 0 leaves the 3 alone, whereas the graphics co-processor in gfx_test.cpp writes
    // its 0 there.
    struct Case {
        u8 priority;
        u8 stored;
        u8 written;
        u8 expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {0x00, 3, 5, 5},
             {0x00, 3, 0, 0},
             {0x08, 3, 5, 3},
             {0x08, 0, 5, 5},
             {0x10, 3, 0, 3},
             {0x10, 3, 5, 5},
             {0x18, 3, 0, 3},
         }) {
        // The priority bits are off while the old dots go in, or the rule under test would already
        // filter them.
        sub_memory_mode(0x04);
        // Only the low four bits make a dot, so 0xF7 is stored as 7. The dots at 0x080000 and
        // 0x080001 share the bank's first byte, seen at 0x0C0000.
        bus_sub_write_byte(0x080000, 0xF7);
        bus_sub_write_byte(0x080001, c.stored);
        sub_memory_mode(0x04 | c.priority);
        bus_sub_write_byte(0x080001, c.written);
        EXPECT_EQ(bus_sub_read_byte(0x080001), c.expected) << int{c.priority} << int{c.stored};
        EXPECT_EQ(bus_sub_read_word(0x080000), 0x0700 | c.expected);
        EXPECT_EQ(bus_sub_read_byte(0x0C0000), 0x70 | c.expected);
    }

    // A word is a pair of dots: with underwrite both must be free, with overwrite both drawn.
    sub_memory_mode(0x04);
    bus_sub_write_word(0x080002, 0x0000);
    sub_memory_mode(0x0C);
    bus_sub_write_word(0x080002, 0x0102);
    EXPECT_EQ(bus_sub_read_byte(0x0C0001), 0x12);
    bus_sub_write_word(0x080002, 0x0304);
    EXPECT_EQ(bus_sub_read_byte(0x0C0001), 0x12);
    sub_memory_mode(0x14);
    // One of the two dots is 0, so the other, 5, isn't written either.
    bus_sub_write_word(0x080002, 0x0500);
    EXPECT_EQ(bus_sub_read_byte(0x0C0001), 0x12);
    bus_sub_write_word(0x080002, 0x0506);
    EXPECT_EQ(bus_sub_read_byte(0x0C0001), 0x56);
}

TEST_F(GateArray, CellImageViewShowsTheBankByColumnsOfCells) {
    sub_memory_mode(0x04);
    // The first row has k = 2 and 64 rows to a column, so it shows bank word 2 * 64 * 1 = 128,
    // byte 0x100. The last row is word 0xFFFF in both the view and the bank.
    struct Case {
        u32 view;
        u32 bank;
    };
    // In each zone w = base + row * length + k shows bank word base + 2 * rows * (k / 2) +
    // 2 * row + k % 2.
    for (const Case& c : std::initializer_list<Case>{
             {0x220004, 0x000100},                            // zone 0, row 0, k 2
             {0x220000 + 2 * (512 + 1), 2 * 3},               // zone 0, row 1, k 1
             {0x220000 + 2 * (0x8000 + 256 + 3), 2 * 0x8083}, // zone 1, row 1, k 3
             {0x220000 + 2 * (0xF000 + 31 * 128 + 127), 2 * (0xF000 + 64 * 63 + 62 + 1)},
         }) {
        // Each word holds the low half of its own view address, so a read from the wrong place
        // gives a different value.
        bus_main_write_word(0x200000 + c.bank, static_cast<u16>(c.view));
        EXPECT_EQ(bus_main_read_word(c.view), static_cast<u16>(c.view)) << std::hex << c.view;
        EXPECT_EQ(bus_main_read_byte(c.view + 1), static_cast<u8>(c.view)) << std::hex << c.view;
    }

    std::array<u16, 2> words{};
    EXPECT_TRUE(bus_segacd_dma_read(0x220006, words)); // from one word before: window word 2
    EXPECT_EQ(words[0], 0x0004);
}

TEST_F(GateArray, VdpDmaReadsWordRamFromOneWordBefore) {
    bus_main_write_word(0x200000, 0x1111);
    bus_main_write_word(0x200002, 0x2222);
    bus_main_write_word(0x020000, 0x3333);
    std::array<u16, 2> words{};
    ASSERT_TRUE(bus_segacd_dma_read(0x200002, words));
    EXPECT_EQ(words, (std::array<u16, 2>{0x1111, 0x2222}));
    // The program RAM window has no such shift: the first word comes from 0x020000 itself.
    ASSERT_TRUE(bus_segacd_dma_read(0x020000, words));
    EXPECT_EQ(words[0], 0x3333);

    main_memory_mode(0x02); // given to the sub CPU
    EXPECT_FALSE(bus_segacd_dma_read(0x200002, words));
}

TEST_F(GateArray, TimerInterruptsEveryFewLinesWhileItsLevelIsEnabled) {
    bus_sub_write_byte(sub_registers + 0x33, 0x08);
    bus_sub_write_byte(sub_registers + 0x31, 0);
    for (int line = 0; line < 100; ++line)
        segacd_tick();
    EXPECT_FALSE(sub_interrupt_pending(SubInterrupt::timer));

    // Each line takes 135708 / 65536 = 2.07 counts.
    bus_sub_write_byte(sub_registers + 0x31, 10);
    // Ten counts last 10 / 2.07 = 4.83 lines, hence gaps of 4 or 5, and the 207 counts of 100
    // lines hold 20 whole periods.
    std::vector<int> lines;
    for (int line = 1; line <= 100; ++line) {
        segacd_tick();
        if (sub_interrupt_pending(SubInterrupt::timer))
            lines.push_back(line);
        // Without this a pending interrupt would be counted again on each later line.
        forget_sub_interrupts();
    }
    ASSERT_EQ(lines.size(), 20U);
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i] - lines[i - 1] == 4 || lines[i] - lines[i - 1] == 5) << lines[i];

    bus_sub_write_byte(sub_registers + 0x33, 0x00);
    for (int line = 0; line < 10; ++line)
        segacd_tick();
    EXPECT_FALSE(sub_interrupt_pending(SubInterrupt::timer));
}

TEST_F(GateArray, DriveReportFollowsTheHostClockAndTheMask) {
    bus_sub_write_byte(sub_registers + 0x37, 0x04);
    EXPECT_FALSE(sub_interrupt_pending(SubInterrupt::drive));
    EXPECT_EQ(bus_sub_read_byte(sub_registers + 0x37) & 4, 4);

    // Enabling the level while the host clock is already on raises the interrupt at once. Writing
    // the same mask again, below, must not raise a second one.
    bus_sub_write_byte(sub_registers + 0x33, 0x10);
    EXPECT_TRUE(sub_interrupt_pending(SubInterrupt::drive));
    forget_sub_interrupts();
    bus_sub_write_byte(sub_registers + 0x33, 0x10);
    EXPECT_FALSE(sub_interrupt_pending(SubInterrupt::drive));
}

TEST_F(GateArray, MainCpuRequestsLevelTwoAndReleasesTheSubCpuToItsVectors) {
    bus_main_write_byte(main_registers, 0x01);
    EXPECT_FALSE(sub_interrupt_pending(SubInterrupt::main_cpu));
    bus_sub_write_byte(sub_registers + 0x33, 0x04);
    // Bit 7 shows that level 2 is enabled. Bit 0 is clear, as the request made while it was masked
    // wasn't kept.
    EXPECT_EQ(bus_main_read_byte(main_registers), 0x80);
    bus_main_write_byte(main_registers, 0x01);
    EXPECT_TRUE(sub_interrupt_pending(SubInterrupt::main_cpu));

    // The 68000 loads its stack pointer and then its program counter from the first eight bytes of
    // program RAM as it leaves reset, so 0x00080000 and 0x00000400 must be there before
    // run_sub_cpu.
    bus_main_write_word(0x020000, 0x0008);
    bus_main_write_word(0x020002, 0x0000);
    bus_main_write_word(0x020004, 0x0000);
    bus_main_write_word(0x020006, 0x0400);
    run_sub_cpu();
    EXPECT_EQ(m68k_sub_context.pc, 0x0400U);
    EXPECT_EQ(m68k_sub_context.addr_regs[7], 0x080000U);
    EXPECT_EQ(bus_main_read_byte(main_registers + 1), 1);
}

TEST_F(GateArray, BackupRamIsOneByteToEachPairOfAddresses) {
    bus_sub_write_byte(0xFE0001, 0x12);
    // Of a word only the low byte is kept, at index 0x1FFE / 2 = 0xFFF, and a word read gives the
    // same byte twice.
    bus_sub_write_word(0xFE1FFE, 0x3456);
    EXPECT_EQ(bus_sub_read_word(0xFE0000), 0x1212);
    EXPECT_EQ(bus_sub_read_byte(0xFE4001), 0x12);
    EXPECT_EQ(segacd_backup_ram[0], 0x12);
    EXPECT_EQ(segacd_backup_ram[0xFFF], 0x56);
}

TEST_F(GateArray, RamCartridgeTakesWritesOnlyWhenPluggedAndEnabled) {
    struct Case {
        int size;
        u8 enable;
        u8 read_back;
    };
    for (const Case& c : std::initializer_list<Case>{
             {segacd_no_ram_cart, 1, 0},
             {0, 0, 0x11},
             {0, 2, 0x11},
             {0, 1, 0x5A},
             {3, 1, 0x5A},
         }) {
        test::Override size(segacd_ram_cart_size, c.size);
        // The old 0x11 tells a refused write from one that took 0x5A. Address 0x600021 is byte
        // 0x21 / 2 = 0x10 of the cartridge.
        segacd_bram_cart[0x10] = 0x11;
        bus_main_write_byte(0x7FFFFF, c.enable);
        bus_main_write_word(0x600020, 0x005A);
        EXPECT_EQ(bus_main_read_byte(0x600021), c.read_back) << c.size << int{c.enable};
        EXPECT_EQ(bus_main_read_word(0x7FFFFE), c.enable);
        EXPECT_EQ(bus_main_read_byte(0x400001), c.size < 0 ? 0 : c.size);
    }
}

TEST_F(GateArray, AStartForgetsThePreviousGame) {
    main_memory_mode(0x02);
    sub_memory_mode(0x04);
    // Register 7 selects channel 3 with its low bits, so the envelope written next goes to that
    // channel, which is checked after the start.
    pcm_write_register(7, 0xC3);
    pcm_write_register(0, 0x80);
    test::start_segacd(Bytes(0x20000));
    EXPECT_EQ(segacd_memory_status, (std::array<u8, 4>{0x01, 0x02, 0x04, 0x05}));
    EXPECT_EQ(pcm_chip.channel_select, 0U);
    EXPECT_EQ(pcm_chip.channels[3].envelope, 0);
    EXPECT_EQ(bus_sub_read_byte(sub_registers + 3), 0x01);
}

TEST_F(GateArray, AResetEndsATransferUnderWay) {
    bus_sub_write_byte(sub_registers + 4, 3); // to the sub 68000
    bus_sub_write_byte(sub_registers + 5, 1);
    // The chip moves on to its next register after each write, from 1 to 6. The count 0x07FF
    // stands for 2048 bytes, and the last write starts the transfer.
    for (const u8 value : {0x02, 0xFF, 0x07, 0x00, 0x00, 0x00}) // IFCTRL, DBC, DAC, DTTRG
        bus_sub_write_byte(sub_registers + 7, value);
    ASSERT_EQ(bus_sub_read_byte(sub_registers + 4) & 0x80, 0); // EDT clear: under way

    system_reset_segacd(Bytes(0x20000));
    // The destination is chosen again so that a transfer which outlived the reset would show
    // itself, by data at offset 8 or by flags at offset 4.
    bus_sub_write_byte(sub_registers + 4, 3);
    EXPECT_EQ(bus_sub_read_word(sub_registers + 8), 0);
    EXPECT_EQ(bus_sub_read_word(sub_registers + 4), 0x0300); // the read neither ended anything
    test::run_frames(1);
    EXPECT_EQ(bus_sub_read_word(sub_registers + 4), 0x0300); // nor does a line flag data ready
}

// Whatever the sub 68000 runs into, every access stays inside the machine's memories.
TEST_F(GateArray, RandomSubCpuCodeRunsSafely) {
    // The fixed seed gives the same code on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (u32 address = 0; address < 0x80000; address += 2)
        bus_main_write_word(0x020000 + address % 0x20000, static_cast<u16>(random()));
    for (u32 bank = 0; bank < 4; ++bank) {
        main_memory_mode(static_cast<u8>(bank << 6));
        for (u32 address = 0; address < 0x20000; address += 2)
            bus_main_write_word(0x020000 + address, static_cast<u16>(random()));
    }
    bus_main_write_word(0x020000, 0x0007);
    bus_main_write_word(0x020002, 0xFF00); // the stack in program RAM
    bus_main_write_word(0x020004, 0x0000);
    bus_main_write_word(0x020006, 0x0400);
    run_sub_cpu();
    test::run_frames(60);
    // Getting through the sixty frames is the real check. The 1 shows that the sub CPU is still
    // out of reset and has its bus.
    EXPECT_EQ(segacd_sub_bus_state, 1U);
}

} // namespace
} // namespace kesh
