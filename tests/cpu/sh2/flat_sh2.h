// An SH-2 on 64 KB of RAM and nothing else, which runs programs given as assembly text.
#pragma once

#include <algorithm>

#include <gtest/gtest.h>

#include "cpu/sh2/sh2.h"
#include "support/files.h"

namespace kesh::test {

// Semicolons separate statements too.
inline Bytes assemble_sh2(std::string_view source) {
    const ScratchDirectory directory;
    directory.write("program.s", std::string(source) + "\n");
    run_tool("cd '" + directory.path().string() +
             "' && sh-elf-as --isa=sh2 --big -o program.o program.s"
             " && sh-elf-objcopy -O binary -j .text program.o program.bin");
    return contents(directory / "program.bin");
}

class FlatSh2 : public testing::Test {
protected:
    static constexpr u32 start = 0x1000;
    static constexpr u32 data = 0x4000;
    static constexpr u32 stack = 0x8000;

    // Every other vector leads to a handler of its own, which sleeps.
    static constexpr u32 handler(u32 vector) { return 0x2000 + 0x20 * vector; }

    FlatSh2() {
        sh2_init(cpu, Sh2Role::master);
        cpu.areas[0].ram = ram;
        cpu.fetch_regions.push_back({0, ram});
        for (u32 vector = 0; vector < 256; ++vector) {
            poke<u32>(4 * vector, handler(vector));
            poke<u16>(handler(vector), 0x001B);
        }
        poke<u32>(0, start);
        poke<u32>(4, stack);
        sh2_reset(cpu, Sh2Reset::power_on);
    }

    void place(std::string_view source, u32 address = start) {
        std::ranges::copy(assemble_sh2(source), &ram[address]);
    }

    template <typename T>
    T peek(u32 address) {
        return sh2_read<T>(cpu, address);
    }

    template <typename T>
    void poke(u32 address, u32 value) {
        sh2_write<T>(cpu, address, static_cast<T>(value));
    }

    // Runs a slice, and gives the cycles that it took.
    u32 run(u32 cycles) {
        sh2_clear_odometer(cpu);
        sh2_exec(cpu, cycles);
        return cpu.odometer;
    }

    u32 step() { return run(1); }
    void go_to(u32 address) { sh2_set_pc(cpu, address + sh2_pc_lead); }

    std::array<u8, 0x10000> ram{};
    Sh2Context cpu;
};

} // namespace kesh::test
