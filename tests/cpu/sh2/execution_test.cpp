// What the vectors leave out: cycles, slices, interrupts, MAC, and the ways in which a CPU halts.
#include <random>

#include "cpu/sh2/flat_sh2.h"

namespace kesh {
namespace {

using Sh2 = test::FlatSh2;

// Reads take 7 cycles, and writes raise the level that is written.
struct SlowDevice {
    template <typename T>
    static T read(Sh2Context& cpu, u32) {
        cpu.cycles -= 7;
        return 0xF0;
    }

    template <typename T>
    static void write(Sh2Context& cpu, u32, T level) {
        sh2_interrupt(cpu, static_cast<int>(level));
    }
};
constexpr u32 slow_device = 0x01000000;

// Notes the time of each read, and makes it last 10 cycles more. It can't move the PC.
struct ClockDevice : Sh2Unmapped {
    // The handlers are static, so the log outlives a test and has to be cleared before use.
    static inline std::vector<u32> times;

    template <typename T>
    static T read(Sh2Context& cpu, u32) {
        times.push_back(sh2_read_odometer(cpu));
        sh2_add_cycles(cpu, 10);
        EXPECT_EQ(sh2_get_pc(cpu), 0xFFFFFFFF);
        sh2_set_pc(cpu, 0x09000000); // outside every region
        return 0;
    }
};

TEST_F(Sh2, ABusHandlerSeesTheTimeOfTheSliceAndCanLengthenIt) {
    ClockDevice::times.clear();
    cpu.areas[1].device = &sh2_device<ClockDevice>;
    cpu.r[1] = 0x01000000;
    place("mov.l @r1,r0; nop; nop; mov.l @r1,r0; sleep");
    // The load's 2 cycles and the 10 added take the slice past its 3. In the next slice, whose
    // odometer starts at zero again, two NOPs and the second load's 2 cycles make 4.
    EXPECT_EQ(run(3), 12U) << "the slice ends after the load";
    EXPECT_EQ(run(100), 100U);
    EXPECT_EQ(ClockDevice::times, (std::vector<u32>{2, 4})) << "each load's own 2 cycles count";

    sh2_add_cycles(cpu, 5);
    EXPECT_EQ(sh2_read_odometer(cpu), 105U);
}

TEST_F(Sh2, InstructionsCostWhatMoviesExpect) {
    // T is clear, and every slot is a NOP that adds 1.
    const std::vector<std::pair<std::string, u32>> costs = {
        {"add r1,r2", 1},
        {"mova 1f,r0", 1},
        {"div1 r1,r2", 1},
        {"ldc r1,gbr", 1},
        {"stc sr,r2", 1},
        {"bt 1f", 1},
        {"bt/s 1f", 1},
        {"cmp/str r1,r2", 2},
        {"mov.b @r1+,r2", 2},
        {"mov.l r2,@(4,r1)", 2},
        {"mov.l 1f,r2", 2},
        {"ldc r2,sr", 2},
        {"muls.w r1,r2", 3},
        {"mulu.w r1,r2", 3},
        {"lds.l @r1+,pr", 3},
        {"stc.l vbr,@-r1", 3},
        {"sts.l macl,@-r1", 3},
        {"mul.l r1,r2", 4},
        {"dmuls.l r1,r2", 4},
        {"dmulu.l r1,r2", 4},
        {"mac.w @r1+,@r1+", 4},
        {"ldc.l @r1+,gbr", 4},
        {"tst.b #1,@(r0,gbr)", 4},
        {"bf 1f", 4},
        {"bf/s 1f", 4},
        {"bra 1f", 4},
        {"bsr 1f", 4},
        {"braf r2", 4},
        {"bsrf r2", 4},
        {"jmp @r1", 4},
        {"jsr @r1", 4},
        {"rts", 4},
        {"mac.l @r1+,@r1+", 5},
        {"or.b #1,@(r0,gbr)", 5},
        {"ldc.l @r1+,sr", 5},
        {"tas.b @r1", 6},
        {"rte", 7},
        {"trapa #32", 12},
    };
    // Each entry takes 4 bytes, the instruction and a NOP, so label 1 is the next entry and stays
    // aligned for mov.l and mova. The loop below relies on this when it moves on by 4.
    std::string source;
    for (const auto& [instruction, cycles] : costs)
        source += instruction + "; nop; 1:\n";
    place(source);

    u32 address = start;
    for (const auto& [instruction, cycles] : costs) {
        sh2_reset(cpu, Sh2Reset::power_on);
        cpu.r[0] = cpu.r[1] = data;
        go_to(std::exchange(address, address + 4));
        EXPECT_EQ(step(), cycles) << instruction;
    }
}

TEST_F(Sh2, ASliceEndsAfterAWholeInstructionOrBranch) {
    place("nop; mul.l r0,r0; bra 1f; mov #5,r1; nop; 1: nop");
    // sh2_exec takes an odometer reading to reach, not a number of cycles, and returns false if
    // it's already there. The NOP and the 4-cycle multiplication overshoot 2 and stop at 5, so a
    // limit of 5 runs nothing more.
    EXPECT_FALSE(sh2_exec(cpu, 0));
    EXPECT_TRUE(sh2_exec(cpu, 2));
    EXPECT_EQ(cpu.odometer, 5U);
    EXPECT_FALSE(sh2_exec(cpu, 5));

    EXPECT_TRUE(sh2_exec(cpu, 6));
    EXPECT_EQ(cpu.odometer, 9U);
    EXPECT_EQ(cpu.r[1], 5U);
    // sh2_get_pc is 4 ahead of the next instruction, whereas cpu.pc, which other tests compare, is
    // its plain address.
    EXPECT_EQ(sh2_get_pc(cpu), start + 10 + 4);
}

TEST_F(Sh2, WaitCyclesAreChargedExceptForALoadOfSr) {
    cpu.areas[slow_device >> 24].device = &sh2_device<SlowDevice>;
    cpu.r[1] = slow_device;
    place("mov.l @r1,r2; ldc.l @r1+,sr; tst.b #1,@(r0,gbr)");
    cpu.gbr = slow_device;
    EXPECT_EQ(step(), 2U + 7);
    EXPECT_EQ(step(), 5U);
    EXPECT_EQ(step(), 4U + 7);
    EXPECT_EQ(cpu.pending_level, 0) << "TST.B wrote";
}

TEST_F(Sh2, ASlotFindsItsLiteralsFromItsOwnAddressAndMemory) {
    // The slot at start + 2 loads the long at start + 8, and the one at start + 14 yields start +
    // 16. Both count from the slot, not from the jump's target at 0xC0000000.
    place("jmp @r1; .word 0xD201; nop; nop; .long 0x12345678; jmp @r1; .word 0xC700");
    cpu.r[1] = 0xC0000000;
    step();
    EXPECT_EQ(cpu.r[2], 0x12345678U);
    go_to(start + 12);
    step();
    EXPECT_EQ(cpu.r[0], start + 16);
    EXPECT_EQ(cpu.pc, 0xC0000000);
}

TEST_F(Sh2, MacAccumulatesAndSaturates) {
    struct Case {
        bool words;
        bool saturating;
        u64 before;
        s32 first;
        s32 second;
        u64 after;
    };
    place("mac.w @r1+,@r2+; mac.l @r1+,@r2+");
    // Words saturate once the high long is neither 0 nor -1: 0xFFFFFFFF + 1 carries into it and is
    // clamped to 0x7FFFFFFF, while 0x7FFFFFFF + 1 doesn't and stands. Longs saturate at 48 bits:
    // 0x1000000 squared is 2^48, above the limit of 2^47 - 1.
    for (const Case& c : std::initializer_list<Case>{
             {true, false, 1, -3, 5, 0xFFFFFFFFFFFFFFF2},
             {true, false, 0xFFFFFFFF, 1, 1, 0x100000000},
             {true, true, 0x7FFFFFFF, 1, 1, 0x80000000}, // only the high long is looked at
             {true, true, 0xFFFFFFFF, 1, 1, 0x7FFFFFFF},
             {true, true, 0xFFFFFFFF00000000, -1, 1, 0xFFFFFFFF80000000},
             {false, false, 0, 0x7FFFFFFF, -0x7FFFFFFF, 0xC0000000FFFFFFFF},
             {false, false, 0x7FFFFFFFFFFFFFFF, 1, 1, 0x8000000000000000},
             {false, true, 0x7FFFFFFFFFFE, 1, 1, 0x7FFFFFFFFFFF},
             {false, true, 0, 0x1000000, 0x1000000, 0x7FFFFFFFFFFF},
             {false, true, 0, -0x1000000, 0x1000000, 0xFFFF800000000000},
         }) {
        // Memory is big-endian, so a word operand goes in the upper half of the long to lie at the
        // address itself.
        poke<u32>(data, c.words ? c.first << 16 : c.first);
        poke<u32>(data + 8, c.words ? c.second << 16 : c.second);
        cpu.r[1] = data;
        cpu.r[2] = data + 8;
        cpu.s = c.saturating;
        cpu.mach = c.before >> 32;
        cpu.macl = c.before & 0xFFFFFFFF;
        go_to(c.words ? start : start + 2);
        step();
        EXPECT_EQ(u64{cpu.mach} << 32 | cpu.macl, c.after) << std::hex << c.before;
        EXPECT_EQ(cpu.r[1], data + (c.words ? 2 : 4));
        EXPECT_EQ(cpu.r[2], cpu.r[1] + 8);
    }
}

TEST_F(Sh2, SrKeepsItsEightBitsThroughLoadsAndStores) {
    // 0x3F3 has eight bits set, the ones that SR keeps of the -1. The CLRT makes sure that the
    // final T comes from the stack.
    place("mov #-1,r0; ldc r0,sr; stc sr,r1; stc.l sr,@-r15; clrt; ldc.l @r15+,sr; sleep");
    run(100);
    EXPECT_EQ(cpu.r[1], 0x3F3U);
    EXPECT_EQ(peek<u32>(stack - 4), 0x3F3U);
    EXPECT_EQ(sh2_get_sr(cpu), 0x3F3U);
    EXPECT_EQ(cpu.r[15], stack);
}

TEST_F(Sh2, TrapaAndRteGoThereAndBack) {
    place("sett; trapa #33; movt r2; sleep");
    place("stc sr,r1; clrt; rte; movt r3", handler(33));
    sh2_set_sr(cpu, 0x30);
    run(100);
    EXPECT_EQ(peek<u32>(stack - 8), start + 4);
    EXPECT_EQ(peek<u32>(stack - 4), 0x31U);
    EXPECT_EQ(cpu.r[1], 0x31U) << "a trap leaves the mask";
    EXPECT_EQ(cpu.r[3], 1U) << "the slot sees the restored SR";
    EXPECT_EQ(cpu.r[2], 1U);
    EXPECT_EQ(cpu.r[15], stack);
}

TEST_F(Sh2, ARequestWaitsForTheMaskAndIsTakenRightAfterTheLoadOfSr) {
    place("mov #0x60,r0; ldc r0,sr; mov #0x50,r0; ldc r0,sr; mov #1,r1");
    sh2_interrupt(cpu, 6);
    EXPECT_EQ(run(100), 100U);
    // Level 6 isn't above a mask of 6, so the request waits until the mask is 5. It leads to
    // vector 64 + 6 / 2 = 67, and would return to the mov #1,r1 that hasn't run.
    EXPECT_EQ(cpu.pc, handler(67) + 2);
    EXPECT_EQ(peek<u32>(stack - 8), start + 8);
    EXPECT_EQ(peek<u32>(stack - 4), 0x50U);
    EXPECT_EQ(cpu.interrupt_mask, 6);
    EXPECT_EQ(cpu.r[1], 0U);
}

TEST_F(Sh2, RequestsAreServedFromTheTopAndOncePerLevel) {
    place("ldc r0,sr; sleep");
    place("shll8 r1; rte; add #12,r1", handler(70));
    place("shll8 r1; rte; add #8,r1", handler(99));
    sh2_interrupt(cpu, 8);
    sh2_interrupt(cpu, 12);
    sh2_interrupt(cpu, 12);
    sh2_internal_interrupt(cpu, 8, 99);
    run(200);
    // Each handler shifts r1 by a byte and adds its level, so 12 and then 8 give 0x0C08. Serving
    // level 12 twice would give 0x0C0C08. Both requests at level 8 end in the one run of vector
    // 99.
    EXPECT_EQ(cpu.r[1], 0x0C08U);
    EXPECT_EQ(cpu.pc, start + 4);
    EXPECT_EQ(cpu.pending_level, 0);
}

TEST_F(Sh2, ARequestFromTheBusWaitsForTheEndOfTheSlot) {
    cpu.areas[slow_device >> 24].device = &sh2_device<SlowDevice>;
    cpu.r[1] = slow_device;
    cpu.r[2] = 10;
    sh2_set_sr(cpu, 0);
    place("bra 1f; mov.l r2,@r1; nop; 1: nop");
    place("nop; nop; nop; nop", handler(69));
    // That is 3 for the branch, 2 for the store in its slot, 12 for the interrupt and 2 for two
    // NOPs. The return address is the branch target at start + 6, as the branch is complete by
    // then.
    EXPECT_EQ(run(3 + 2 + 12 + 2), 19U);
    EXPECT_EQ(peek<u32>(stack - 8), start + 6);
    EXPECT_EQ(cpu.pc, handler(69) + 4);
}

TEST_F(Sh2, AnInterruptThatOpensASliceShortensIt) {
    place("nop; nop; nop; nop", handler(70));
    sh2_set_sr(cpu, 0);
    sh2_interrupt(cpu, 12);
    // Taking the interrupt uses up 12 of the 15 cycles, but the odometer shows just the three
    // NOPs.
    EXPECT_EQ(run(15), 3U);
    EXPECT_EQ(cpu.pc, handler(70) + 6);
}

TEST_F(Sh2, SleepAndIdleLoopsLastUntilAnInterrupt) {
    place("rte; add #1,r1", handler(70));
    // The number is the offset of the PC while the CPU sleeps: past a sleep, at the branch of an
    // idle loop, or at the branch target when the slot is what halts it.
    for (const auto& [source, resumes_at] : std::initializer_list<std::pair<const char*, u32>>{
             {"sleep; sleep", 2},
             {"1: bra 1b; nop", 0},
             {"1: nop; bra 1b; nop", 2},
             {"bra 1f; sleep; nop; 1: sleep", 6},
             {"bra 1f; bt 1f; nop; 1: sleep", 6},       // no branch fits in a slot,
             {"bra 1f; .word 0xFFFF; nop; 1: sleep", 6} // nor an undefined opcode
         }) {
        SCOPED_TRACE(source);
        sh2_reset(cpu, Sh2Reset::power_on);
        sh2_set_sr(cpu, 0);
        place(source);
        EXPECT_EQ(run(50), 50U);
        EXPECT_EQ(run(50), 50U);
        EXPECT_EQ(cpu.status, sh2_sleeping);
        EXPECT_EQ(cpu.pc, start + resumes_at);

        sh2_interrupt(cpu, 12);
        run(50);
        EXPECT_EQ(cpu.r[1], 1U);
        EXPECT_EQ(cpu.status, sh2_sleeping);
    }
}

TEST_F(Sh2, LoopsThatDoSomethingAreNotIdle) {
    for (const char* source : {"1: bra 1b; add #1,r1", "1: add #1,r1; bra 1b; nop",
                               "1: nop; bra 1b; add #1,r1", "1: dt r2; bf/s 1b; add #1,r1"}) {
        sh2_reset(cpu, Sh2Reset::power_on);
        place(source);
        // A pass takes 4 or 5 cycles, so 20 cycles hold at least 4.
        run(20);
        EXPECT_GE(cpu.r[1], 4U) << source;
        EXPECT_EQ(cpu.status, 0) << source;
    }
}

TEST_F(Sh2, CountdownsFinishInOneStep) {
    for (const auto& [source, cycles] :
         {std::pair("1: dt r3; bf 1b; nop", 400U), std::pair("1: dt r3; bf/s 1b; nop", 500U)}) {
        place(source);
        go_to(start);
        cpu.r[3] = 101;
        // This step runs the first dt and leaves 100 passes, which the next step takes at once, at
        // 4 or 5 cycles each.
        step();
        EXPECT_EQ(step(), cycles);
        EXPECT_EQ(cpu.r[3], 0U);
        EXPECT_TRUE(cpu.t);
        EXPECT_EQ(cpu.pc, start + 4);

        // Four billion passes must not come out as a few cycles, or as negative ones.
        for (const u32 count : {0U, 0x40000001U, 0x20000002U}) {
            go_to(start);
            // Less the first dt, these counts leave 0xFFFFFFFF, 0x40000000 and 0x20000001 passes.
            // At 4 cycles each, a signed 32-bit product would be -4, 0 and a large negative
            // number.
            cpu.r[3] = count;
            const u32 taken = run(10);
            EXPECT_GT(taken, 100'000'000U);
            EXPECT_LT(taken, 0x80000000U);
        }
    }
}

TEST_F(Sh2, AnUndefinedOpcodeStopsItEvenThroughAReset) {
    place(".word 0xFFFF; mov #1,r1");
    EXPECT_EQ(run(50), 50U);
    // A reset doesn't clear this state. Skipping the opcode does, and the step then runs the mov.
    sh2_reset(cpu, Sh2Reset::power_on);
    EXPECT_EQ(run(50), 50U);
    EXPECT_EQ(cpu.status, sh2_stopped);

    sh2_skip_instruction(cpu);
    step();
    EXPECT_EQ(cpu.r[1], 1U);
}

TEST_F(Sh2, AJumpIntoNothingHaltsItUntilAReset) {
    place("jmp @r1; mov #1,r2");
    cpu.r[1] = 0x05000000;
    EXPECT_EQ(run(50), 50U);
    EXPECT_EQ(cpu.r[2], 0U);
    // Unlike a sleeping or stopped CPU, this one lets no time pass, and skipping an instruction
    // doesn't help.
    EXPECT_EQ(run(50), 0U);
    sh2_skip_instruction(cpu);
    EXPECT_FALSE(sh2_exec(cpu, 50));

    // A manual reset takes its PC and stack pointer from 8 and 12, not from 0 and 4 as at
    // power-on.
    poke<u32>(8, start + 2);
    poke<u32>(12, 0x1234);
    sh2_reset(cpu, Sh2Reset::manual);
    step();
    EXPECT_EQ(cpu.r[2], 1U);
    EXPECT_EQ(cpu.r[15], 0x1234U);
}

TEST_F(Sh2, CodeLiteralsAndDataWrapAtTheEndOfTheirMemory) {
    place(".word 0xD101; nop; nop; mov #7,r2", 0xFFF8);
    go_to(0xFFF8);
    run(5);
    EXPECT_EQ(cpu.r[1], start) << "the long at 0";
    EXPECT_EQ(cpu.r[2], 7U);

    // The long covers the last two bytes of RAM and the first two, so 0xE305 is the next
    // instruction, at 0. The unaligned peek then joins the bytes at 0xFFFF and 0.
    poke<u32>(0xFFFE, 0x1122E305);
    step();
    EXPECT_EQ(cpu.r[3], 5U);
    EXPECT_EQ(peek<u16>(0xFFFF), 0x22E3);
}

// For the sanitizers. Every slice must also end.
TEST_F(Sh2, RandomCodeStaysInBounds) {
    std::mt19937 random(32);
    for (int round = 0; round < 3000; ++round) {
        // Without std::ref the engine would be copied, and later fills would not continue its
        // sequence. The rounds in between work on what earlier ones left in RAM.
        if (round % 100 == 0)
            std::ranges::generate(ram, std::ref(random));
        for (u32& r : cpu.r)
            r = random() % 3 == 0 ? 0xFFFFFE00 | random() : random() % ram.size();
        cpu.status = 0;
        go_to(random() % 0xFFF0);
        sh2_interrupt(cpu, 1 + static_cast<int>(random() % 15));
        for (int slice = 0; slice < 20; ++slice) {
            run(252);
            ASSERT_FALSE(cpu.status & sh2_running);
            // A sleeping or stopped CPU is moved on, so that the remaining slices run code as
            // well.
            if (cpu.status != 0)
                sh2_skip_instruction(cpu);
        }
    }
}

} // namespace
} // namespace kesh
