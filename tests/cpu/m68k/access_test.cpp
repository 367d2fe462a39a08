// What devices and hooks see of an instruction, and the main instance's work RAM.
#include "cpu/m68k/m68k_test.h"

namespace kesh::test {
namespace {

using testing::ElementsAre;

using M68kAccess = M68kBothTest;
using M68kWorkRam = M68kMainTest;

// Gives text such as "r2:400 w2:500". Every access is written with a space before it, so the first
// character is dropped at the end; an empty list gives an empty string.
std::string describe(const std::vector<BusAccess>& accesses) {
    std::ostringstream text;
    for (const BusAccess& access : accesses)
        text << " " << access.kind << access.size << ":" << std::hex << access.address;
    return text.str().erase(0, 1);
}

TEST_P(M68kAccess, ReachesTheBusInOrder) {
    const struct {
        const char* source;
        std::vector<u16> code;
        const char* main;
        // Takes over the text for the main instance unless a case names its own. The two differ in
        // which half of a long goes first with predecrement and on the stack, and in the write of
        // TAS.
        const char* sub = main;
    } cases[] = {
        {"move.l (a0)+,(a1)", {0x2298}, "r2:400 r2:402 w2:500 w2:502"},
        {"move.l -(a0),-(a1)",
         {0x2320},
         "r2:3fe r2:3fc w2:4fe w2:4fc",
         "r2:3fc r2:3fe w2:4fc w2:4fe"},
        {"not.l -(a0)", {0x46A0}, "r2:3fe r2:3fc w2:3fe w2:3fc", "r2:3fc r2:3fe w2:3fc w2:3fe"},
        {"pea (a0)", {0x4850}, "w2:7ffe w2:7ffc", "w2:7ffc w2:7ffe"},
        {"movem.l d0-d1,-(a0)", {0x48E0, 0xC000}, "w2:3fc w2:3fe w2:3f8 w2:3fa"},
        {"movem.w (a0)+,d0-d1", {0x4C98, 0x0003}, "r2:400 r2:402"},
        {"movep.l d0,1(a0)", {0x01C8, 0x0001}, "w1:401 w1:403 w1:405 w1:407"},
        {"addx.w -(a0),-(a1)", {0xD348}, "r2:3fe r2:4fe w2:4fe"},
        {"clr.w (a0)", {0x4250}, "w2:400"},
        {"st (a0)", {0x50D0}, "w1:400"},
        {"move sr,(a0)", {0x40D0}, "w2:400"},
        {"tas (a0)", {0x4AD0}, "r1:400", "r1:400 w1:400"},
        {"tst.w 1(a0)", {0x4A68, 0x0001}, "r2:401"},
        {"tst.l -2.w", {0x4AB8, 0xFFFE}, "r2:fffffe r2:1000000"},
        {"trap #0", {0x4E40}, "r2:80 r2:82 w2:7ffc w2:7ffe w2:7ffa"},
        {"rte", {rte}, "r2:8000 r2:8002 r2:8004"},
    };
    for (const auto& c : cases) {
        reset();
        // The top byte must not show on the bus, where (a0) is 400. An address is masked before
        // the step to its second half: -2 gives fffffe and then 1000000, not 0.
        a[0] = 0xFF000400;
        a[1] = 0x500;
        load(c.code);
        accesses.clear();
        step();
        EXPECT_EQ(describe(accesses), is_main ? c.main : c.sub) << c.source;
    }
}

// Keeps a line for each call of a hook.
class Listener {
public:
    // The hooks capture nothing and find their listener through `current`, so the newest one gets
    // all calls. It has to live for as long as code runs with the hooks switched on.
    explicit Listener(M68kFixture& machine) : machine_(machine) {
        current = this;
        machine.hooks.instruction = [] { current->note('x', 0); };
        machine.hooks.read = [](int size) { current->note('r', size); };
        machine.hooks.write = [](int size) { current->note('w', size); };
    }

    std::vector<std::string> lines;
    // Runs after the line is stored, so what it changes in the registers shows in later lines
    // only.
    std::function<void(char kind)> script = [](char) {};

private:
    // Size 0 stands for the instruction hook, which has no address or value to print.
    void note(char kind, int size) {
        std::ostringstream line;
        line << std::hex << machine_.hook_pc << " " << kind;
        if (size != 0)
            line << size << " " << machine_.hook_address << "=" << machine_.hook_value;
        line << " sr=" << machine_.context.sr << " a0=" << machine_.a[0];
        lines.push_back(line.str());
        script(kind);
    }

