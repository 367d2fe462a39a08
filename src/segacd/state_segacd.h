// The Sega CD's block of a save state, which follows the Genesis block and shares its version.
// state_segacd.cpp gives the layout.
#pragma once

#include "base/result.h"
#include "base/types.h"

namespace kesh {

std::size_t state_segacd_size(int version);

// Writes all of a block of the current version, and changes nothing in the machine.
void state_save_segacd(std::span<u8> block);

// The error is a sentence for the user.
Status state_check_segacd(ByteView block, int version);

// Loads a block that has passed the check, after the Genesis block.
void state_load_segacd(ByteView block, int version);

} // namespace kesh
