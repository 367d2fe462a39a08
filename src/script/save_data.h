// The ".luasav" files that hold what scripts keep with a state, and their persisted globals.
//
// A file is its records, one after the other: the key and the length of the block, each in 32 bits
// and little-endian, and then the block, which value_format.h describes.
#pragma once

#include <string_view>
#include <vector>

#include "base/types.h"

struct lua_State;

namespace kesh {

struct ScriptDataRecord {
    u32 key = 0;
    Bytes block;
};

using ScriptDataList = std::vector<ScriptDataRecord>;

// The key that stands for a name: its CRC-32.
u32 script_data_key(std::string_view name);

// The first with that key, or null.
const ScriptDataRecord* script_find_record(const ScriptDataList& list, u32 key);

Bytes script_data_list_write(const ScriptDataList& list);

// A record that is cut short is left out, and the script is told.
ScriptDataList script_data_list_read(lua_State* lua, ByteView data);

void script_report_corrupted_data(lua_State* lua);

} // namespace kesh
