/*
 * Tests how z80_exec divides time: where a slice stops, when interrupts are taken within it, and
 * what memory handlers may do while it runs. The odometer is the running clock and a slice's
 * target is a point on it, not a length. Z80Map adds handlers that log each access and then call a
 * hook, through which a test interrupts, delays or resets the CPU in mid-instruction. The last
 * test pins the layout of the stored state.
 */
#include <functional>
#include <random>

#include <gmock/gmock.h>

#include "cpu/z80/z80_fixture.h"

namespace kesh {
namespace {

using Z80Slices = Z80Test;

TEST_F(Z80Slices, RunWholeInstructionsUpToTheTarget) {
    start("DDFDDD213412");
    z80_set_odometer(z80, 100);
    // The target is already reached, so nothing runs. One cycle more is enough for a whole
    // instruction: two idle prefixes at 4 cycles each and ld ix,nn at 14 carry the odometer from
    // 100 to 122.
    EXPECT_EQ(z80_exec(z80, 100), -1);
    EXPECT_EQ(z80.pc, origin);
    EXPECT_EQ(z80_exec(z80, 101), 0);
    EXPECT_EQ(z80.ix, 0x1234);
    EXPECT_EQ(z80.odometer, 122);
    z80_exec(z80, 130);
    EXPECT_EQ(z80.odometer, 130);
}

TEST_F(Z80Slices, HaltWaitsForAnInterrupt) {
    start("FB76");
    set("im=01 sp=8002");
    for (const u32 target : {100, 200}) {
        z80_exec(z80, target);
        // A halted CPU lets time pass up to one cycle short of the target, and PC waits behind the
        // HALT, which is the address the interrupt pushes.
        EXPECT_EQ(z80.odometer, target - 1);
        EXPECT_EQ(z80.pc, origin + 2);
    }
    z80_interrupt(z80, 0xFF);
    step();
    EXPECT_EQ(z80.pc, 0x39);
    EXPECT_EQ(z80.status, 0);
    EXPECT_EQ(load_le<u16>(&memory[0x8000]), origin + 2);
}

TEST_F(Z80Slices, AnInterruptAtTheStartShortensTheSliceUncounted) {
    const struct {
        u8 mode, data;
        u16 entry;
        u32 cycles;
    } cases[] = {{0, 0xFF, 0x38, 13}, {0, 0xC7, 0, 13}, {1, 0xC7, 0x38, 13}, {2, 0xFF, 0x1234, 19}};
    for (const auto& test : cases) {
        for (const u32 nops : {1, 2}) {
            start("");
            set("iff1=04 iff2=04 i=90 90FF=3412 sp=8002");
            z80.im = test.mode;
            z80_interrupt(z80, test.data);
            // Pins the cost exactly. In mode 1, 13 + 3 + 1 leaves 4 cycles, enough for one NOP,
            // and 13 + 3 + 2 leaves 5, which starts a second. A cost one cycle off would break one
            // of the two. The odometer shows only the NOPs.
            z80_exec(z80, test.cycles + 3 + nops);
            EXPECT_EQ(z80.pc, test.entry + nops);
            EXPECT_EQ(z80.odometer, 4 * nops);
            EXPECT_EQ(z80.iff1 | z80.iff2 | z80.int_line, 0);
        }
    }
}

TEST_F(Z80Slices, ARequestWaitsForTheInstructionAfterEi) {
    start("00FB00");
    set("im=01 sp=8002");
    z80_interrupt(z80, 0xFF);
    step();
    z80_clear_odometer(z80);
    // EI and the NOP behind it run first, then the interrupt. Taken inside the slice its 13 cycles
    // do count; 21 have passed by then, and three more NOPs overrun 30 to 33.
    z80_exec(z80, 30);
    EXPECT_EQ(load_le<u16>(&memory[0x8000]), origin + 3);
    EXPECT_EQ(z80.odometer, 4 + 4 + 13 + 3 * 4);
    EXPECT_EQ(z80.pc, 0x38 + 3);
}

TEST_F(Z80Slices, CyclesParkedByEiAreLostToABlockInstruction) {
    start("FBEDB0");
    set("bc=0010 de=9000 hl=8000");
    z80_exec(z80, 200);
    EXPECT_EQ(z80.bc, 0x0F);
    // Only one of the sixteen turns runs, yet the odometer passes the target: 4 for EI, 21 for
    // that turn, and 199 in which nothing was executed.
    EXPECT_EQ(z80.odometer, 199 + 4 + 21);
}

TEST_F(Z80Slices, AStoredNmiIsTakenAndRetnReopensTheGate) {
    set("iff1=04 iff2=04 0066=00ED45");
    // Set directly, as a loaded state would have it. The first step enters at 0066 and counts only
    // the NOP there; the second runs RETN, which reopens iff2 from iff1.
    z80.int_line = z80_request_nmi;
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(z80.iff2, 0);
    step();
    EXPECT_EQ(z80.pc, origin);
    EXPECT_EQ(z80.iff2, z80_iff_on);
}

TEST_F(Z80Slices, RefreshFollowsTheOdometer) {
    start("0000ED5F");
    set("r=70");
    z80_set_odometer(z80, 100);
    z80_exec(z80, 117);
    EXPECT_EQ(z80.a, (0x70 + 108 / 4) & 0x7F);
}

// 8 KB of RAM, twice, and above it handlers that are listened to.
class Z80Map : public Z80Test {
protected:
    void start_mapped(std::string_view code) {
        start(code);
        z80_init(z80);
        // z80_init comes after start, so PC has to be set again.
        z80.pc = origin;
        const auto ram = std::span(memory).first(0x2000);
        z80_set_ram(z80, ram, 0x4000);
        z80_add_fetch(z80, 0x00, 0x1F, ram);
        z80_add_fetch(z80, 0x20, 0x3F, ram);
        z80_add_read_byte(z80, 0x40, 0xFF, [](u16 at) -> u8 { return access("read", at, 0x56); });
        z80_add_write_byte(z80, 0x40, 0xFF, [](u16 at, u8 value) { access("write", at, value); });
        z80_add_read_word(z80, 0x40, 0xFF, [](u16 at) { return access("read word", at, 0x1234); });
        z80_add_write_word(z80, 0x40, 0xFF,
                           [](u16 at, u16 value) { access("write word", at, value); });
        accesses.clear();
        // The handlers capture nothing, so log and hook are static and outlive a test. A hook from
        // an earlier test may refer to locals that are gone and must be replaced.
        on_access = [] {};
    }

