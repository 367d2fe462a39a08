// Runs the processor vectors on both instances. Where Kesh departs from the chip on purpose, the
// table below turns the chip's result into Kesh's, and everything is still compared.
#include <gtest/gtest.h>

#include "cpu/m68k/flat_machine.h"
#include "support/cpu_vectors.h"

namespace kesh {
namespace {

using test::CpuSnapshot;
using test::CpuVector;

// Bytes are joined in big-endian order, and one that the snapshot doesn't list counts as zero.
// Each address is masked by itself, so a read may wrap at the end of the address space.
u32 read_bytes(const CpuSnapshot& snapshot, u32 address, u32 size) {
    u32 value = 0;
    for (u32 i = 0; i < size; ++i) {
        const auto found = snapshot.memory.find((address + i) & m68k_address_mask);
        value = value << 8 | (found != snapshot.memory.end() ? found->second : 0);
    }
    return value;
}

// A case, with the means to look at its operands and to amend what it expects.
struct Case : CpuVector {
    // extension() counts words from PC + 2, so index -1 lands on the PC itself, where the opcode
    // is.
    u32 opcode = extension(-1);

    u32 extension(int index) const {
        return read_bytes(before, before.registers.at("pc") + 2 + 2 * index, 2);
    }
    u32 x() const { return opcode >> 9 & 7; }
    u32 y() const { return opcode & 7; }
    u32 mode() const { return opcode >> 3 & 7; }
    u32 old_sr() const { return before.registers.at("sr"); }
    u32 d(u32 number) const { return before.registers.at("d" + std::to_string(number)); }
    // A7 has no entry of its own: the S bit of the old SR decides which stack pointer it means.
    u32 a(u32 number) const {
        const char* stack = (old_sr() & m68k_sr_supervisor) != 0 ? "ssp" : "usp";
        return before.registers.at(number == 7 ? stack : "a" + std::to_string(number));
    }

    // What the effective address adds to the cost of a word operation.
    int operand_cycles() const {
        // Entries 0 to 6 are the modes, and mode 7 spreads over 7 to 11 by its register field:
        // with register 2 it takes entry 9, which costs 8.
        constexpr std::array cost{0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4};
        return cost.at(mode() < 7 ? mode() : 7 + y());
    }

    // The registers are those from before the instruction, hence base - 2 for predecrement. An
    // immediate is read at pc, which here already points past the opcode. Only the address for the
    // case's mode is read.
    u32 word_operand() const {
        const u32 pc = before.registers.at("pc") + 2;
        const u32 word = extension(0);
        const u32 index = (word & 0x8000) != 0 ? a(word >> 12 & 7) : d(word >> 12 & 7);
        const u32 indexed =
            static_cast<s8>(word) + ((word & 0x800) != 0 ? index : static_cast<s16>(index));
        const u32 offset = static_cast<s16>(word);
        const u32 base = a(y());
        const std::array<u32, 12> addresses{0,
                                            0,
                                            base,
                                            base,
                                            base - 2,
                                            base + offset,
                                            base + indexed,
                                            offset,
                                            word << 16 | extension(1),
                                            pc + offset,
                                            pc + indexed,
                                            pc};
        return mode() == 0 ? d(y()) & 0xFFFF
                           : read_bytes(before, addresses.at(mode() < 7 ? mode() : 7 + y()), 2);
    }

