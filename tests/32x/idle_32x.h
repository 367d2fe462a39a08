// A 32X whose three processors idle, for tests that work its buses themselves.
#pragma once

#include <algorithm>

#include <gtest/gtest.h>

#include "32x/sys32x.h"
#include "32x/vdp32x.h"
#include "machine/bus_main.h"
#include "support/sega32x.h"

namespace kesh::test {

class Idle32x : public testing::Test {
protected:
    // The bases of the registers, for the SH-2s and for the 68000.
    static constexpr u32 sh2_system = 0x20004000, sh2_vdp = 0x20004100, sh2_palette = 0x20004200;
    static constexpr u32 m68k_system = 0xA15100, m68k_vdp = 0xA15180, m68k_palette = 0xA15200;

    Idle32x() { start_32x(idle_rom()); }

    template <typename T>
    static T read(u32 address, Sh2Context& cpu = sh2_master) {
        return sh2_read<T>(cpu, address);
    }

    template <typename T>
    static void write(u32 address, u32 value, Sh2Context& cpu = sh2_master) {
        sh2_write<T>(cpu, address, static_cast<T>(value));
    }

    static void give_vdp_to_sh2s() { write<u8>(sh2_system, 0x80); }
};

} // namespace kesh::test
