/*
 * Exercises the peripherals inside the SH-2 by loads and stores at their register addresses, as a
 * program would reach them. The tests set registers up, let cycles pass or raise a line from
 * outside, then read back registers, memory and the CPU's interrupt state. Order matters: the last
 * write of a group starts a division or a transfer, and levels and vectors must be in place before
 * the event that uses them.
 */
#include "cpu/sh2/flat_sh2.h"

namespace kesh {
namespace {

constexpr u32 tier = 0xFFFFFE10, ftcsr = 0xFFFFFE11, frc = 0xFFFFFE12, ocr = 0xFFFFFE14;
constexpr u32 timer_control = 0xFFFFFE16, tocr = 0xFFFFFE17, icr = 0xFFFFFE18;
constexpr u32 iprb = 0xFFFFFE60, vcrc = 0xFFFFFE66, vcrd = 0xFFFFFE68;
constexpr u32 wtcsr = 0xFFFFFE80, wtcnt = 0xFFFFFE81, rstcsr = 0xFFFFFE82;
constexpr u32 ipra = 0xFFFFFEE2, vcrwdt = 0xFFFFFEE4;
constexpr u32 dvsr = 0xFFFFFF00, dvdnt = 0xFFFFFF04, dvcr = 0xFFFFFF08;
constexpr u32 dvdnth = 0xFFFFFF10, dvdntl = 0xFFFFFF14;
constexpr u32 sar = 0xFFFFFF80, dar = 0xFFFFFF84, tcr = 0xFFFFFF88, chcr = 0xFFFFFF8C;
// second_channel is an offset, not an address: added to SAR, DAR, TCR or CHCR it gives channel 1's
// register, so 0xFFFFFF80 becomes 0xFFFFFF90.
constexpr u32 second_channel = 0x10, vcrdma1 = 0xFFFFFFA8, dmaor = 0xFFFFFFB0;
constexpr u32 bcr1 = 0xFFFFFFE0;

class Sh2OnChipModules : public test::FlatSh2 {
protected:
    Sh2OnChipModules() { poke<u16>(start, 0x001B); } // SLEEP

    void start_dma(u32 channel, u32 from, u32 to, u32 count, u32 control) {
        poke<u32>(sar + channel, from);
        poke<u32>(dar + channel, to);
        poke<u32>(tcr + channel, count);
        // CHCR goes last since it holds the enable bit: when DMAOR allows it, the transfer runs
        // within this write and must find its addresses and count ready.
        poke<u32>(chcr + channel, control);
    }

    void set_timer_word(u32 address, u16 value) {
        poke<u8>(address, value >> 8);
        poke<u8>(address + 1, value & 0xFF);
    }

