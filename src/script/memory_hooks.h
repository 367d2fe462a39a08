// The functions that scripts register to be called when a 68000 writes, reads or executes at an
// address.
#pragma once

#include <map>
#include <optional>

#include "tools/tools_hooks.h"

struct lua_State;

namespace kesh {

// The addresses that a script has hooked for one kind: the last of each range, by its first. No two
// overlap. The functions are in a table of the script's registry, by those first addresses too.
using HookedRanges = std::map<u32, u32>;

void script_connect_memory_hooks();
void script_create_memory_hook_tables(lua_State* lua);

// The body of a registering function: takes an address, an optional size and a function or nil.
void script_register_memory_hook(lua_State* lua, MemoryHookKind kind, u32 default_size);

// Calls, of each script, the function of the lowest address that it has hooked within the access.
void script_memory_hook_check(u32 address, MemoryHookKind kind, u32 size);

// After a script has lost its hooks.
void script_rebuild_memory_hooks();

// While a hook holds up a processor, where that is in its program: the processor's own record has
// only the place where its time slice began.
std::optional<u32> script_hooked_pc(bool sub_processor);

} // namespace kesh
