// The 32X's block of a save state, which follows the Genesis block and shares its version.
// state_32x.cpp gives the layout.
#pragma once

#include "base/result.h"
#include "base/types.h"

namespace kesh {

constexpr std::size_t state_32x_size = 543200; // in the current version

// Writes all of the first state_32x_size bytes, and changes nothing in the machine.
void state_save_32x(std::span<u8> block);

// Checks the block that `state` begins with, for the running 32X, and gives its size. The error is
// a sentence for the user.
Result<std::size_t> state_check_32x(ByteView state, int version);

// Loads a block that has passed the check, after the Genesis block.
void state_load_32x(ByteView state, int version);

} // namespace kesh
