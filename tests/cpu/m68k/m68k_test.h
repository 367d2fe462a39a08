// The fixture of the tests that vectors can't replace: a reset processor about to run from `start`.
#pragma once

#include <gmock/gmock.h>

#include "cpu/m68k/flat_machine.h"

namespace kesh::test {

constexpr u16 nop = 0x4E71;
constexpr u16 rte = 0x4E73;

class M68kFixture : public FlatMachine {
public:
    static constexpr u32 start = 0x1000;
    static constexpr u32 stack = 0x8000;

    // Every vector leads to a run of NOPs of its own.
    static constexpr u32 routine(u32 vector) { return 0x10000 + 0x100 * vector; }

    explicit M68kFixture(const M68kInstance& instance) : FlatMachine(instance) {
        put(0, {0, stack, 0, start});
        for (u32 vector = 2; vector < 256; ++vector) {
            put(4 * vector,
                {static_cast<u16>(routine(vector) >> 16), static_cast<u16>(routine(vector))});
            put(routine(vector), std::vector<u16>(0x80, nop));
        }
        put(start, std::vector<u16>(0x200, nop));
        reset();
    }

    void load(const std::vector<u16>& code) { put(start, code); }

    // Runs one instruction, or takes one interrupt, and returns the cycles.
    u32 step() {
        const u32 before = context.cycle_count;
        exec(before + 1);
        return context.cycle_count - before;
    }

    void request(u8 level) {
        if (is_main)
            m68k_main_set_irq_level(level);
        else
            m68k_sub_raise_interrupt(level);
    }

    u32 cycle_count_now() const {
        return is_main ? m68k_main_read_cycle_count() : m68k_sub_read_cycle_count();
    }

    u16 stacked_sr() { return word(a[7]); }
    u32 stacked_pc() { return long_word(a[7] + 2); }

    std::array<u32, 8>& d = context.data_regs;
    std::array<u32, 8>& a = context.addr_regs;
};

struct M68kBothTest : testing::TestWithParam<M68kInstance>, M68kFixture {
    M68kBothTest() : M68kFixture(GetParam()) {}
};

struct M68kMainTest : testing::Test, M68kFixture {
    M68kMainTest() : M68kFixture(m68k_main_instance) {}
};

struct M68kSubTest : testing::Test, M68kFixture {
    M68kSubTest() : M68kFixture(m68k_sub_instance) {}
};

} // namespace kesh::test
