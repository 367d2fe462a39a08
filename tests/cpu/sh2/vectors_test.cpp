// Holds the interpreter against recorded cases of four instructions each.
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "base/text.h"
#include "cpu/sh2/sh2.h"
#include "support/cpu_vectors.h"

namespace kesh {
namespace {

using test::CpuSnapshot;
using test::CpuVector;

constexpr u16 add_r1_r1 = 0x311C;

// Data: 4 GB without holes. Code: windows onto it, wider than a branch or a literal can reach.
std::map<u32, u8> memory;
std::array<std::array<u8, 0x4000>, 2> windows;

u32 read_bytes(const std::map<u32, u8>& bytes, u32 address, u32 count) {
    u32 value = 0;
    for (u32 i = 0; i < count; ++i) {
        const auto byte = bytes.find(address + i);
        value = value << 8 | (byte != bytes.end() ? byte->second : 0);
    }
    return value;
}

struct FlatBus {
    template <typename T>
    static T read(Sh2Context&, u32 address) {
        return static_cast<T>(read_bytes(memory, address, sizeof(T)));
    }

    template <typename T>
    static void write(Sh2Context&, u32 address, T value) {
        for (u32 i = 0; i < sizeof(T); ++i)
            memory[address + i] = static_cast<u8>(value >> 8 * (sizeof(T) - 1 - i));
    }
};

bool is_taken_delayed_branch(u32 opcode, bool t) {
    return (opcode & 0xE000) == 0xA000 ||                   // BRA, BSR
           (opcode & 0xFF00) == (t ? 0x8D00U : 0x8F00U) ||  // BT/S, BF/S
           (opcode & 0xF0DF) == 0x0003 ||                   // BRAF, BSRF
           (opcode & 0xF0DF) == 0x400B || opcode == 0x000B; // JMP, JSR, RTS
}

struct Case : CpuVector {
    u32 address = before.registers.at("pc") + 2; // of the instruction under test
    u32 opcode = read_bytes(before.memory, address, 2);
    bool delayed = is_taken_delayed_branch(opcode, before.registers.at("sr") & 1);
};

// Where Kesh departs from the chip. The idle loops would, but no case has the instructions around
// the branch that they look for.
struct Departure {
    u16 mask;
    u16 bits;
    void (*amend)(Case&);
};

// The case ends between the second run of a branch to itself and its slot, which Kesh never splits.
void finish_second_slot(Case& c) {
    if (!c.delayed)
        return;
    ASSERT_EQ(read_bytes(c.before.memory, c.address + 2, 2), add_r1_r1);
    c.after.registers["r1"] = 4 * c.before.registers["r1"];
    c.after.registers["pc"] = c.address;
}

constexpr std::array<Departure, 2> departures = {{
    {0xEFFF, 0xAFFE, finish_second_slot}, // BRA, BSR
    {0xFDFF, 0x8DFE, finish_second_slot}, // BT/S, BF/S
}};

std::vector<std::pair<std::string, u32*>> name_registers(Sh2Context& cpu, u32& sr) {
    std::vector<std::pair<std::string, u32*>> names = {
        {"pc", &cpu.pc},   {"sr", &sr},         {"pr", &cpu.pr},     {"gbr", &cpu.gbr},
        {"vbr", &cpu.vbr}, {"mach", &cpu.mach}, {"macl", &cpu.macl},
    };
    for (std::size_t n = 0; n < cpu.r.size(); ++n)
        names.emplace_back("r" + std::to_string(n), &cpu.r[n]);
    return names;
}

class FlatCpu {
public:
    FlatCpu() { cpu_.areas.fill({.device = &sh2_device<FlatBus>}); }

    // Gives what went wrong.
    std::string run(const Case& c) {
        memory = c.before.memory;
        static_cast<Sh2Core&>(cpu_) = {};
        for (const auto& [name, value] : registers_)
            *value = c.before.registers.at(name);
        sh2_set_sr(cpu_, sr_);
        cpu_.fetch_regions = {window(0, cpu_.pc), window(1, c.after.registers.at("pc"))};
        sh2_set_pc(cpu_, sh2_get_pc(cpu_));

        // A branch and its slot are one step.
        for (int steps = c.delayed ? 3 : 4; steps > 0; --steps)
            sh2_exec(cpu_, cpu_.odometer + 1);
        sr_ = sh2_get_sr(cpu_);
        return differences(c.after);
    }

private:
    static Sh2FetchRegion window(int index, u32 centre) {
        auto& bytes = windows[index];
        const Sh2FetchRegion region{static_cast<u32>(centre - bytes.size() / 2), bytes};
        std::memset(bytes.data(), 0, bytes.size());
        for (const auto& [address, byte] : memory) {
            if (region.contains(address))
                region.memory.write(address, byte);
        }
        return region;
    }

    std::string differences(const CpuSnapshot& expected) const {
        std::string text = cpu_.status == 0 ? "" : " the CPU halted";
        for (const auto& [name, value] : registers_) {
            const u32 wanted = expected.registers.at(name);
            if (*value != wanted)
                text += text_format(" %s=%X, not %X", name.c_str(), *value, wanted);
        }
        std::map<u32, u8> touched = memory;
        touched.insert(expected.memory.begin(), expected.memory.end());
        for (const auto& [address, unused] : touched) {
            const u32 found = read_bytes(memory, address, 1);
            const u32 wanted = read_bytes(expected.memory, address, 1);
            if (found != wanted)
                text += text_format(" (%X)=%X, not %X", address, found, wanted);
        }
        return text;
    }

    Sh2Context cpu_;
    u32 sr_ = 0;
    std::vector<std::pair<std::string, u32*>> registers_ = name_registers(cpu_, sr_);
};

TEST(Sh2Vectors, EveryCaseMatches) {
    FlatCpu cpu;
    int failures = 0;
    const int count = test::for_each_cpu_vector("sh2.txt.gz", [&](const CpuVector& vector) {
        Case c{vector};
        for (const Departure& departure : departures) {
            if ((c.opcode & departure.mask) == departure.bits)
                departure.amend(c);
        }
        const std::string wrong = cpu.run(c);
        if (!wrong.empty() && ++failures <= 40)
            ADD_FAILURE() << "line " << c.line << ", " << text_format("%04X:", c.opcode) << wrong;
    });
    EXPECT_GT(count, 0);
    EXPECT_EQ(failures, 0) << "of " << count << " cases";
}

} // namespace
} // namespace kesh
