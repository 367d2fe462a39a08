// The Genesis block, with which every save state begins. genesis_state.cpp gives its layout.
#pragma once

#include "base/result.h"
#include "base/types.h"

namespace kesh {

constexpr int state_current_version = 9;
constexpr std::size_t state_genesis_size = 213888; // in the current version

// What the rest of a load needs to know before anything changes.
struct StateGenesisInfo {
    int version = 0;      // which the add-on blocks follow too
    std::size_t size = 0; // where the next block starts
    u32 frame_count = 0;
};

// Writes all of the first state_genesis_size bytes, and changes nothing in the machine.
void state_save_genesis(std::span<u8> block);

// Checks the block of any version that `state` begins with. The error is a sentence for the user.
Result<StateGenesisInfo> state_check_genesis(ByteView state);

// Loads a block that has passed the check into the running machine, and marks the screen stale.
// An add-on's block is loaded afterwards.
void state_load_genesis(ByteView state);

} // namespace kesh