    u32 timer_word(u32 address) { return peek<u8>(address) << 8 | peek<u8>(address + 1); }
};

TEST_F(Sh2OnChipModules, RegistersKeepWhatIsWrittenAndRepeatThroughTheArea) {
    poke<u32>(0xFFFFFE90, 0x12345678);
    EXPECT_EQ(peek<u8>(0xFFFFFE92), 0x56);
    // 0xFF000290 and 0xFFFFFE90 share their low ten bits, 0x290, and so the register; 0xFF000090
    // has bit 9 clear and reads 0xFF.
    EXPECT_EQ(peek<u16>(0xFF000290), 0x1234);
    EXPECT_EQ(peek<u32>(0xFF000090), 0xFFU);

    poke<u32>(0xFFFFFF40, 0x11223344);
    EXPECT_EQ(peek<u16>(0xFFFFFF42), 0x3344);
    set_timer_word(frc, 0x4321);
    sh2_reset(cpu, Sh2Reset::power_on);
    EXPECT_EQ(peek<u32>(0xFFFFFF40), 0U);
    EXPECT_EQ(timer_word(frc), 0x4321U);
    EXPECT_EQ(timer_word(ocr), 0xFFFFU);

    EXPECT_EQ(peek<u32>(bcr1), 0x03F0U);
    sh2_init(cpu, Sh2Role::slave);
    EXPECT_EQ(peek<u32>(bcr1), 0x83F0U);
    // 0xA55A in the upper half is the key that lets the write through. The low half asks for
    // zeros, yet bit 15, the slave mark, stays.
    poke<u32>(bcr1, 0xA55A0000);
    EXPECT_EQ(peek<u32>(bcr1), 0x8000U);
}

TEST_F(Sh2OnChipModules, Division) {
    // Wide cases divide 64 bits by 32, the others 32 by 32. Division by zero leaves the dividend
    // itself, so 0x500000006 gives 6 and 5. Other overflows saturate towards the quotient's sign
    // with a remainder of 0. The wide form also counts a quotient of exactly -0x80000000 as
    // overflow, as in -0x100000000 / 2, where the narrow form accepts it.
    struct Case {
        bool wide;
        s64 dividend;
        s32 divisor;
        u32 quotient;
        u32 remainder;
        bool overflow;
    };
    constexpr s64 lowest = std::numeric_limits<s64>::min();
    for (const Case& c : std::initializer_list<Case>{
             {false, -7, 2, 0xFFFFFFFD, 0xFFFFFFFF, false},
             {false, -7, 0, 0xFFFFFFF9, 0xFFFFFFFF, true},
             {false, 7, 0, 7, 0, true},
             {false, -0x80000000LL, -1, 0x7FFFFFFF, 0, true},
             {false, -0x80000000LL, 1, 0x80000000, 0, false},
             {true, 0x100000001, 4, 0x40000000, 1, false},
             {true, 0x100000000, 2, 0x7FFFFFFF, 0, true},
             {true, 0x100000000, -2, 0x80000000, 0, true},
             {true, -0x100000000, 3, 0xAAAAAAAB, 0xFFFFFFFF, false},
             {true, -0x100000000, 2, 0x80000000, 0, true},
             {true, 0x500000006, 0, 6, 5, true},
             {true, -0x80000000LL, -1, 0x7FFFFFFF, 0, true},
             {true, lowest, -1, 0x7FFFFFFF, 0, true},
             {true, lowest + 5, 7, 0x80000000, 0, true},
         }) {
        SCOPED_TRACE(std::to_string(c.dividend) + " / " + std::to_string(c.divisor));
        poke<u32>(dvcr, 0);
        poke<u32>(dvsr, c.divisor);
        poke<u32>(dvdnth, c.wide ? c.dividend >> 32 : 0x55);
        poke<u32>(c.wide ? dvdntl : dvdnt, c.dividend & 0xFFFFFFFF);
        EXPECT_EQ(peek<u32>(dvdnt), c.quotient);
        EXPECT_EQ(peek<u32>(dvdnth + 8), c.remainder);
        EXPECT_EQ(peek<u32>(dvcr), c.overflow);
    }
}

TEST_F(Sh2OnChipModules, DmaMovesEachSizeInEachDirection) {
    struct Case {
        u32 control;
        u32 count;
        // In bytes over the whole transfer. An address that counts down does so before each
        // access: 0x6601 reads its two words at offsets 0x3E and 0x3C, not 0x40 and 0x3E, hence
        // 0x3E3F3C3D.
        s32 source_moved;
        s32 destination_moved;
        u32 written; // the long at the lowest address written
    };
    constexpr u32 from = data + 0x40, to = data + 0x140;
    for (u32 i = 0; i < 0x80; ++i)
        poke<u8>(data + i, i);
    poke<u32>(dmaor, 1);
    for (const Case& c : std::initializer_list<Case>{
             {0x5201, 3, 3, 3, 0x40414200},
             {0x6601, 2, -4, 4, 0x3E3F3C3D},
             {0x5A01, 4, 16, 16, 0x40414243},
             {0x1A01, 4, 16, 0, 0x4C4D4E4F},
             {0xB601, 2, 0, -4, 0x40414041},
             {0x5E01, 2, 32, 32, 0x40414243},
         }) {
        SCOPED_TRACE(c.control);
        std::fill_n(&ram[to - 0x40], 0x80, 0);
        start_dma(0, from, to, c.count, c.control);
        EXPECT_EQ(peek<u32>(sar), from + c.source_moved);
        EXPECT_EQ(peek<u32>(dar), to + c.destination_moved);
        EXPECT_EQ(peek<u32>(to + std::min(c.destination_moved, 0)), c.written);
        EXPECT_EQ(peek<u32>(tcr), 0U);
        EXPECT_EQ(peek<u32>(chcr), c.control | 2);
    }
}

TEST_F(Sh2OnChipModules, DmaWaitsUntilItIsAllowedAndThenInterrupts) {
    poke<u16>(ipra, 0x0900);
    poke<u32>(vcrdma1, 77);
    // DMAOR is still 0, so the enabled channel waits for the store in the program below. It then
    // copies that program's first opcode, 0xE001, and its interrupt is taken before mov #1,r2 can
    // run.
    start_dma(second_channel, start, data, 1, 0x5605);
    EXPECT_EQ(peek<u16>(data), 0);

    sh2_set_sr(cpu, 0);
    cpu.r[1] = dmaor;
    place("mov #1,r0; mov.l r0,@r1; mov #1,r2");
    run(100);
    EXPECT_EQ(peek<u16>(data), 0xE001);
    EXPECT_EQ(cpu.pc, handler(77) + 2);
    EXPECT_EQ(cpu.r[2], 0U);
    EXPECT_EQ(cpu.interrupt_mask, 9);

    // Writing TE back as it was read keeps the channel from running again.
    start_dma(second_channel, start, data + 2, 1, 0x5607);
    EXPECT_EQ(peek<u16>(data + 2), 0);
}

TEST_F(Sh2OnChipModules, AnNmiGetsPastAnyMaskAndHaltsTheDma) {
    poke<u32>(dmaor, 1);
    sh2_nmi(cpu);
    run(100);
    EXPECT_EQ(cpu.pc, handler(11) + 2);
    EXPECT_EQ(peek<u32>(stack - 4), 0xF0U) << "the SR before it";
    EXPECT_EQ(cpu.interrupt_mask, 15);
    EXPECT_EQ(peek<u32>(dmaor), 3U);

    start_dma(0, start, data, 1, 0x5601);
    poke<u32>(dmaor, 3);
    EXPECT_EQ(peek<u16>(data), 0) << "NMIF is cleared only by a 0";
    poke<u32>(dmaor, 1);
    EXPECT_EQ(peek<u16>(data), 0x001B);
}

// Slow, and good for two reads at a time.
struct RequestingDevice : Sh2Unmapped {
    static inline u8 reads = 0;

