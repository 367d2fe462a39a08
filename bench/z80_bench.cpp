// A frame's worth of a Z80 that is never idle, run line by line.
#include <algorithm>

#include <benchmark/benchmark.h>

#include "cpu/z80/z80.h"
#include "support/files.h"

namespace kesh {
namespace {

constexpr u32 line_cycles = 228;
constexpr u32 frame_cycles = 262 * line_cycles;

void z80_frame(benchmark::State& state) {
    std::array<u8, 0x2000> ram{};
    std::ranges::copy(test::fixture("z80_mixer.bin"), ram.begin());
    z80_init(z80_context);
    z80_set_ram(z80_context, ram, 0x4000);
    // Pages of 256 bytes: 0x00 to 0x1F cover 0x2000 bytes, exactly the size of the RAM.
    z80_add_fetch(z80_context, 0x00, 0x1F, ram);
    // Reads from the upper half of the address space give the low byte of the address, so 0x8034
    // reads as 0x34.
    z80_add_read_byte(z80_context, 0x80, 0xFF,
                      [](u16 address) { return static_cast<u8>(address); });

    for ([[maybe_unused]] auto frame : state) {
        z80_clear_odometer(z80_context);
        // With the odometer cleared, the targets count from the start of the frame: 228, 456 and
        // so on up to 59736.
        for (u32 target = line_cycles; target <= frame_cycles; target += line_cycles)
            z80_exec(z80_context, target);
    }
}
BENCHMARK(z80_frame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kesh