    void expect_byte(u32 address, u32 value) {
        after.memory[address & m68k_address_mask] = static_cast<u8>(value);
    }
    // Only the flags in `which` change. Callers pass ~0U to set them, 0 to clear them, or an old
    // SR to restore them.
    void expect_flags(u32 which, u32 values) {
        after.registers["sr"] = (after.registers["sr"] & ~which) | (values & which);
    }
    // The exception frame begins with the SR, whose low byte at SSP + 1 holds the flags. It's
    // copied from the expected SR, so expect_flags must come first.
    void expect_stacked_flags() { expect_byte(after.registers["ssp"] + 1, after.registers["sr"]); }
};

constexpr u32 nzvc = m68k_sr_n | m68k_sr_z | m68k_sr_v | m68k_sr_c;

void clear_v(Case& c) {
    c.expect_flags(m68k_sr_v, 0);
}

// With a digit above 9, the binary difference is corrected wherever it isn't decimal.
void sbcd(Case& c) {
    const bool in_memory = c.mode() == 1;
    // Predecrement moves by 1, or by 2 for A7, which stays even. When both operands name one
    // register, the second decrement starts from the first one's result.
    const u32 source = c.a(c.y()) - (c.y() == 7 ? 2 : 1);
    const u32 destination = (c.x() == c.y() ? source : c.a(c.x())) - (c.x() == 7 ? 2 : 1);
    const u32 from = in_memory ? read_bytes(c.before, source, 1) : c.d(c.y()) & 0xFF;
    const u32 to = in_memory ? read_bytes(c.before, destination, 1) : c.d(c.x()) & 0xFF;
    clear_v(c);
    if (from % 16 <= 9 && from / 16 <= 9 && to % 16 <= 9 && to / 16 <= 9)
        return;

    const u32 x = (c.old_sr() & m68k_sr_x) != 0 ? 1 : 0;
    const u8 binary = to - from - x;
    // Take 0x10 - 0x0C without X: the binary difference is 4, the low digit borrows, and 4 - 6
    // gives 0xFE. The high digit needs no correction, yet C and X are set because the low
    // correction went below zero.
    const bool low = binary % 16 > 9 || to % 16 < from % 16 + x;
    const bool high = binary > 0x99 || to < from + x;
    const u8 result = binary - (low ? 6 : 0) - (high ? 0x60 : 0);
    c.expect_flags(m68k_sr_x | m68k_sr_c, high || (low && binary < 6) ? ~0U : 0);
    c.expect_flags(m68k_sr_n, result >= 0x80 ? ~0U : 0);
    // A zero result leaves Z as it was, so after a chain of bytes Z tells whether all of them were
    // zero.
    c.expect_flags(m68k_sr_z, result == 0 ? c.old_sr() : 0);
    if (in_memory)
        c.expect_byte(destination, result);
    else
        c.after.registers["d" + std::to_string(c.x())] = (c.d(c.x()) & ~0xFFU) | result;
}

// In bounds, NZVC end up clear and the vector's cycles stand. A value of -1 traps with N set, and
// 5 against a bound of 3 traps with all four clear.
void chk(Case& c) {
    const auto value = static_cast<s16>(c.d(c.x()));
    c.expect_flags(nzvc, value < 0 ? m68k_sr_n : 0);
    if (value < 0 || value > static_cast<s16>(c.word_operand())) {
        c.expect_stacked_flags();
        c.cycles = 40 + c.operand_cycles();
    }
}

// A zero divisor traps with NZVC untouched. Any other division costs the same whatever its values,
// even on overflow: divide<133> on (A0) gives 133 + 4 = 137.
template <int flat_cycles>
void divide(Case& c) {
    if (c.word_operand() == 0) {
        c.expect_flags(nzvc, c.old_sr());
        c.expect_stacked_flags();
        c.cycles = 38 + c.operand_cycles();
        return;
    }
    if ((c.after.registers["sr"] & m68k_sr_v) != 0)
        c.expect_flags(nzvc, m68k_sr_v);
    c.cycles = flat_cycles + c.operand_cycles();
}

template <int cycles>
void costs(Case& c) {
    c.cycles = cycles;
}

void clr_short(Case& c) {
    if (c.mode() != 0)
        c.cycles = 6 + c.operand_cycles();
}

struct Departure {
    u16 mask;
    u16 bits;
    void (*amend)(Case&);
};

// The masks leave free the bits that an amendment reads itself: 0xF1F0 ignores bit 3, so sbcd gets
// both the register and the memory form and tells them apart by mode().
constexpr Departure departures[] = {
    {0xF1F0, 0xC100, clear_v},     // ABCD
    {0xFFC0, 0x4800, clear_v},     // NBCD
    {0xF1F0, 0x8100, sbcd},        // SBCD
    {0xF1C0, 0x4180, chk},         // CHK
    {0xF1C0, 0x80C0, divide<133>}, // DIVU
    {0xF1C0, 0x81C0, divide<150>}, // DIVS
    {0xFFF8, 0x50C8, costs<8>},    // DBT
    {0xF1F8, 0x5048, costs<4>},    // ADDQ.W to An
    {0xFF80, 0x4200, clr_short},   // CLR.B, CLR.W
    {0xFFF8, 0x4280, costs<8>},    // CLR.L Dn
    {0xFFF8, 0x0280, costs<14>},   // ANDI.L to Dn
    {0xF1FF, 0x013C, costs<8>},    // BTST Dn,#imm
    {0xF178, 0x0140, costs<8>},    // BCHG, BSET Dn,Dn
    {0xF1F8, 0x0180, costs<10>},   // BCLR Dn,Dn
    {0xFF78, 0x0840, costs<12>},   // BCHG, BSET #n,Dn
    {0xFFF8, 0x0880, costs<14>},   // BCLR #n,Dn
};

// The pointers lead into the context, so run can both load and compare through them. A7 is named
// after the current mode, so the SR must be set first, and the map built anew after an
// instruction.
std::map<std::string, u32*> registers_of(M68kContext& context) {
    const bool supervisor = context.supervisor();
    std::map<std::string, u32*> named{
        {"pc", &context.pc},
        {supervisor ? "ssp" : "usp", &context.addr_regs[7]},
        {supervisor ? "usp" : "ssp", &context.other_sp},
    };
    for (int i = 0; i < 8; ++i) {
        named["d" + std::to_string(i)] = &context.data_regs.at(i);
        if (i < 7)
            named["a" + std::to_string(i)] = &context.addr_regs.at(i);
    }
    return named;
}

// Lists what came out wrong, and leaves the memory zero again.
std::string run(test::FlatMachine& machine, const Case& c) {
    M68kContext& context = machine.context;
    context = {};
    context.sr = static_cast<u16>(c.old_sr());
    for (const auto& [name, value] : registers_of(context))
        *value = c.before.registers.at(name);
    for (const auto& [address, value] : c.before.memory)
        machine.byte(address) = value;
    machine.accesses.clear();

    // cycle_count starts at zero, so a limit of 1 ends after a single instruction.
    machine.exec(1);

    std::ostringstream wrong;
    const auto compare = [&](const auto& what, u32 actual, u32 expected) {
        if (actual != expected)
            wrong << std::hex << " " << what << " is " << actual << ", not " << expected << ";";
    };
    compare("cycles", context.cycle_count, c.cycles);
    compare("sr", context.sr, c.after.registers.at("sr"));
    for (const auto& [name, value] : registers_of(context))
        compare(name, *value, c.after.registers.at(name));
    // exchange reads the byte and zeroes it in one go. What the loop below still finds nonzero at
    // an accessed address is therefore something that the vector doesn't expect.
    for (const auto& [address, value] : c.after.memory)
        compare(address, std::exchange(machine.byte(address), 0), value);
    for (const test::BusAccess& access : machine.accesses) {
        for (u32 address = access.address; address < access.address + access.size; ++address)
            compare(address, std::exchange(machine.byte(address), 0), 0);
    }
    return wrong.str();
}

class M68kVectors : public testing::TestWithParam<test::M68kInstance> {};

TEST_P(M68kVectors, EveryCaseMatches) {
    test::FlatMachine machine(GetParam());
    int failures = 0;
    const int count = test::for_each_cpu_vector("m68000.txt.gz", [&](const CpuVector& vector) {
        Case c{vector};
        for (const Departure& departure : departures) {
            if ((c.opcode & departure.mask) == departure.bits)
                departure.amend(c);
        }
        const std::string wrong = run(machine, c);
        if (!wrong.empty() && ++failures <= 40)
            ADD_FAILURE() << "line " << c.line << ", " << c.label << ":" << wrong;
    });
    // Without this, an empty vector file would pass.
    EXPECT_GT(count, 0);
    EXPECT_EQ(failures, 0) << "of " << count << " cases";
}

INSTANTIATE_TEST_SUITE_P(, M68kVectors, testing::ValuesIn(test::m68k_instances),
                         testing::PrintToStringParamName());

} // namespace
} // namespace kesh
