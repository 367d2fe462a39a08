/*
 * Drives an SH-2 context from outside the interpreter: it sets the context up, runs it in slices
 * and delivers interrupts. sh2_exec turns the distance to its target into a cycle budget, takes a
 * due interrupt and lets the interpreter run until the budget falls below 0 or the status changes.
 * The odometer takes in a slice only at its end. A request that arrives during a slice parks the
 * rest of the budget, so that the interpreter returns early and the request is looked at. sh2_init
 * leaves the context faulted, so sh2_reset has to follow.
 */
#include "cpu/sh2/sh2.h"

#include <algorithm>
#include <utility>

#include "cpu/sh2/sh2_internal.h"

namespace kesh {

namespace {

constexpr u32 cache_array_base = 0xC0000000;
constexpr u32 onchip_base = 0xFF000000;
constexpr u32 initial_bus_control = 0x03F0;
constexpr u8 highest_mask = 15;
constexpr int first_external_vector = 64;
constexpr int nmi_level = 16;
constexpr u8 nmi_vector = 11;

void accept_due_interrupt(Sh2Context& cpu) {
    const u8 level = cpu.pending_level;
    if (level <= cpu.interrupt_mask)
        return;
    // The request is used up, and the pending level drops to the next one that waits. With 12 and
    // 5 requested, 12 is taken and 5 becomes pending.
    const u8 vector = std::exchange(cpu.requests[level], 0);
    while (cpu.pending_level > 0 && sh2_pending_vector(cpu) == 0)
        --cpu.pending_level;

    sh2_enter_exception(cpu, vector);
    // Only now, since the SR just pushed must hold the old mask. The NMI's 16 doesn't fit SR's
    // four bits, hence the limit.
    cpu.interrupt_mask = std::min(level, highest_mask);
}

// Recorded movies rely on two things here: the cycles of an interrupt that opens the slice shorten
// it without reaching the odometer, and an instruction follows every interrupt, whatever is left.
void run_slice(Sh2Context& cpu) {
    cpu.slice_start = cpu.cycles;
    cpu.cycles_parked = 0;
    cpu.status = sh2_running;
    while (cpu.status == sh2_running) {
        sh2_run(cpu);
        // Parked cycles return before the test, or a forced check would pass for the end of the
        // slice.
        cpu.cycles += std::exchange(cpu.cycles_parked, 0);
        if (cpu.cycles < 0)
            break;
        accept_due_interrupt(cpu);
    }
    cpu.status &= ~sh2_running;
    cpu.odometer += cpu.slice_start - cpu.cycles;
}

} // namespace

void sh2_init(Sh2Context& cpu, Sh2Role role) {
    cpu = {};
    cpu.areas[cache_array_base >> 24].ram = cpu.cache;
    cpu.areas[onchip_base >> 24].device = &sh2_onchip_device;
    cpu.fetch_regions.push_back({cache_array_base, cpu.cache});
    cpu.onchip.bus_control =
        initial_bus_control | (role == Sh2Role::slave ? sh2_bus_control_slave : 0);
    cpu.status = sh2_faulted; // nothing to run before a reset
}

void sh2_reset(Sh2Context& cpu, Sh2Reset kind) {
    const u8 stopped = cpu.status & sh2_stopped;
    static_cast<Sh2Core&>(cpu) = {};
    // Set before sh2_move_pc, which may add a fault to it.
    cpu.status = stopped;
    cpu.interrupt_mask = highest_mask;

    const u32 vectors = kind == Sh2Reset::power_on ? 0 : 8;
    sh2_move_pc(cpu, sh2_read<u32>(cpu, vectors) + sh2_pc_lead);
    cpu.r[15] = sh2_read<u32>(cpu, vectors + 4);
    sh2_onchip_reset(cpu.onchip);
}

bool sh2_exec(Sh2Context& cpu, u32 target) {
    if (target <= cpu.odometer || (cpu.status & sh2_running))
        return false;
    const u32 length = std::min(target - cpu.odometer, sh2_longest_slice);
    // One less, because the slice ends below 0: a length of 10 starts at 9, and ten cycles later
    // -1 ends it.
    cpu.cycles = static_cast<s32>(length) - 1;
    // Comes before the status is examined, as an interrupt ends a sleep.
    accept_due_interrupt(cpu);

    if (cpu.status == 0) {
        run_slice(cpu);
        // The timers get the slice as it was asked for, not as it turned out.
        sh2_step_timers(cpu, length);
    } else if (cpu.status & sh2_faulted) {
        return false;
    } else {
        cpu.odometer += length;
        if (cpu.status & sh2_sleeping)
            sh2_step_timers(cpu, length);
    }
    return true;
}

u32 sh2_read_odometer(const Sh2Core& cpu) {
    if (!(cpu.status & sh2_running))
        return cpu.odometer;
    return cpu.odometer + cpu.slice_start - (cpu.cycles + cpu.cycles_parked);
}

void sh2_add_cycles(Sh2Core& cpu, u32 cycles) {
    if (cpu.status & sh2_running) // the counter can't go so far down that it overflows
        cpu.cycles = static_cast<s32>(std::max(s64{cpu.cycles} - cycles, -s64{sh2_longest_slice}));
    else
        cpu.odometer += cycles;
}

void sh2_interrupt(Sh2Context& cpu, int level) {
    // Two levels share a vector: 1 gives 64, and 14 and 15 both give 71.
    sh2_internal_interrupt(cpu, level, static_cast<u8>(first_external_vector + level / 2));
}

void sh2_internal_interrupt(Sh2Context& cpu, int level, u8 vector) {
    // A second request on the same level replaces the vector of the first.
    cpu.requests[level] = vector;
    if (level <= cpu.pending_level)
        return;
    cpu.pending_level = static_cast<u8>(level);
    if (cpu.status & sh2_running)
        sh2_force_interrupt_check(cpu);
}

void sh2_nmi(Sh2Context& cpu) {
    cpu.onchip.dma.operation |= sh2_dma_nmi_flag;
    sh2_internal_interrupt(cpu, nmi_level, nmi_vector);
}

void sh2_enter_exception(Sh2Context& cpu, u8 vector) {
    cpu.r[15] -= 8;
    sh2_write<u32>(cpu, cpu.r[15] + 4, sh2_get_sr(cpu));
    sh2_write<u32>(cpu, cpu.r[15], cpu.pc);
    cpu.status &= ~sh2_sleeping;
    cpu.cycles -= sh2_exception_cycles;
    sh2_move_pc(cpu, sh2_read<u32>(cpu, cpu.vbr + 4 * vector) + sh2_pc_lead);
}

u32 sh2_get_sr(const Sh2Core& cpu) {
    return cpu.t | cpu.s << 1 | cpu.interrupt_mask << 4 | cpu.q << 8 | cpu.m << 9;
}

void sh2_set_sr(Sh2Core& cpu, u32 value) {
    cpu.t = value & 1;
    cpu.s = value >> 1 & 1;
    cpu.interrupt_mask = value >> 4 & 0xF;
    cpu.q = value >> 8 & 1;
    cpu.m = value >> 9 & 1;
}

Sh2FetchRegion sh2_find_region(const Sh2Context& cpu, u32 pc) {
    if (cpu.region.contains(pc))
        return cpu.region;
    for (const Sh2FetchRegion& region : cpu.fetch_regions) {
        if (region.contains(pc))
            return region;
    }
    return {};
}

void sh2_set_pc(Sh2Context& cpu, u32 value) {
    if (!(cpu.status & sh2_running))
        sh2_move_pc(cpu, value);
}

void sh2_move_pc(Sh2Context& cpu, u32 value) {
    cpu.pc = value - sh2_pc_lead;
    cpu.region = sh2_find_region(cpu, value);
    if (!cpu.region.memory) {
        cpu.status |= sh2_faulted;
        sh2_end_slice(cpu);
    }
}

void sh2_skip_instruction(Sh2Context& cpu) {
    // Cleared first, so that a fault at the new PC stays on record.
    cpu.status = 0;
    sh2_set_pc(cpu, sh2_get_pc(cpu) + 2);
}

} // namespace kesh