    static u16 access(const char* kind, u16 address, u16 value) {
        accesses.push_back(text_format("%s %04X %X", kind, address, value));
        on_access();
        return value;
    }

    static inline std::vector<std::string> accesses;
    static inline std::function<void()> on_access;
};

TEST_F(Z80Map, HandlersSeeEachAccessOnceAndInOrder) {
    start_mapped("34E3C5");
    set("hl=4000 sp=80FF bc=9ABC");
    z80_exec(z80, 11 + 19 + 11);
    EXPECT_THAT(accesses,
                testing::ElementsAre("read 4000 56", "write 4000 57", "read word 80FF 1234",
                                     "write word 80FF 4000", "write word 80FD 9ABC"));
}

TEST_F(Z80Map, WordsAndInstructionsWrapWithinTheRam) {
    // The store at 3FFF puts 3E at 1FFF and wraps 56 round to 0000 instead of reaching the handler
    // at 4000. The jump to 1FFF then fetches 3E there and its operand from 2000, the second copy
    // of 0000: ld a,56.
    start_mapped("22FF3FC3FF1F");
    set("hl=563E");
    z80_exec(z80, 16 + 10 + 7);
    EXPECT_EQ(z80.a, 0x56);
    EXPECT_EQ(z80.pc, 0x2001);
    EXPECT_THAT(accesses, testing::IsEmpty());
}

TEST_F(Z80Map, BeyondTheRamThereAreOnlyNops) {
    start_mapped("");
    set("pc=4000 0000=76");
    z80_exec(z80, 4 * 0xC000 + 100);
    EXPECT_EQ(z80.pc, 1);
    EXPECT_THAT(accesses, testing::IsEmpty());
}

TEST_F(Z80Map, AHandlersRequestIsTakenAfterTheInstruction) {
    start_mapped("77");
    set("hl=4000 sp=1002 im=01 iff2=04");
    on_access = [&] { z80_interrupt(z80, 0xFF); };
    z80_exec(z80, 7 + 13 + 8);
    EXPECT_EQ(load_le<u16>(&memory[0x1000]), origin + 1);
    EXPECT_EQ(z80.pc, 0x3A);
    EXPECT_EQ(z80.odometer, 7 + 13 + 8);
}

TEST_F(Z80Map, AHandlersNmiIsTakenAfterTheInstructionInsteadOfARequest) {
    start_mapped("77");
    set("hl=4000 sp=1002 iff1=04");
    z80_interrupt(z80, 0xFF);
    on_access = [&] { z80_nmi(z80); };
    z80_exec(z80, 7 + 4);
    EXPECT_EQ(load_le<u16>(&memory[0x1000]), origin + 1);
    EXPECT_EQ(z80.pc, 0x67);
    EXPECT_EQ(z80.odometer, 7 + 4);
    EXPECT_EQ(z80.int_line, 0);
    EXPECT_EQ(z80.iff1, z80_iff_on);
}

TEST_F(Z80Map, AHandlerSeesTheSliceSoFarAndCanLengthenTheInstruction) {
    start_mapped("003A00400000");
    z80_set_odometer(z80, 1000);
    std::vector<int> seen;
    on_access = [&] {
        // The handler sees the time at which its instruction began, 1004, and no PC, only -1. The
        // 50 cycles it adds lengthen the load; added after the slice, as with the 9 below, they
        // move the odometer directly.
        seen = {static_cast<int>(z80_read_odometer(z80)), z80_get_pc(z80)};
        z80_add_cycles(z80, 50);
    };
    z80_exec(z80, 1000 + 4 + 13 + 50 + 4);
    EXPECT_THAT(seen, testing::ElementsAre(1000 + 4, -1));
    EXPECT_EQ(z80_get_pc(z80), origin + 5);
    EXPECT_EQ(z80_read_odometer(z80), 1000 + 4 + 13 + 50 + 4);
    z80_add_cycles(z80, 9);
    EXPECT_EQ(z80.odometer, 1000 + 4 + 13 + 50 + 4 + 9);

    // An interrupt taken as the slice begins pushes through a handler before anything has run.
    start_mapped("");
    set("sp=8002 im=01 iff2=04");
    z80_set_odometer(z80, 300);
    z80_interrupt(z80, 0xFF);
    on_access = [&] { seen = {static_cast<int>(z80_read_odometer(z80))}; };
    z80_exec(z80, 400);
    EXPECT_THAT(seen, testing::ElementsAre(300));
}

TEST_F(Z80Map, AHandlersResetEndsTheSliceAndOutlastsTheInstruction) {
    start_mapped("2A0040");
    z80_set_odometer(z80, 1000);
    on_access = [&] { z80_reset(z80); };
    z80_exec(z80, 2000);
    // HL does not keep the word that was read, since the reset wins, but the load's 16 cycles
    // still count and the rest of the slice is dropped.
    EXPECT_EQ(z80, (Z80Registers{.f = 0x40, .ix = 0xFFFF, .iy = 0xFFFF, .odometer = 1016}));
}

TEST_F(Z80Map, AHandlerCannotRunTheZ80Again) {
    start_mapped("");
    set("sp=8002 im=01 iff2=04");
    on_access = [&] {
        z80_exec(z80, 500);
        z80_set_pc(z80, 0x1234);
        EXPECT_EQ(z80_get_af(z80), -1);
    };
    z80_interrupt(z80, 0xFF);
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(z80.pc, 0x39);
    EXPECT_THAT(accesses, testing::ElementsAre("write word 8000 100"));
}

TEST_F(Z80Map, RandomCodeFromRandomStatesKeepsTime) {
    std::mt19937 random(1);
    for (int round = 0; round < 100; ++round) {
        start_mapped("");
        std::generate_n(memory.begin(), 0x2000, std::ref(random));
        // The random bytes that serve as code are also read as a stored register state, so the
        // core starts from values that no program would set up. The fixed seed makes a failure
        // repeatable.
        Z80Registers stored;
        Record record = Record::reader(memory);
        z80_describe(record, stored);
        z80_commit(z80, stored);
        z80_clear_odometer(z80);
        on_access = [&] {
            if (random() % 64 == 0)
                z80_reset(z80);
        };
        for (u32 target = 228; target < 228 * 50; target += 228) {
            z80_interrupt(z80, random());
            z80_exec(z80, target);
            ASSERT_LT(z80.odometer, target + 200);
            ASSERT_NE(z80_get_af(z80), -1);
        }
    }
}

using Z80State = Z80Test;

TEST_F(Z80State, IsStoredAtFixedOffsets) {
    set("af=01FF bc=0203 de=0405 hl=0607 ix=0809 iy=0A0B sp=0C0D af'=0E21 bc'=0F10 de'=1112 "
        "hl'=1314 iff1=04 r=15 i=16 im=02");
    z80_interrupt(z80, 0x17);
    z80.status = z80_status_halted;
    z80.odometer = 0x18;
    z80.cycles_requested = 0x19;
    z80.cycles_left = -1;
    z80.cycles_parked = 0x1A;
    z80.reserved1 = 0x1B;
    z80.reserved2 = 0x1C;
    std::array<u32, 25> words{};
    const std::span bytes(reinterpret_cast<u8*>(words.data()), sizeof words);
    Record writer = Record::writer(bytes);
    z80_describe(writer, z80);
    EXPECT_TRUE(writer.ok());
    EXPECT_THAT(words, testing::ElementsAreArray<u32>(
                           {0x2800D701, 0x0203,     0x0405, 0x0607, 0x0809, 0x0A0B, 0,
                            0x0C0D,     0x2000010E, 0x0F10, 0x1112, 0x1314, 0x04,   0x15,
                            0x04170216, 2,          0,      0,      0,      0x18,   0x19,
                            0xFFFFFFFF, 0x1A,       0x1B,   0x1C}));

    // Starts from a different PC, so that reading has to restore even the 0 that was stored.
    Z80Registers copy{.pc = origin};
    Record reader = Record::reader(bytes);
    z80_describe(reader, copy);
    EXPECT_EQ(copy, z80);
}

} // namespace
} // namespace kesh
