// The listener of both 68000s, which hands their instructions and data accesses to the trace logs
// and the scripts. A kind that neither wants is not reported by the processor, and costs nothing.
#pragma once

#include "tools/tools_hooks.h"

namespace kesh {

// The size that an instruction is reported with.
constexpr u32 m68k_opcode_size = 2;

// Fills `m68k_hooks`.
void trace_install_hooks();

// Whether `tools_hooks.memory_accessed` is called for this kind. It may be changed from that hook.
void trace_report_to_scripts(MemoryHookKind kind, bool wanted);

// For the logs: after a change in what they want, and to report something on their own account.
void trace_update_listeners();
void trace_tell_scripts(u32 address, MemoryHookKind kind, u32 size);

} // namespace kesh
