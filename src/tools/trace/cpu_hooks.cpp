#include "tools/trace/cpu_hooks.h"

#include "cpu/m68k/m68k.h"
#include "cpu/m68k/m68k_hooks.h"

namespace kesh {
namespace {

using enum MemoryHookKind;

template <MemoryHookKind kind, u32& address>
void hook_access(int size) {
    tools_hooks.memory_accessed(address, kind, size);
}

template <MemoryHookKind kind, u32& pc>
void hook_instruction() {
    tools_hooks.memory_accessed(pc & m68k_address_mask, kind, 2);
}

} // namespace

void trace_install_hooks() {
    m68k_hooks.main.write = hook_access<main_write, m68k_main_hook_address>;
    m68k_hooks.main.read = hook_access<main_read, m68k_main_hook_address>;
    m68k_hooks.main.instruction = hook_instruction<main_execute, m68k_main_hook_pc>;
    m68k_hooks.sub.write = hook_access<sub_write, m68k_sub_hook_address>;
    m68k_hooks.sub.read = hook_access<sub_read, m68k_sub_hook_address>;
    m68k_hooks.sub.instruction = hook_instruction<sub_execute, m68k_sub_hook_pc>;
}

void trace_report_to_scripts(MemoryHookKind kind, bool wanted) {
    const std::array flags = {&m68k_hooks.main.on_write,       &m68k_hooks.main.on_read,
                              &m68k_hooks.main.on_instruction, &m68k_hooks.sub.on_write,
                              &m68k_hooks.sub.on_read,         &m68k_hooks.sub.on_instruction};
    *flags[static_cast<std::size_t>(kind)] = wanted;
}

} // namespace kesh
