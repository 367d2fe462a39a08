// Slices, interrupts and reset.
//
// A slice counts its budget down and looks at nothing else until that is negative. Whatever needs
// attention sooner parks the budget, which the loop then takes back.
#include "cpu/z80/z80_cpu.h"

namespace kesh {
namespace {

using z80::Cpu;
using z80::Progress;
using z80::Sequel;

constexpr u16 nmi_address = 0x0066;
constexpr u16 mode1_address = 0x0038;
constexpr u8 opcode_rst0 = 0xC7;

bool wants_interrupt(const Z80Registers& z) {
    return z.int_line & (z80_request_nmi | z.iff2);
}

void take_nmi(Cpu& cpu) {
    cpu.call(nmi_address);
    cpu.z.int_line &= ~z80_request_nmi;
    cpu.z.iff2 = 0;
}

void take_irq(Cpu& cpu) {
    Z80Context& z = cpu.z;
    cpu.push(cpu.pc);
    z.int_line &= z80_request_nmi;
    z.iff1 = z.iff2 = 0;
    if (z.im == 0)
        cpu.pc = static_cast<u8>(z.int_vector - opcode_rst0);
    else if (z.im == 1)
        cpu.pc = mode1_address;
    else
        cpu.pc = cpu.read_word(z.i << 8 | z.int_vector);
    cpu.budget -= z.im < 2 ? 13 : 19;
}

[[gnu::noinline]] Progress take_interrupt(Z80Context& z, Progress at) {
    Cpu cpu(z, at.pc, at.budget);
    z.status &= ~z80_status_halted;
    if (z.int_line & z80_request_nmi)
        take_nmi(cpu);
    else
        take_irq(cpu);
    return cpu.charge(0);
}

Progress run(Z80Context& z, Progress at) {
    for (;;) {
        do {
            at = Cpu(z, at.pc, at.budget).dispatch(z80::op_table);
        } while (at.budget >= 0);

        if (at.sequel == Sequel::go_on)
            continue;
        if (at.sequel != Sequel::check)
            return at;
        at.budget += std::exchange(z.cycles_parked, 0);
        if (at.budget < 0 || z.reset_pending)
            return at;
        if (wants_interrupt(z))
            at = take_interrupt(z, at);
    }
}

// From a page handler: has the loop look up when the current instruction is done.
void park_budget(Z80Context& z) {
    z.cycles_parked += std::exchange(z.cycles_left, 0);
}

} // namespace

int z80_exec(Z80Context& context, u32 target) {
    if (target <= context.odometer)
        return -1;
    if (context.status & z80_status_running)
        return 0;

    const bool interrupted = wants_interrupt(context);
    if ((context.status & z80_status_halted) && !interrupted) {
        context.odometer = target - 1;
        return 0;
    }

    // Marked before an interrupt's push, which can reach a handler that calls back here.
    context.status |= z80_status_running;
    context.cycles_parked = 0;
    Progress at{context.pc, Sequel::check, static_cast<s32>(target - context.odometer - 1)};
    context.cycles_requested = static_cast<s32>(at.budget); // for a handler that the push reaches
    if (interrupted) {
        // These cycles shorten the slice, but the odometer never counts them.
        at = take_interrupt(context, at);
        context.cycles_parked = 0;
    }
    context.cycles_requested = static_cast<s32>(at.budget);

    at = run(context, at);

    context.pc = at.pc;
    if (at.sequel == Sequel::halt)
        context.odometer = target - 1;
    else
        context.odometer += context.cycles_requested - at.budget;
    context.status &= ~z80_status_running;
    if (context.reset_pending)
        z80_reset(context);
    return 0;
}

void z80_interrupt(Z80Context& context, u8 data) {
    context.int_vector = data;
    context.int_line = z80_request_irq;
    if (context.status & z80_status_running)
        park_budget(context);
}

void z80_nmi(Z80Context& context) {
    context.int_vector = nmi_address;
    context.int_line = z80_request_nmi;
    if (context.status & z80_status_running)
        park_budget(context);
}

u32 z80_read_odometer(const Z80Context& context) {
    if (!(context.status & z80_status_running))
        return context.odometer;
    return context.odometer + context.cycles_requested - context.cycles_left;
}

void z80_add_cycles(Z80Context& context, u32 cycles) {
    if (context.status & z80_status_running)
        context.cycles_left -= static_cast<s32>(cycles);
    else
        context.odometer += cycles;
}

void z80_reset(Z80Context& context) {
    if (context.status & z80_status_running) {
        context.reset_pending = true;
        park_budget(context);
        return;
    }
    z80_commit(context, {.f = z80::flag_z,
                         .ix = 0xFFFF,
                         .iy = 0xFFFF,
                         .odometer = context.odometer,
                         .reserved1 = context.reserved1,
                         .reserved2 = context.reserved2});
}

} // namespace kesh
