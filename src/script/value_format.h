// Lua values as bytes. A block is 09 01 and then its values, each a tag and what that calls for.
// Numbers are little-endian.
//
//   00        nil
//   01        a boolean, in one byte
//   03        a double
//   04        a string up to its first zero, and a zero
//   1E        a signed 32-bit integer
//   1F        an unsigned 16-bit integer
//   20        a signed 16-bit integer
//   21        an unsigned 8-bit integer
//   22        within a table's array: a run of nils, counted in 32 bits
//   40 to 4F  a table: the length of its array, the number of its other entries, the array, and
//             those entries as key and value. Bits 0-1 give the width of the first count and bits
//             2-3 that of the second: 0, 1, 2 or 4 bytes.
//
// Of a function, a thread or a userdata there is only the tag, which is its type number in Lua.
#pragma once

#include <limits>

#include "base/types.h"

struct lua_State;

namespace kesh {

// The block of the values from `first` to the top of the stack. A table that contains itself has an
// empty one in that place. The script is told of values that can't be kept.
Bytes script_serialize_stack(lua_State* lua, int first);

// Pushes a block's first values, as far as they are sound, and tells the script where they aren't.
constexpr int script_all_values = std::numeric_limits<int>::max();
void script_load_record_values(lua_State* lua, ByteView block, int count);

} // namespace kesh
