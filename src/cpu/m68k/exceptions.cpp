// Entering exceptions; requesting and taking interrupts; the trace.
#include "cpu/m68k/access.h"

namespace kesh {
namespace m68k {
namespace {

constexpr int interrupt_cycles = 44;

// Builds the frame and returns the address of the routine. Devices and hooks see the accesses in
// this order, which is not the chip's.
template <typename Cpu>
u32 enter_exception(Cpu& cpu, Vector vector) {
    M68kContext& context = cpu.context;
    context.irq_state[0] &= ~Cpu::stopped_bit;
    const u32 routine = read<u32>(cpu, 4 * static_cast<u32>(vector));
    const u16 old_sr = cpu.read_sr();
    cpu.write_sr((old_sr | m68k_sr_supervisor) & ~m68k_sr_trace);
    context.trace_pending = 0;

    const u32 frame = cpu.sp() - 6;
    write<u32>(cpu, frame + 2, static_cast<u32>(cpu.pc));
    write<u16>(cpu, frame, old_sr);
    cpu.sp() = frame;
    return routine;
}

// Makes the running instruction the last before a slice end, where interrupts are examined and the
// parked cycles come back. An idle instance has none to park.
void cut_slice(M68kContext& context) {
    context.cycles_parked = static_cast<s32>(s64{context.cycles_parked} + context.saved_cycles + 1);
    context.saved_cycles = -1;
}

} // namespace

template <Instance instance>
Cpu<instance> Cpu<instance>::exception(Cpu cpu, Vector vector) {
    cpu.jump(enter_exception(cpu, vector));
    return cpu;
}

template <Instance instance>
Cpu<instance> Cpu<instance>::take_interrupt(Cpu cpu) {
    u8& pending = context.irq_state[0];
    const unsigned level = is_main ? pending & 7 : std::bit_width(pending) - 1;
    Vector vector = Vector::spurious_interrupt + level;
    if constexpr (!is_main) {
        vector = static_cast<Vector>(context.irq_state[level]);
        pending &= ~(1U << level);
        context.irq_level_taken = static_cast<u16>(level);
    }

    cpu.pc = enter_exception(cpu, vector);
    context.sr = (context.sr & ~m68k_sr_interrupt_mask) | level << interrupt_mask_shift;
    cpu.budget -= interrupt_cycles;
    if constexpr (is_main)
        pending = bus.acknowledge_interrupt();
    return find_fetch_region(cpu); // even inside the window, so a bank switch takes effect
}

// With T set, parks all but one cycle: one instruction runs, and the slice end traces it.
template <Instance instance>
Cpu<instance> Cpu<instance>::sample_trace(Cpu cpu) {
    context.trace_pending = (context.sr & m68k_sr_trace) >> 8;
    if (context.trace_pending != 0)
        context.cycles_parked =
            static_cast<s32>(context.cycles_parked + std::exchange(cpu.budget, 0));
    return cpu;
}

template struct Cpu<Instance::main>;
template struct Cpu<Instance::sub>;

} // namespace m68k

void m68k_main_set_irq_level(u8 level) {
    m68k_main_context.irq_state[0] = level;
    m68k::cut_slice(m68k_main_context);
}

M68kIrqResult m68k_sub_raise_interrupt(u32 level, int vector) {
    if (level < 1 || level > 7 || vector < m68k_spurious_vector || vector > 255)
        return M68kIrqResult::bad_argument;
    std::array<u8, 8>& state = m68k_sub_context.irq_state;
    if ((state[0] >> level & 1) != 0)
        return M68kIrqResult::already_pending;

    if (vector < 0)
        vector = static_cast<int>(m68k::Vector::spurious_interrupt +
                                  (vector == m68k_autovector ? level : 0));
    state[level] = static_cast<u8>(vector);
    state[0] = (state[0] | 1U << level) & ~m68k::SubCpu::stopped_bit;
    m68k::cut_slice(m68k_sub_context);
    return M68kIrqResult::queued;
}

} // namespace kesh
