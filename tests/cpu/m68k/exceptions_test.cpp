// Both interrupt models, STOP and the trace.
#include "cpu/m68k/m68k_test.h"

namespace kesh::test {
namespace {

using enum M68kExecResult;

using M68kInterrupts = M68kBothTest;
using M68kMainInterrupts = M68kMainTest;
using M68kSubInterrupts = M68kSubTest;

// Level n has vector 24 + n, so level 4 uses 28.
constexpr u32 autovectors = 24;
constexpr u32 trace_vector = 9;

TEST_P(M68kInterrupts, LevelMustExceedTheMaskOrBeSeven) {
    for (u8 level = 1; level <= 7; ++level) {
        for (u16 mask = 0; mask <= 7; ++mask) {
            SCOPED_TRACE(testing::Message() << "level " << int{level} << ", mask " << mask);
            reset();
            // With the S bit clear, other_sp is the supervisor stack, which the interrupt switches
            // to. Its frame takes 6 bytes, 2 for SR and 4 for the PC.
            context.sr = mask << 8 | 0x15; // in user state
            context.other_sp = 0x6000;
            request(level);
            if (level <= mask && level != 7) {
                EXPECT_EQ(step(), 4);
                continue;
            }
            // The step takes the interrupt and runs nothing of the routine. Level 4 over mask 2,
            // for example, stacks 0x0215 and leaves 0x2415: supervisor state, the mask raised to
            // the level and the flags kept.
            EXPECT_EQ(step(), 44);
            EXPECT_EQ(context.pc, routine(autovectors + level));
            EXPECT_EQ(context.sr, 0x2015 | level << 8);
            EXPECT_EQ(a[7], 0x6000 - 6);
            EXPECT_EQ(stacked_sr(), mask << 8 | 0x15);
            EXPECT_EQ(stacked_pc(), start);
        }
    }
}

TEST_P(M68kInterrupts, EveryWriteToSrAdmitsAWaitingOne) {
    const std::vector<u16> writers[] = {
        {0x027C, 0xF8FF}, // andi #$F8FF,sr
        {0x0A7C, 0x0700}, // eori #$0700,sr
        {0x46FC, 0x2000}, // move #$2000,sr
        {rte, nop},
    };
    for (const auto& code : writers) {
        reset();
        load(code);
        // A frame for RTE, which returns to start + 4. The other writers are two words long, so
        // all four cases are interrupted at the same address.
        put(stack, {0x2000, 0, start + 4});
        request(4);
        exec(context.cycle_count + 100);
        EXPECT_EQ(stacked_pc(), start + 4) << std::hex << code[0];
        EXPECT_GT(context.pc, routine(autovectors + 4));
    }
}

TEST_P(M68kInterrupts, RequestFromADeviceIsTakenAtOnceAndLosesNoCycles) {
    load({nop, 0x3290}); // move.w (a0),(a1)
    a[1] = 0x4000;
    context.sr = 0x2000;
    device = [&](const BusAccess& access) {
        if (access.address == 0)
            request(4);
        if (access.address == 0x4000) {
            // The request, made by the read just before, must not disturb the count a device sees.
            EXPECT_EQ(cycle_count_now(), 4);
        }
    };
    EXPECT_EQ(exec(100), ok);
    EXPECT_EQ(stacked_pc(), start + 4);
    EXPECT_EQ(context.cycle_count, 100);
    // After the nop (4), the move (12) and the interrupt (44), 40 cycles remain: ten instructions
    // of one word, or 20 bytes.
    EXPECT_EQ(context.pc, routine(autovectors + 4) + 2 * (100 - 4 - 12 - 44) / 4);
}

TEST_P(M68kInterrupts, UnmappedRoutineIsABadPc) {
    // Ends the mapped code below the routine. The vector is still found, since it is read over the
    // bus.
    regions[0] = {0, memory(0, 0x2000)};
    load({0x46FC, 0x2000}); // move #$2000,sr, which spends the slice
    request(4);
    EXPECT_EQ(exec(16), bad_pc);
    EXPECT_EQ(context.pc, routine(autovectors + 4));
    // The move uses up all 16 cycles, yet the interrupt it admits is taken in the same call and
    // charged on top.
    EXPECT_EQ(context.cycle_count, 16 + 44);
}

TEST_P(M68kInterrupts, StopWaitsForAnyRequest) {
    load({0x4E72, 0x2500, 0x4E72, 0x2000}); // stop #$2500; stop #$2000
    // The slice in which STOP itself runs ends as ok; only one that begins in the stopped state
    // reports `stopped`.
    EXPECT_EQ(exec(300), ok);
    EXPECT_EQ(context.cycle_count, 300);
    EXPECT_EQ(exec(700), stopped);
    EXPECT_EQ(context.cycle_count, 700);

    // A masked level ends the first; the second admits it, but gives up its slice all the same.
    request(4);
    EXPECT_EQ(exec(800), ok);
    EXPECT_EQ(context.cycle_count, 844);
    EXPECT_EQ(stacked_pc(), start + 8);
    EXPECT_EQ(step(), 4);
}

TEST_F(M68kMainInterrupts, OneLevelIsPendingAndTheAcknowledgeGivesTheNext) {
    bus.acknowledge_interrupt = []() -> u8 { return 4; };
    context.sr = 0x2000;
    request(2);
    // Replaces level 2, which is never taken.
    request(6);
    step();
    EXPECT_EQ(context.pc, routine(autovectors + 6));
    context.sr = 0x2000;
    step();
    EXPECT_EQ(context.pc, routine(autovectors + 4));

    // The acknowledge answers 4 every time, so a level would stay pending for good without this.
    m68k_main_clear_irq_level();
    context.sr = 0x2000;
    EXPECT_EQ(step(), 4);
}

TEST_F(M68kMainInterrupts, TraceBitDoesNothing) {
    context.sr = 0xA700;
    exec(40);
    EXPECT_EQ(context.pc, start + 20);
    EXPECT_EQ(context.sr, 0xA700);
}

TEST_F(M68kSubInterrupts, LevelsQueueWithTheirOwnVectors) {
    using enum M68kIrqResult;
    EXPECT_EQ(m68k_sub_raise_interrupt(0), bad_argument);
    EXPECT_EQ(m68k_sub_raise_interrupt(8), bad_argument);
    EXPECT_EQ(m68k_sub_raise_interrupt(3, 256), bad_argument);
    EXPECT_EQ(m68k_sub_raise_interrupt(3, -3), bad_argument);
    // Level 2 is given the spurious vector, 24, in place of its own 26.
    EXPECT_EQ(m68k_sub_raise_interrupt(2, m68k_spurious_vector), queued);
    EXPECT_EQ(m68k_sub_raise_interrupt(6, 64), queued);
    EXPECT_EQ(m68k_sub_raise_interrupt(4), queued);
    // The vector of the first request stays, so level 6 goes to 64 and not to 65.
    EXPECT_EQ(m68k_sub_raise_interrupt(6, 65), already_pending);

    for (const u32 vector : {64, 28, 24}) {
        // Each interrupt raises the mask to its own level, which would hold back the lower ones
        // that follow.
        context.sr = 0x2000;
        step();
        EXPECT_EQ(context.pc, routine(vector));
    }
    context.sr = 0x2000;
    EXPECT_EQ(step(), 4);
}

TEST_F(M68kSubInterrupts, TraceFollowsEveryInstruction) {
    load({0x007C, 0x8000});                    // ori #$8000,sr
    put(routine(trace_vector), {0x5280, rte}); // addq.l #1,d0
    // One traced nop, the trace exception, and the addq and rte of its routine: 66 cycles.
    constexpr u32 round = 4 + 34 + 8 + 20;
    exec(20 + 3 * round + 4);
    EXPECT_EQ(d[0], 3);
    EXPECT_EQ(context.pc, routine(trace_vector));
    EXPECT_EQ(context.sr, 0x2700);
    EXPECT_EQ(stacked_sr(), 0xA700);
    EXPECT_EQ(stacked_pc(), start + 4 + 8);
    // The ORI that sets the bit gets no trace, so three whole rounds follow its 20 cycles. The
    // fourth nop reaches the target exactly; its trace is still taken and adds 34.
    EXPECT_EQ(context.cycle_count, 20 + 3 * round + 4 + 34);
}

TEST_F(M68kSubInterrupts, TraceMeetsOtherExceptions) {
    const auto run_traced = [&](const std::vector<u16>& code, u32 cycles) {
        reset();
        // A reset keeps the count, and `cycles` is meant to count from zero.
        m68k_sub_reset_cycle_count();
        load(code);
        context.sr = 0xA700;
        // Held back by mask 7 until a case lowers it.
        request(3);
        exec(cycles);
    };
    // The trap takes vector 32 + 3, and the 8 cycles left run two instructions of its routine with
    // no trace between them.
    run_traced({0x4E43}, 34 + 8); // trap #3 drops the trace
    EXPECT_EQ(context.pc, routine(35) + 4);

    run_traced({0x4E72, 0x2700}, 4 + 34 + 8); // it ends a STOP, within the slice
    EXPECT_EQ(context.pc, routine(trace_vector) + 4);

    run_traced({0x46FC, 0x2000}, 16 + 34 + 44); // an interrupt goes on top of it
    EXPECT_EQ(context.pc, routine(autovectors + 3));
    // The trace is taken first, and the interrupt comes before the first instruction of its
    // routine.
    EXPECT_EQ(stacked_pc(), routine(trace_vector));
}

INSTANTIATE_TEST_SUITE_P(, M68kInterrupts, testing::ValuesIn(m68k_instances),
                         testing::PrintToStringParamName());

} // namespace
} // namespace kesh::test
