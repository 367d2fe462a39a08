// Fetch regions, reset, and the loop that runs a slice.
//
// At every moment of a slice, the cycles run are `cycles_requested - (budget + 1) - cycles_parked`.
#include "cpu/m68k/cpu.h"

namespace kesh {
namespace m68k {
namespace {

constexpr u32 longest_instruction = 10;

template <typename Cpu>
const M68kFetchRegion* region_holding(u32 address) {
    using Regions = std::span<const M68kFetchRegion>;
    const Regions regions =
        Cpu::is_main ? Regions(m68k_main_fetch_regions) : Regions(m68k_sub_fetch_regions);
    for (const M68kFetchRegion& region : regions) {
        if ((address & m68k_address_mask) - region.low < region.memory.size())
            return &region;
    }
    return nullptr;
}

// The host bytes from `pc` on, however close it is to the end of the window. Beyond the end they
// come from whichever region is there, or are zero.
template <typename Cpu>
std::array<u8, longest_instruction> copy_code(u64 pc) {
    std::array<u8, longest_instruction> code{};
    for (u32 i = 0; i < code.size(); ++i) {
        const u32 address = (pc + i) & m68k_address_mask;
        if (Cpu::window.holds(pc + i))
            code[i] = *Cpu::window.at(pc + i);
        else if (const M68kFetchRegion* region = region_holding<Cpu>(address))
            code[i] = region->memory[address - region->low];
    }
    return code;
}

template <typename Cpu>
bool anyone_listens() {
    return Cpu::hooks.on_instruction || Cpu::hooks.on_read || Cpu::hooks.on_write;
}

// Leaves what the hooks of this instruction may look at.
template <typename Cpu>
void announce_instruction(u64 pc) {
    Cpu::hook_pc = static_cast<u32>(pc);
    Cpu::context.sr = Cpu::read_sr();
    if (Cpu::hooks.on_instruction) [[unlikely]]
        Cpu::hooks.instruction();
}

// The step for a PC that has left the window, or is so near its end that the handler's unchecked
// fetches might. Such an instruction runs from a copy.
template <typename Cpu>
[[gnu::noinline]] Cpu step_carefully(Cpu cpu) {
    FetchWindow& window = Cpu::window;
    cpu.jump(static_cast<u32>(cpu.pc));
    if (!window.holds(cpu.pc))
        return cpu;

    const u16 opcode = load_le<u16>(copy_code<Cpu>(cpu.pc).data());
    if (anyone_listens<Cpu>())
        announce_instruction<Cpu>(cpu.pc);
    const auto code = copy_code<Cpu>(cpu.pc); // again, since the hook may have changed operands

    const std::uintptr_t copy_base = reinterpret_cast<std::uintptr_t>(code.data()) - cpu.pc;
    const std::uintptr_t region_base = std::exchange(window.base, copy_base);
    cpu.pc += 2;
    cpu = Cpu::dispatch_table[opcode](cpu, opcode);
    if (window.base == copy_base) // or else a jump has moved the window
        window.base = region_base;
    return cpu;
}

// Runs one instruction, and more until the budget is spent.
template <bool listening, typename Cpu>
Cpu dispatch(Cpu cpu) {
    do {
        if (Cpu::window.holds_any_instruction_at(cpu.pc)) [[likely]] {
            const u32 opcode = cpu.fetch_word();
            if constexpr (listening)
                announce_instruction<Cpu>(cpu.pc - 2);
            cpu = Cpu::dispatch_table[opcode](cpu, opcode);
        } else {
            cpu = step_carefully(cpu);
            if (Cpu::window.size == 0)
                break;
        }
    } while (cpu.budget >= 0);
    return cpu;
}

template <typename Cpu>
M68kExecResult run_slice(Cpu& cpu) {
    M68kContext& context = Cpu::context;
    context.cycles_parked = 0;

    // The first instruction runs whatever the budget, unless an interrupt has spent it.
    bool runnable = true;
    if (Cpu::interrupt_acceptable()) {
        cpu = Cpu::take_interrupt(cpu);
        runnable = cpu.budget >= 0;
    }
    if (!Cpu::is_main && runnable &&
        (context.trace_pending != 0 || (context.sr & m68k_sr_trace) != 0))
        cpu = Cpu::sample_trace(cpu);

    do {
        // Only a hook can set a flag in the meantime, so a run without listeners stays so.
        if (runnable)
            cpu = anyone_listens<Cpu>() ? dispatch<true>(cpu) : dispatch<false>(cpu);

        if (!Cpu::is_main && context.trace_pending != 0) {
            cpu.raise(Vector::trace);
            cpu.budget -= exception_cycles;
        }
        if (Cpu::interrupt_acceptable()) {
            cpu = Cpu::take_interrupt(cpu);
            if ((context.exec_state & exec_fetch_failed) != 0)
                return M68kExecResult::bad_pc;
        }
        cpu.budget += std::exchange(context.cycles_parked, 0);
        runnable = cpu.budget >= 0 && Cpu::window.size != 0;
    } while (runnable);
    return M68kExecResult::ok;
}

template <typename Cpu>
[[gnu::flatten]] M68kExecResult exec(u32 target) {
    M68kContext& context = Cpu::context;
    if (target <= context.cycle_count)
        return M68kExecResult::nothing_to_do;
    if ((context.irq_state[0] & Cpu::stopped_bit) != 0) {
        if (context.pc % 2 != 0)
            return M68kExecResult::halted;
        context.cycle_count = target;
        return M68kExecResult::stopped;
    }

    const u32 request = target - context.cycle_count;
    context.cycles_requested = static_cast<s32>(request);
    context.exec_state = exec_running;
    Cpu::flags.set_ccr(context.sr);
    Cpu cpu = Cpu::find_fetch_region({context.pc, s64{context.cycles_requested} - 1});
    const M68kExecResult result = Cpu::window.size != 0 ? run_slice(cpu) : M68kExecResult::bad_pc;

    context.pc = static_cast<u32>(cpu.pc);
    context.sr = Cpu::read_sr();
    context.x_flag = Cpu::flags.x;
    context.cycle_count += static_cast<u32>(context.cycles_requested - (cpu.budget + 1));
    context.exec_state = 0;
    context.cycles_requested = 0;
    context.saved_cycles = -1;
    return result;
}

template <typename Cpu>
M68kResetResult reset() {
    M68kContext& context = Cpu::context;
    if ((context.exec_state & exec_running) != 0)
        return M68kResetResult::failed;
    context.exec_state = 0;
    context.data_regs = {};
    context.addr_regs = {};
    context.other_sp = 0;
    context.sr = m68k_sr_supervisor | m68k_sr_interrupt_mask;

    // Without vectors the processor halts: it is stopped at an odd address.
    context.pc = 1;
    context.irq_state[0] = Cpu::stopped_bit;
    Cpu::find_fetch_region({});
    if (Cpu::window.size == 0)
        return M68kResetResult::failed;

    const auto vectors = copy_code<Cpu>(0);
    Cpu::sp() = std::rotl(load_le<u32>(&vectors[0]), 16);
    context.pc = std::rotl(load_le<u32>(&vectors[4]), 16);
    const bool odd = context.pc % 2 != 0;
    if (Cpu::is_main || !odd)
        context.irq_state[0] = 0;
    return odd ? M68kResetResult::odd_pc : M68kResetResult::done;
}

// What is left of a running slice becomes its whole request.
u32 reset_cycle_count(M68kContext& context) {
    const u32 count = context.current_cycle_count();
    context.cycles_requested = static_cast<s32>(s64{context.saved_cycles} + 1);
    context.cycle_count = 0;
    return count;
}

} // namespace

template <Instance instance>
Cpu<instance> Cpu<instance>::find_fetch_region(Cpu cpu) {
    const auto pc = static_cast<u32>(cpu.pc);
    if (const M68kFetchRegion* region = region_holding<Cpu>(pc)) [[likely]] {
        const u32 low = region->low | (pc & ~m68k_address_mask);
        const u64 size = region->memory.size();
        window = {.base = reinterpret_cast<std::uintptr_t>(region->memory.data()) - low,
                  .low = low,
                  .size = size,
                  .safe_size = size < longest_instruction ? 0 : size - longest_instruction + 1};
        context.fetch_low = low;
        context.fetch_high = static_cast<u32>(low + size - 1);
    } else {
        window = {};
        context.fetch_low = 0xFFFFFFFF;
        context.fetch_high = 0;
        context.exec_state |= exec_fetch_failed;
        cpu.budget -= std::exchange(context.cycles_requested, 0);
    }
    return cpu;
}

template MainCpu MainCpu::find_fetch_region(MainCpu);
template SubCpu SubCpu::find_fetch_region(SubCpu);

} // namespace m68k

M68kResetResult m68k_main_reset() {
    return m68k::reset<m68k::MainCpu>();
}

M68kResetResult m68k_sub_reset() {
    return m68k::reset<m68k::SubCpu>();
}

M68kExecResult m68k_main_exec(u32 target) {
    return m68k::exec<m68k::MainCpu>(target);
}

M68kExecResult m68k_sub_exec(u32 target) {
    return m68k::exec<m68k::SubCpu>(target);
}

u32 m68k_main_reset_cycle_count() {
    return m68k::reset_cycle_count(m68k_main_context);
}

u32 m68k_sub_reset_cycle_count() {
    return m68k::reset_cycle_count(m68k_sub_context);
}

void m68k_main_take_cycles(u32 cycles) {
    s32& budget = m68k_main_context.saved_cycles;
    budget = static_cast<s32>(static_cast<u32>(budget) - cycles);
}

} // namespace kesh
