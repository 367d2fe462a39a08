// The 32X's block of a save state, which follows the Genesis block and shares its version.
// state_32x.cpp gives the layout.
#pragma once

#include "base/result.h"
#include "base/types.h"

namespace kesh {

constexpr std::size_t state_32x_size(int version) {
    return version >= 9 ? 543200 : 543167;
}

// Writes every byte of a block of the current version, and changes nothing in the machine.
void state_save_32x(std::span<u8> block);

// Needs a running 32X. The error is a sentence for the user.
Status state_check_32x(ByteView block, int version);

// Loads a block that has passed the check, after the Genesis block.
void state_load_32x(ByteView block, int version);

} // namespace kesh