    static inline Listener* current = nullptr;
    M68kFixture& machine_;
};

TEST_P(M68kAccess, HooksSeeEachStepWithTheFlagsFromBeforeTheInstruction) {
    load({0x7000,         // moveq #0,d0
          0x2358, 0x0010, // move.l (a0)+,16(a1)
          0x6102});       // bsr.s
    put(0x400, {0x8765, 0x4321});
    a[0] = 0x400;
    a[1] = 0xFF000500;
    Listener listener(*this);
    hooks.on_instruction = hooks.on_read = hooks.on_write = true;
    exec(4 + 24 + 18);
    // In a read or write line the PC is that of the last word fetched: 1002 for the read, 1004 for
    // the write, which needs the extension word. For bsr it is the target 100a less 2. The flags
    // of the move, 2708, first show at the next instruction, whereas A0 has already grown by the
    // time of its write.
    EXPECT_THAT(listener.lines,
                ElementsAre("1000 x sr=2700 a0=400", //
                            "1002 x sr=2704 a0=400", "1002 r4 400=87654321 sr=2704 a0=400",
                            "1004 w4 510=87654321 sr=2704 a0=404", "1006 x sr=2708 a0=404",
                            "1008 w4 7ffc=1008 sr=2708 a0=404"));
}

TEST_P(M68kAccess, WriteHookAloneSeesTheSameAndCanCallInTheOthers) {
    load({0x7000, 0x5318, nop}); // moveq #0,d0; subq.b #1,(a0)+
    bus.work_ram_start = m68k_work_ram_start;
    // The work RAM is a global array that FlatMachine doesn't clear.
    m68k_work_ram.fill(0);
    a[0] = 0xFF0000;
    Listener listener(*this);
    // The instruction hook counts from the next instruction on, so the first line it adds is for
    // 1004.
    listener.script = [&](char) { hooks.on_instruction = true; };
    hooks.on_write = true;
    exec(4 + 12 + 4);
    EXPECT_THAT(listener.lines,
                ElementsAre("1002 w1 ff0000=ff sr=2704 a0=ff0000", "1004 x sr=2719 a0=ff0001"));
}

TEST_P(M68kAccess, HooksChangeRegistersAndOperandsButNotTheFlow) {
    load({0xD07C, 0x0001, 0xD398}); // add.w #1,d0; add.l d1,(a0)+
    a[0] = 0x400;
    Listener listener(*this);
    // Before the first add, D0 becomes 0x20 and the immediate word 0x0300, which gives 0x320,
    // though the opcode in memory is a nop by then. At the read, D1 becomes 7 in time to be added
    // to the 0 in memory, but the new A0 is overwritten by the increment from 0x400.
    listener.script = [&](char kind) {
        if (kind == 'r') {
            d[1] = 7;
            a[0] = 0x999;
        } else if (hook_pc == start) {
            d[0] = 0x20;
            load({nop, 0x0300}); // too late for the opcode
        }
        // Neither change may last: the PC ends behind both instructions and V stays clear.
        context.pc = 0;
        context.sr |= m68k_sr_v;
    };
    hooks.on_instruction = hooks.on_read = true;
    exec(8 + 20);
    EXPECT_EQ(d[0], 0x320);
    EXPECT_EQ(long_word(0x400), 7);
    EXPECT_EQ(a[0], 0x404);
    EXPECT_EQ(context.pc, start + 6);
    EXPECT_EQ(context.sr, 0x2700);
}

TEST_F(M68kWorkRam, IsMirroredAndWrapsWithoutTheBus) {
    bus.work_ram_start = m68k_work_ram_start;
    load({0x20BC, 0x1122, 0x3344,   // move.l #$11223344,(a0)
          0x2010,                   // move.l (a0),d0
          0x1211,                   // move.b (a1),d1
          0x34BC, 0x5566,           // move.w #$5566,(a2)
          0x3412,                   // move.w (a2),d2
          0x4A79, 0x00DF, 0xFFFE}); // tst.w $DFFFFE
    for (const bool listening : {false, true}) {
        reset();
        m68k_work_ram.fill(0);
        accesses.clear();
        hooks.on_read = hooks.on_write = listening;
        // A0 is the last word of the RAM, so its long wraps to the start. A1 is the second byte of
        // the lowest mirror and A2 the last byte of another.
        a = {0xFFFFFFFE, 0xE00001, 0xEFFFFF};
        // The target is absolute and a reset keeps the count, so the second round has to start
        // from it.
        exec(context.cycle_count + 20 + 12 + 8 + 12 + 8 + 16);
        EXPECT_THAT(d, ElementsAre(0x11223344, 0x44, 0x5566, 0, 0, 0, 0, 0));
        // Words lie low byte first: the long leaves 44 33 at the start and 22 11 at the end. The
        // word 0x5566 at the odd EFFFFF then puts 66 in the last byte and 55 in the first.
        EXPECT_THAT(std::span(m68k_work_ram).first<2>(), ElementsAre(0x55, 0x33));
        EXPECT_THAT(std::span(m68k_work_ram).last<2>(), ElementsAre(0x22, 0x66));
        // $DFFFFE is one word below the work RAM, so it alone goes to the bus.
        EXPECT_EQ(describe(accesses), "r2:dffffe");
    }
}

INSTANTIATE_TEST_SUITE_P(, M68kAccess, testing::ValuesIn(m68k_instances),
                         testing::PrintToStringParamName());

} // namespace
} // namespace kesh::test
