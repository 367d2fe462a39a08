// Reset, slices, the cycle count and fetch regions.
#include "cpu/m68k/m68k_test.h"

namespace kesh::test {
namespace {

using testing::Each;
using testing::ElementsAre;
using enum M68kExecResult;

using M68kExec = M68kBothTest;
using M68kMainExec = M68kMainTest;

// On the heap and no larger than its words, so that the sanitizer sees any fetch beyond them.
Bytes host_words(const std::vector<u16>& words) {
    // Copies the words in host order, low byte first, which is how a fetch region holds them.
    const auto* first = reinterpret_cast<const u8*>(words.data());
    return {first, first + 2 * words.size()};
}

TEST_P(M68kExec, ResetTakesTheVectorsWithoutTheBus) {
    // Everything starts out different from its reset value, so that a register left alone is
    // noticed. The count alone has to survive, which is why other tests add it to their targets.
    d.fill(7);
    a.fill(7);
    context.sr = 0x801F;
    context.cycle_count = 99;
    request(5);
    EXPECT_EQ(reset(), M68kResetResult::done);
    EXPECT_THAT(d, Each(0));
    EXPECT_THAT(a, ElementsAre(0, 0, 0, 0, 0, 0, 0, stack));
    EXPECT_EQ(context.pc, start);
    EXPECT_EQ(context.sr, 0x2700);
    EXPECT_EQ(context.irq_state[0], 0);
    EXPECT_EQ(context.cycle_count, 99);
    // The stack pointer and PC are read through the fetch region, not the bus.
    EXPECT_TRUE(accesses.empty());
}

TEST_P(M68kExec, ResetCanGoWrong) {
    load({0x4A50}); // tst.w (a0)
    // A reset from within an instruction is refused, and the instruction still runs to its end in
    // 8 cycles.
    device = [&](const BusAccess&) { EXPECT_EQ(reset(), M68kResetResult::failed); };
    EXPECT_EQ(step(), 8);
    device = [](const BusAccess&) {};

    // Address 6 is the low word of the PC vector, which becomes odd. The main instance runs on
    // regardless; the sub instance halts.
    put(6, {start + 0x11});
    EXPECT_EQ(reset(), M68kResetResult::odd_pc);
    EXPECT_EQ(exec(9), is_main ? ok : halted);

    // With no region there are no vectors to read, and both instances halt.
    regions[0] = {};
    EXPECT_EQ(reset(), M68kResetResult::failed);
    EXPECT_EQ(exec(100), halted);
}

TEST_P(M68kExec, OverrunShortensTheNextSlice) {
    EXPECT_EQ(exec(8), ok);
    EXPECT_EQ(context.pc, start + 4);
    EXPECT_EQ(exec(9), ok);
    EXPECT_EQ(context.cycle_count, 12);
    // The count is already 12, so targets 11 and 12 run nothing, while 16 leaves room for one more
    // instruction.
    EXPECT_EQ(exec(11), nothing_to_do);
    EXPECT_EQ(exec(12), nothing_to_do);
    EXPECT_EQ(exec(16), ok);
    EXPECT_EQ(context.pc, start + 8);
    EXPECT_EQ(cycle_count_now(), 16);
}

// The Sega CD's frame passes this to a sub processor that is held.
TEST_P(M68kExec, NegativeTargetRunsOneInstruction) {
    // As an unsigned number this is 4294966710, but the run must end after one instruction of 4
    // cycles and not go on to that count.
    EXPECT_EQ(exec(static_cast<u32>(-586)), ok);
    EXPECT_EQ(context.pc, start + 2);
    EXPECT_EQ(context.cycle_count, 4);
}

TEST_P(M68kExec, DevicesSeeTheCountAtTheStartOfTheInstruction) {
    load({nop, 0x3290,      // move.w (a0),(a1): 12 cycles from 4
          0x4891, 0x0003,   // movem.w d0-d1,(a1): 16 from 16
          0x48A1, 0xC000,   // movem.w d0-d1,-(a1): 16 from 32
          0x4C91, 0x0003}); // movem.w (a1),d0-d1: from 48
    a[1] = 0x4000;
    std::vector<u32> counts;
    device = [&](const BusAccess&) { counts.push_back(cycle_count_now()); };
    exec(100);
    // Both accesses of the move see its start, 4. MOVEM moves the count on by 4 for each word:
    // after the access in the forms with (a1), but before it with -(a1), hence 36 and 40 from a
    // start at 32.
    EXPECT_THAT(counts, ElementsAre(4, 4, 16, 20, 36, 40, 48, 52));
}

TEST_F(M68kMainExec, StallsAreChargedToTheSlice) {
    load({nop, 0x4A50}); // tst.w (a0)
    device = [](const BusAccess&) { m68k_main_take_cycles(1000); };
    exec(488);
    EXPECT_EQ(context.pc, start + 4);
    // The nop (4), the tst (8) and the 1000 taken by the device, far past the target of 488.
    EXPECT_EQ(m68k_main_reset_cycle_count(), 1012);

    // The count is zero again, so 480 leaves 8 cycles of the slice, enough for two instructions.
    m68k_main_add_cycle_count(480);
    exec(488);
    EXPECT_EQ(context.pc, start + 8);
}

TEST_P(M68kExec, JumpToUnmappedMemoryEndsTheSlice) {
    regions[0] = {0, memory(0, 0x20000)};
    load({nop, 0x4EB9, 0x1240, 0x0000}); // jsr $12400000
    // The jump still counts as ok and has stacked its return address. The next slice finds no code
    // at the target and runs nothing, so the count stays at 4 + 20.
    EXPECT_EQ(exec(500), ok);
    EXPECT_EQ(context.pc, 0x12400000);
    EXPECT_EQ(long_word(a[7]), start + 8);
    EXPECT_EQ(exec(1000), bad_pc);
    EXPECT_EQ(context.cycle_count, 24);
}

TEST_P(M68kExec, UpperByteOfThePcIsKept) {
    load({0x4EF9, 0xAB00, start + 6, 0x6100, 0x0010}); // jmp $AB001006; bsr.w
    // The jump takes 12 cycles and the bsr 18. Its displacement counts from its second word, 1008
    // + 10 = 1018 in hex, and both this target and the return address keep the AB.
    exec(30);
    EXPECT_EQ(context.pc, 0xAB000000 + start + 0x18);
    EXPECT_EQ(long_word(a[7]), 0xAB000000 + start + 10);
}

TEST_P(M68kExec, LeavingARegionWithoutAJumpLooksThePcUp) {
    // In "half an instruction" the move.l finds the low word of its operand, 0x5280, in the second
    // region. One addq is left there, which turns 0x12345280 into 0x12345281.
    const struct {
        const char* what;
        std::vector<u16> first; // at `start`; the second region follows it directly
        u32 pc;
        u32 cycles;
        u32 d0;
    } cases[] = {
        {"running on", {nop, nop}, start + 8, 24, 2},
        {"half an instruction", {nop, 0x203C, 0x1234}, start + 10, 24, 0x12345281},
        {"a branch into the next", {0x6004, nop}, start + 8, 18, 1},
        {"a branch beyond both", {0x6000, 0x7000}, start + 0x7002, 10, 0},
        {"a branch backwards", {0x60FC}, start - 2, 10, 0},
        {"a jump back in", {0x4EF8, start + 4, nop}, start + 10, 30, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes first = host_words(c.first);
        const Bytes second = host_words({0x5280, 0x5280}); // addq.l #1,d0
        regions[0] = {start, first};
        regions[1] = {static_cast<u32>(start + first.size()), second};
        // Sets the count to zero as well, so that `cycles` can be compared as it stands.
        context = {};
        context.pc = start;
        // Leaving the mapped code ends the slice as ok; only the next one, which starts there,
        // reports the bad PC.
        EXPECT_EQ(exec(1000), ok);
        EXPECT_EQ(exec(2000), bad_pc);
        EXPECT_EQ(context.pc, c.pc);
        EXPECT_EQ(context.cycle_count, c.cycles);
        EXPECT_EQ(d[0], c.d0);
    }
}

TEST_P(M68kExec, NoOpcodeFetchesBeyondItsRegion) {
    for (u32 opcode = 0; opcode < 0x10000; ++opcode) {
        // Four words are fewer than the longest instructions need: move.l #x,y.l has five. Such
        // opcodes run into the end of the region.
        const Bytes code = host_words({static_cast<u16>(opcode), 0, 0, 0});
        regions[0] = {start, code};
        context = {};
        context.sr = 0x2700;
        context.pc = start;
        EXPECT_GE(step(), 4) << opcode;
        // Keeps the record from growing over 65536 opcodes.
        accesses.clear();
    }
}

TEST_P(M68kExec, SwitchedBankIsNoticedAtTheNextLookup) {
    // tst.w (a0) switches the bank. A branch and a jump stay in the old one, which has moveq #1,d0.
    load({0x4A50, 0x6002, nop, 0x4EF8, start + 10, 0x7001});
    const Bytes new_bank = host_words(std::vector<u16>(0x100, 0x7202)); // moveq #2,d1
    device = [&](const BusAccess&) { regions[0] = {start, new_bank}; };
    // One slice, which stays in the old bank to its end; the step after it looks the PC up again
    // and finds the new one.
    exec(60);
    EXPECT_EQ(d[0], 1);
    EXPECT_EQ(d[1], 0);
    step();
    EXPECT_EQ(d[1], 2);
}

TEST_P(M68kExec, ThereIsNoPrefetch) {
    // The store replaces the very next word, at start + 6. Had that been fetched ahead, D0 would
    // stay 0.
    load({0x31FC, 0x7005, start + 6}); // move.w #(moveq #5,d0),next
    exec(20);
    EXPECT_EQ(d[0], 5);
}

INSTANTIATE_TEST_SUITE_P(, M68kExec, testing::ValuesIn(m68k_instances),
                         testing::PrintToStringParamName());

} // namespace
} // namespace kesh::test