    template <typename T>
    static T read(Sh2Context& cpu, u32) {
        cpu.cycles -= 100;
        if (++reads % 2 == 0)
            sh2_set_dreq0(cpu, false);
        return reads;
    }
};

TEST_F(Sh2OnChipModules, DmaByRequestRunsInBurstsAndTakesNoTime) {
    RequestingDevice::reads = 0;
    cpu.areas[1].device = &sh2_device<RequestingDevice>;
    poke<u16>(ipra, 0x0900);
    // Four bytes from a fixed address, moved only while DREQ0 is up. The device lowers the line
    // after two reads, so two bytes arrive and TCR stays at 2 until the line is raised again.
    start_dma(0, 0x01000000, data, 4, 0x4005);
    sh2_set_dreq0(cpu, true);

    cpu.r[1] = dmaor;
    place("mov #1,r0; mov.l r0,@r1; nop");
    EXPECT_EQ(run(4), 4U);
    EXPECT_EQ(peek<u32>(data), 0x01020000U);
    EXPECT_EQ(peek<u32>(tcr), 2U);
    EXPECT_EQ(peek<u32>(chcr), 0x4005U);

    sh2_set_dreq0(cpu, true);
    EXPECT_EQ(peek<u32>(data), 0x01020304U);
    EXPECT_EQ(peek<u32>(chcr), 0x4007U);
    EXPECT_EQ(cpu.pending_level, 0);

    start_dma(second_channel, start, data, 1, 0x5401);
    EXPECT_EQ(peek<u16>(data), 0x0102);
    sh2_set_dreq1(cpu, true);
    EXPECT_EQ(peek<u16>(data), 0xE001) << "channel 1 has a line of its own";
}

TEST_F(Sh2OnChipModules, DmaIntoItsOwnRegistersEnds) {
    u32 address = data;
    // The four longs are settings for the channel itself. Copied over SAR to CHCR they set the
    // same transfer up again while it runs, and it must still end after one unit of 16 bytes.
    for (const u32 value : {data, sar, 1U, 0x5E01U})
        poke<u32>(std::exchange(address, address + 4), value);
    poke<u32>(dmaor, 1);
    start_dma(0, data, sar, 1, 0x5E01);
    EXPECT_EQ(peek<u32>(sar), data + 16);
    EXPECT_EQ(peek<u32>(chcr), 0x5E03U);
}

TEST_F(Sh2OnChipModules, WatchdogAsIntervalTimer) {
    poke<u8>(ipra + 1, 0x70);
    poke<u16>(vcrwdt, 0x5500);
    // 0xA5 in the high byte sends the low one to the control register; 0x5A at the same address
    // sends it to the count. With 0x20 a count takes 2 cycles, so 256 counts overflow at 512; with
    // 0x21 it takes 64.
    poke<u16>(wtcsr, 0xA520);
    run(511);
    EXPECT_EQ(peek<u8>(wtcnt), 255);
    EXPECT_EQ(cpu.pending_level, 0);
    run(1);
    EXPECT_EQ(peek<u8>(wtcsr), 0xA0);
    EXPECT_EQ(cpu.pending_level, 7);
    EXPECT_EQ(sh2_pending_vector(cpu), 0x55);

    poke<u16>(wtcsr, 0xA521);
    poke<u16>(wtcsr, 0x5A10);
    run(64 * 3);
    EXPECT_EQ(peek<u8>(wtcnt), 0x13);
}

TEST_F(Sh2OnChipModules, WatchdogResetsTheCpu) {
    poke<u16>(rstcsr, 0x5A60);
    poke<u16>(wtcsr, 0xA560);
    run(1024);
    EXPECT_EQ(cpu.pc, handler(2)) << "the manual reset's vector";
    EXPECT_EQ(peek<u8>(rstcsr + 1), 0x80);
    poke<u16>(rstcsr, 0xA500);
    EXPECT_EQ(peek<u8>(rstcsr + 1), 0);
}

TEST_F(Sh2OnChipModules, FreeRunningTimerMatchesAndOverflows) {
    poke<u16>(iprb, 0x0500);
    poke<u16>(vcrc, 0x0042);
    poke<u16>(vcrd, 0x4300);
    poke<u8>(timer_control, 1);
    // Both compare registers share this address and bit 4 of TOCR picks between them: 10 goes to
    // A, and 4, written later, to B.
    set_timer_word(ocr, 10);
    poke<u8>(tocr, 0x10);
    set_timer_word(ocr, 4);
    // A write can clear the flags in FTCSR but not set them, so 0xFF only turns on bit 0, which
    // restarts the count on a match with A. B's match at 4 raises 0x04 without an interrupt, as
    // TIER leaves it out; the tenth count matches A and reads as 0.
    poke<u8>(ftcsr, 0xFF);
    poke<u8>(tier, 0x0A);

    run(32 * 9);
    EXPECT_EQ(timer_word(frc), 9U);
    EXPECT_EQ(peek<u8>(ftcsr), 0x05);
    EXPECT_EQ(cpu.pending_level, 0);
    run(32);
    EXPECT_EQ(timer_word(frc), 0U);
    EXPECT_EQ(peek<u8>(ftcsr), 0x0D);
    EXPECT_EQ(cpu.requests[5], 0x42);

    poke<u8>(ftcsr, 0x04);
    set_timer_word(frc, 0xFFFF);
    run(32 * 2);
    EXPECT_EQ(timer_word(frc), 1U);
    EXPECT_EQ(peek<u8>(ftcsr), 0x06);
    EXPECT_EQ(cpu.requests[5], 0x43);
}

TEST_F(Sh2OnChipModules, AnInputCaptureKeepsTheCount) {
    poke<u16>(iprb, 0x0300);
    poke<u16>(vcrc, 0x4400);
    poke<u8>(tier, 0x80);
    set_timer_word(frc, 0x1234);
    sh2_frt_input_capture(cpu);
    set_timer_word(icr, 0);
    EXPECT_EQ(timer_word(icr), 0x1234U) << "a write reaches only the image";
    EXPECT_EQ(peek<u8>(ftcsr), 0x80);
    EXPECT_EQ(cpu.requests[3], 0x44);
}

} // namespace
} // namespace kesh
