// Instructions a second on m68k_loop.s, in the slices that the frame routines use.
#include <benchmark/benchmark.h>

#include "base/byte_order.h"
#include "cpu/m68k/m68k.h"
#include "cpu/m68k/m68k_hooks.h"
#include "support/files.h"

namespace kesh {
namespace {

// A frame is 262 lines of 488 cycles, which makes 127856.
constexpr u32 line_cycles = 488;
constexpr u32 frame_cycles = 262 * line_cycles;

Bytes rom;
// Set back to zero and read by instructions_per_frame alone. The two listeners further down just
// add to it, so that they have a little work to do.
u64 hook_hits = 0;

// Whatever lies past the ROM falls into the 64 KB of work RAM by its low 16 bits: 0xFF8000 becomes
// 0x8000. Both hold words in little-endian order, which is why the byte accessors flip the lowest
// address bit.
u8* memory_at(u32 address) {
    return address < rom.size() ? &rom[address] : &m68k_work_ram[address & 0xFFFF];
}

// Puts the program, the buses and the fetch tables in place before the resets, because a 68000
// takes its first stack pointer and program counter from memory.
void start() {
    rom = test::fixture("m68k_loop.bin");
    // The bytes 12 34 become 34 12, from which load_le reads 0x1234. The byte of address 0 is then
    // found at 1, as address ^ 1 says.
    copy_swapping_words(rom.data(), rom.data(), rom.size());
    m68k_main_bus = m68k_sub_bus = {
        .read_byte = [](u32 address) { return *memory_at(address ^ 1); },
        .read_word = [](u32 address) { return load_le<u16>(memory_at(address)); },
        .write_byte = [](u32 address, u8 value) { *memory_at(address ^ 1) = value; },
        .write_word = [](u32 address, u16 value) { store_le<u16>(memory_at(address), value); },
    };
    m68k_main_fetch_regions[0] = m68k_sub_fetch_regions[0] = {0, rom};
    m68k_main_build_table();
    m68k_sub_build_table();
    m68k_main_reset();
    m68k_sub_reset();
    // Drops the hooks of the previous benchmark, so a caller has to set its own after start().
    m68k_hooks = {};
}

// The targets count from the start of the frame and aren't lengths. With a slice of 24 the loop
// ends at 127848, and the last call adds the remaining 8 cycles.
void run_frame(M68kExecResult (*exec)(u32), u32 slice) {
    m68k_main_reset_cycle_count();
    m68k_sub_reset_cycle_count();
    for (u32 target = slice; target < frame_cycles; target += slice)
        exec(target);
    exec(frame_cycles);
}

// Averages over 100 untimed frames from a fresh start. The counting hook would slow the timed
// loop, so m68k counts here first and then starts again.
double instructions_per_frame() {
    constexpr int frames = 100;
    start();
    hook_hits = 0;
    m68k_hooks.main = {.on_instruction = true, .instruction = [] { ++hook_hits; }};
    for (int frame = 0; frame < frames; ++frame)
        run_frame(m68k_main_exec, line_cycles);
    return static_cast<double>(hook_hits) / frames;
}

// The count comes from the main processor in slices of a line, whichever processor and slice are
// timed. The sub processor gets the same program and bus.
void m68k(benchmark::State& state, M68kExecResult (*exec)(u32), u32 slice,
          const M68kInstanceHooks& hooks) {
    const double instructions = instructions_per_frame();
    start();
    m68k_hooks.main = hooks;
    for ([[maybe_unused]] auto _ : state)
        run_frame(exec, slice);
    // This kind of counter is multiplied by the number of iterations and divided by the time, so a
    // count for one frame becomes instructions a second.
    state.counters["instructions"] = {instructions, benchmark::Counter::kIsIterationInvariantRate};
}

// Called for the writes, but counts just those to one address.
const M68kInstanceHooks write_listener{
    .on_write = true,
    .write = [](int) { hook_hits += m68k_main_hook_address == 0xFF8000 ? 1 : 0; },
};
const M68kInstanceHooks instruction_listener{
    .on_instruction = true,
    .instruction = [] { hook_hits += m68k_main_hook_pc == 8 ? 1 : 0; },
};

BENCHMARK_CAPTURE(m68k, main, m68k_main_exec, line_cycles, {});
BENCHMARK_CAPTURE(m68k, main_in_short_slices, m68k_main_exec, 24, {});
BENCHMARK_CAPTURE(m68k, main_with_write_hook, m68k_main_exec, line_cycles, write_listener);
BENCHMARK_CAPTURE(m68k, main_with_instruction_hook, m68k_main_exec, line_cycles,
                  instruction_listener);
BENCHMARK_CAPTURE(m68k, sub, m68k_sub_exec, line_cycles, {});

} // namespace
} // namespace kesh
