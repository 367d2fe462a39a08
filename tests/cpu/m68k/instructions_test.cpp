// The opcode partition, and the instructions and operands that random vectors don't reach.
#include "cpu/m68k/m68k_test.h"

namespace kesh::test {
namespace {

using testing::ElementsAre;

using M68kInstructions = M68kBothTest;

TEST_P(M68kInstructions, EachLineRefusesItsShareOfOpcodes) {
    std::array<int, 16> refused{};
    int privileged = 0;
    for (u32 opcode = 0; opcode < 0x10000; ++opcode) {
        const u32 line = opcode >> 12;
        // SR 0 means user state, in which privileged opcodes trap. The exception then switches to
        // other_sp, which therefore needs a usable address.
        context = {};
        context.pc = start;
        context.other_sp = stack;
        a.fill(0x4000);
        load({static_cast<u16>(opcode), 0x0800, 0x0800, 0x0800, 0x0800});
        step();
        // A refused opcode shows by where the PC ends up: at the routine of vector 10 for line A,
        // 11 for line F and 4 for the rest. `at` would throw on a line past 15.
        refused.at(line) += context.pc == routine(line == 0xA ? 10 : line == 0xF ? 11 : 4) ? 1 : 0;
        privileged += context.pc == routine(8) ? 1 : 0;
        accesses.clear();
    }
    // Line 4 includes ILLEGAL itself and 0x4AFB.
    EXPECT_THAT(refused, ElementsAre(1107, 1046, 558, 558, 2137 + 2, 512, 0, 2048, 840, 328, 4096,
                                     328, 648, 328, 688, 4096));
    // Logic on SR, MOVE to SR, MOVE USP, and RESET, STOP and RTE.
    EXPECT_EQ(privileged, 3 + 53 + 16 + 3);
}

TEST_P(M68kInstructions, ResultsAtTheEdges) {
    // The division cases sit on both sides of overflow: 0x1FFFF / 2 is 0xFFFF with remainder 1,
    // which packs into 0x0001FFFF again, while 0x20000 / 2 needs 17 bits, so D0 stays and V is
    // set. Shift counts are taken modulo 64: lsl.l by 64 shifts nothing, clears C and keeps X.
    // Rotating a long through X by 33 is a full turn.
    const struct {
        const char* source;
        std::vector<u16> code;
        u32 d0, d1;
        u16 ccr;
        u32 new_d0;
        u16 new_ccr;
        u32 cycles;
    } cases[] = {
        {"move.b a1,d0", {0x1009}, 0x12345678, 0, 0x13, 0x123456AB, 0x18, 4},
        {"btst #9,#2", {0x083C, 9, 2}, 0, 0, 0x1F, 0, 0x1B, 12},
        {"andi #$E0,ccr", {0x023C, 0xE0}, 0, 0, 0x1F, 0, 0x00, 20},
        {"tas d0", {0x4AC0}, 0x12345600, 0, 0x1B, 0x12345680, 0x14, 4},
        {"trapv", {0x4E76}, 0, 0, 0x1D, 0, 0x1D, 4},
        {"dbf d0, expiring", {0x51C8, 0x10}, 0x10000, 0, 0, 0x1FFFF, 0, 14},
        {"beq.w, not taken", {0x6700, 0x10}, 0, 0, 0, 0, 0, 12},
        {"divs d1,d0", {0x81C1}, 0x80000000, 0xFFFF, 0x1D, 0x80000000, 0x12, 150},
        {"divs d1,d0", {0x81C1}, 0x00008000, 1, 0, 0x00008000, 0x02, 150},
        {"divs d1,d0", {0x81C1}, 0xFFFEFFFF, 2, 0, 0xFFFF8000, 0x08, 150},
        {"divs d1,d0", {0x81C1}, 0xFFFFFFFF, 2, 0, 0xFFFF0000, 0x04, 150},
        {"divu d1,d0", {0x80C1}, 0x0001FFFF, 2, 0, 0x0001FFFF, 0x08, 133},
        {"divu d1,d0", {0x80C1}, 0x00020000, 2, 0, 0x00020000, 0x02, 133},
        {"mulu d1,d0", {0xC0C1}, 0xFFFF, 0xFFFF, 0, 0xFFFE0001, 0x08, 70},
        {"muls d1,d0", {0xC1C1}, 0x8000, 0x8000, 0, 0x40000000, 0x00, 40},
        {"addx.l d1,d0", {0xD181}, 0xFFFFFFFF, 0, 0x14, 0, 0x15, 8},
        {"addx.l d1,d0", {0xD181}, 0xFFFFFFFF, 0, 0x10, 0, 0x11, 8},
        {"subx.l d1,d0", {0x9181}, 0, 0xFFFFFFFF, 0x14, 0, 0x15, 8},
        {"neg.w d0", {0x4440}, 0x8000, 0, 0, 0x8000, 0x1B, 4},
        {"abcd d1,d0", {0xC101}, 0x99, 0x01, 0x06, 0x00, 0x15, 6},
        {"sbcd d1,d0", {0x8101}, 0x10, 0x0B, 0x04, 0xFF, 0x19, 6},
        {"sbcd d1,d0", {0x8101}, 0x9A, 0x00, 0x00, 0x34, 0x11, 6},
        {"nbcd d0", {0x4800}, 0x00, 0, 0x07, 0x00, 0x04, 6},
        {"lsl.l d1,d0", {0xE3A8}, 0x80000001, 32, 0, 0, 0x15, 72},
        {"lsl.l d1,d0", {0xE3A8}, 1, 64, 0x11, 1, 0x10, 8},
        {"asl.b #8,d0", {0xE100}, 0xFF, 0, 0, 0, 0x17, 22},
        {"roxl.l d1,d0", {0xE3B0}, 1, 33, 0x10, 1, 0x11, 74},
        {"roxr.w d1,d0", {0xE270}, 0x8000, 0, 0x10, 0x8000, 0x19, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " of " << std::hex << c.d0);
        reset();
        load(c.code);
        // The other data registers become 0.
        d = {c.d0, c.d1};
        // Only the first case reads A1, for the byte AB.
        a[1] = 0xAB;
        context.sr |= c.ccr;
        EXPECT_EQ(step(), c.cycles);
        EXPECT_EQ(d[0], c.new_d0);
        EXPECT_EQ(context.sr, 0x2700 | c.new_ccr);
        // No case branches: the dbf expires and the beq isn't taken, so the PC always ends just
        // behind the instruction's own words.
        EXPECT_EQ(context.pc, start + 2 * c.code.size());
    }
}

TEST_P(M68kInstructions, TrapsStackTheRightAddressAndFlags) {
    const struct {
        const char* source;
        std::vector<u16> code;
        u32 vector;
        // ILLEGAL and the privileged STOP stack their own address, the others that of the next
        // instruction, for example start + 4 for the two words of divu #0.
        u32 stacked;
        u32 cycles;
    } cases[] = {
        {"illegal", {0x4AFC}, 4, start, 34},
        {"divu #0,d0", {0x80FC, 0}, 5, start + 4, 42},
        {"divs d1,d0", {0x81C1}, 5, start + 2, 38},
        {"trapv", {0x4E76}, 7, start + 2, 38},
        {"stop #$2700", {0x4E72, 0x2700}, 8, start, 34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        reset();
        load(c.code);
        // User state with the trace bit and all flags set, V among them, which makes TRAPV trap.
        context.sr = 0x801F;
        context.other_sp = 0x6000;
        EXPECT_EQ(step(), c.cycles);
        EXPECT_EQ(context.pc, routine(c.vector));
        // The trap clears the trace bit, sets supervisor state and leaves the flags as they were,
        // even after a division by zero.
        EXPECT_EQ(context.sr, 0x201F);
        EXPECT_EQ(context.user_sp(), stack);
        EXPECT_EQ(stacked_sr(), 0x801F);
        EXPECT_EQ(stacked_pc(), c.stacked);
        // An ordinary instruction of the routine: no trace exception follows the trap.
        EXPECT_EQ(step(), 4);
    }
}

TEST_P(M68kInstructions, OnlyTheSubInstanceCompletesTas) {
    load({0x4AD8}); // tas (a0)+
    a[0] = 0x400;
    byte(0x400) = 0x05;
    EXPECT_EQ(step(), 18);
    // TAS sets bit 7, so 0x05 becomes 0x85, but the main instance never writes it back. The
    // cycles, the increment and the flags, which come from the old value, are the same for both.
    EXPECT_EQ(byte(0x400), is_main ? 0x05 : 0x85);
    EXPECT_EQ(a[0], 0x401);
    EXPECT_EQ(context.sr, 0x2700);
}

INSTANTIATE_TEST_SUITE_P(, M68kInstructions, testing::ValuesIn(m68k_instances),
                         testing::PrintToStringParamName());

} // namespace
} // namespace kesh::test
