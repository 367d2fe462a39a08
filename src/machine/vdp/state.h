// The VDP's fields in the Genesis block of a state. Each routine takes the whole block and knows
// where they lie in every version: registers, latches, DMA, status, line counts, VRAM, CRAM, VSRAM
// and the H counter table.
#pragma once

#include <optional>

#include "machine/vdp/vdp.h"

namespace kesh {

// Writes them as version 9 into a block that was zeroed, and changes nothing in the VDP.
void vdp_state_save(std::span<u8> block);

struct VdpSnapshot {
    VdpState state;
    VdpCram cram;
    VdpVsram vsram;
    ByteView vram; // within the block, in the 68000's byte order
};

// Changes nothing. Gives no snapshot when the block is too short or a field is out of range. What
// an old version doesn't store is taken from the running VDP.
std::optional<VdpSnapshot> vdp_state_read(ByteView block, int version);

// Makes the snapshot the running VDP, while its block still exists. It starts no DMA and leaves the
// 68000 alone, whose own record holds its interrupt level.
void vdp_state_commit(const VdpSnapshot& snapshot);

} // namespace kesh
