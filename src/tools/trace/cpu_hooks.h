// The listener of both 68000s, which hands their instructions and data accesses to the trace logs
// and the scripts. A kind that neither wants is not reported by the processor, and costs nothing.
#pragma once

#include "tools/tools_hooks.h"

namespace kesh {

// Fills `m68k_hooks`.
void trace_install_hooks();

// Whether `tools_hooks.memory_accessed` is called for this kind. It may be changed from that hook.
void trace_report_to_scripts(MemoryHookKind kind, bool wanted);

} // namespace kesh
