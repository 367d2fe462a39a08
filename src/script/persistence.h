// Global variables that outlast a run of their script, and the last step of a run.
//
// Two files of save_data.h in the state directory have a record for each variable, under the key of
// its name: "d.X.luasav" its default as it was last declared, and "e.X.luasav" its value at the
// end. X is the script's file name, or its save key in hexadecimal if it has chosen one.
#pragma once

#include "script/context.h"

namespace kesh {

int script_persist_global_variables(lua_State* lua);

// Calls the script's exit function and writes the two files, once in a run.
void script_before_exit(ScriptContext& script);

} // namespace kesh
