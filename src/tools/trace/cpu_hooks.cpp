/*
 * Passes the memory accesses and instructions of both 68000s on to the trace logs and the scripts.
 * For each kind, an entry in listeners records which of the two want it, and the processor's flag
 * is raised while at least one does. As the flag doesn't say which, the hooks look at the entry
 * again.
 */
#include "tools/trace/cpu_hooks.h"

#include "cpu/m68k/m68k.h"
#include "cpu/m68k/m68k_hooks.h"
#include "tools/trace/trace_log.h"

namespace kesh {
namespace {

using enum MemoryHookKind;

struct Listeners {
    bool& reported; // the processor's flag
    bool scripts = false;
    bool logs = false;

    // Has to follow every change of the two fields above, or the processor's flag goes stale.
    void update() { reported = scripts || logs; }
};

// In the order of MemoryHookKind.
constinit std::array<Listeners, memory_hook_kind_count> listeners{{
    {m68k_hooks.main.on_write},
    {m68k_hooks.main.on_read},
    {m68k_hooks.main.on_instruction},
    {m68k_hooks.sub.on_write},
    {m68k_hooks.sub.on_read},
    {m68k_hooks.sub.on_instruction},
}};

Listeners& listeners_of(MemoryHookKind kind) {
    return listeners[static_cast<std::size_t>(kind)];
}

// The processor's variables are template arguments, so each instance is a plain function that fits
// a hook taking just the size.
template <MemoryHookKind kind, u32& pc, u32& address>
void hook_access(int size) {
    // The masked value is written back, so whatever reads this variable later sees it without the
    // upper bits.
    pc &= m68k_address_mask;
    const u32 accessed = address; // a trigger's script may make accesses of its own
    if (listeners_of(kind).logs) [[unlikely]]
        trace_log_access(kind, size);
    trace_tell_scripts(accessed, kind, size);
}

template <MemoryHookKind kind, u32& pc>
void hook_instruction() {
    pc &= m68k_address_mask;
    if (listeners_of(kind).logs) [[unlikely]]
        trace_log_instruction(kind);
    trace_tell_scripts(pc, kind, m68k_opcode_size);
}

} // namespace

void trace_install_hooks() {
    m68k_hooks.main.write = hook_access<main_write, m68k_main_hook_pc, m68k_main_hook_address>;
    m68k_hooks.main.read = hook_access<main_read, m68k_main_hook_pc, m68k_main_hook_address>;
    m68k_hooks.main.instruction = hook_instruction<main_execute, m68k_main_hook_pc>;
    m68k_hooks.sub.write = hook_access<sub_write, m68k_sub_hook_pc, m68k_sub_hook_address>;
    m68k_hooks.sub.read = hook_access<sub_read, m68k_sub_hook_pc, m68k_sub_hook_address>;
    m68k_hooks.sub.instruction = hook_instruction<sub_execute, m68k_sub_hook_pc>;
}

void trace_report_to_scripts(MemoryHookKind kind, bool wanted) {
    Listeners& these = listeners_of(kind);
    these.scripts = wanted;
    these.update();
}

// What the logs want is stored here and not asked again at each access, so this has to run after
// anything that alters the answer of trace_logs_want.
void trace_update_listeners() {
    for (std::size_t kind = 0; kind < listeners.size(); ++kind) {
        Listeners& these = listeners[kind];
        these.logs = trace_logs_want(static_cast<MemoryHookKind>(kind));
        these.update();
    }
}

void trace_tell_scripts(u32 address, MemoryHookKind kind, u32 size) {
    // The logs alone may have raised the flag.
    if (listeners_of(kind).scripts)
        tools_hooks.memory_accessed(address, kind, size);
}

} // namespace kesh
