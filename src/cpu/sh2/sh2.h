// The Hitachi SH-2 (SH7604). One interpreter serves any number of contexts.
#pragma once

#include <vector>

#include "cpu/sh2/sh2_bus.h"
#include "cpu/sh2/sh2_onchip.h"

namespace kesh {

// Bits of `status`.
inline constexpr u8 sh2_running = 0x01;
inline constexpr u8 sh2_sleeping = 0x02; // until an interrupt
inline constexpr u8 sh2_stopped = 0x04;  // by an undefined opcode; a reset doesn't end it
inline constexpr u8 sh2_faulted = 0x10;  // by a jump outside every fetch region

// What a reset clears.
struct Sh2Core {
    std::array<u32, 16> r{};
    u32 pc = 0; // of the next instruction; out of date while the CPU runs
    u32 pr = 0;
    u32 gbr = 0;
    u32 vbr = 0;
    u32 mach = 0;
    u32 macl = 0;

    // SR, in pieces.
    bool t = false;
    bool s = false;
    bool q = false;
    bool m = false;
    u8 interrupt_mask = 0;

    u8 status = 0;
    u8 pending_level = 0;          // the highest of the requests
    std::array<u8, 32> requests{}; // for each level the vector that waits there, or 0

    Sh2FetchRegion region; // where the program runs; empty after a fault

    u32 odometer = 0;
    // While the CPU runs: the slice ends when `cycles` drops below 0. To have interrupts looked at
    // sooner, the rest of the slice is moved to `cycles_parked`. The slice began with
    // `slice_start` cycles to go.
    s32 cycles = 0;
    s32 cycles_parked = 0;
    s32 slice_start = 0;

    std::array<u8, 4096> cache{}; // serves as RAM only
};

// What a save state holds.
struct Sh2State : Sh2Core {
    Sh2OnChip onchip;
};

struct Sh2Context : Sh2State {
    std::array<Sh2Area, 256> areas; // by the top byte of the address
    std::vector<Sh2FetchRegion> fetch_regions;
};

enum class Sh2Role { master, slave };
enum class Sh2Reset { power_on, manual };

// Clears the context and leaves only the cache array and the on-chip modules mapped. The map points
// into the context, which must stay where it is.
void sh2_init(Sh2Context& cpu, Sh2Role role);

// Loads PC and R15 from their vectors, through the bus.
void sh2_reset(Sh2Context& cpu, Sh2Reset kind);

// Runs until the odometer reaches `target`; the last instruction, or a branch with its slot, may
// take it further. False when no time passed: the target was reached, or the CPU has faulted.
bool sh2_exec(Sh2Context& cpu, u32 target);

inline void sh2_write_odometer(Sh2Context& cpu, u32 cycles) {
    cpu.odometer = cycles;
}

inline void sh2_clear_odometer(Sh2Context& cpu) {
    sh2_write_odometer(cpu, 0);
}

// From a bus handler of the CPU these see the slice so far: the time includes the instructions that
// it has run, this one too, and added cycles end it that much sooner.
u32 sh2_read_odometer(const Sh2Core& cpu);
void sh2_add_cycles(Sh2Core& cpu, u32 cycles);

// Holds the CPU where it stands, as an undefined opcode does, or lets it go on.
inline void sh2_set_stop(Sh2Core& cpu) {
    cpu.status |= sh2_stopped;
}

inline void sh2_clear_stop(Sh2Core& cpu) {
    cpu.status &= ~sh2_stopped;
}

// A request on the IRL pins, of level 1 to 15, and one from an on-chip module. It waits until the
// mask lets it in.
void sh2_interrupt(Sh2Context& cpu, int level);
void sh2_internal_interrupt(Sh2Context& cpu, int level, u8 vector);

// The NMI pin. Its request outranks every mask, and it halts the DMA controller until DMAOR's NMIF
// is written back to 0.
void sh2_nmi(Sh2Context& cpu);

inline u8 sh2_pending_vector(const Sh2Core& cpu) {
    return cpu.requests[cpu.pending_level];
}

u32 sh2_get_sr(const Sh2Core& cpu);
void sh2_set_sr(Sh2Core& cpu, u32 value);

// The PC as instructions see it: 4 beyond the next one. Setting it outside every region faults.
// While the CPU runs, which a bus handler sees, the PC is out of date: the getter gives 0xFFFFFFFF
// and the setter does nothing.
inline constexpr u32 sh2_pc_lead = 4;
inline u32 sh2_get_pc(const Sh2Core& cpu) {
    return (cpu.status & sh2_running) ? 0xFFFFFFFF : cpu.pc + sh2_pc_lead;
}
void sh2_set_pc(Sh2Context& cpu, u32 value);

// For the debugger: passes over the next instruction, and ends a sleep, stop or fault.
void sh2_skip_instruction(Sh2Context& cpu);

// One access of a u8, u16 or u32, with all its effects.
template <typename T>
T sh2_read(Sh2Context& cpu, u32 address) {
    return cpu.areas[address >> 24].read<T>(cpu, address);
}

template <typename T>
void sh2_write(Sh2Context& cpu, u32 address, std::type_identity_t<T> value) {
    cpu.areas[address >> 24].write<T>(cpu, address, value);
}

} // namespace kesh
