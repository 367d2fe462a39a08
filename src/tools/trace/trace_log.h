// The two logs of each 68000, under Logs/ in the program's directory, which isn't made for them:
//
//     main           sub
//     trace.log      trace_cd.log      a line for each instruction, at most 64 for one address
//     hook.txt       hook_cd.txt       a line for each access within the ranges
//     hook_log.txt   hook_log_cd.txt   the ranges, as hook_ranges.h describes them
//
// The sub 68000's are opened only if a Sega CD runs at the moment when logging is switched on.
#pragma once

#include "base/types.h"
#include "tools/tools_hooks.h"

namespace kesh {

// For the menu's marks. A trigger can set the first, without opening any file.
inline bool trace_instruction_logging = false;
inline bool trace_ram_logging = false;

// The commands. They tell the user what came of them; a switch stays off when it has no file.
void trace_toggle_instruction_logging();
void trace_toggle_ram_logging();

// For the CPU hooks. Whether the logs need to hear of a kind, and the events with the details that
// the processor has left in its globals.
bool trace_logs_want(MemoryHookKind kind);
void trace_log_instruction(MemoryHookKind kind);
void trace_log_access(MemoryHookKind kind, u32 size);

} // namespace kesh
