// The sprite attribute table as the VDP last read it, and the choice of a line's sprites from it.
#pragma once

#include <array>

#include "base/types.h"

namespace kesh {

// In screen coordinates; the ends are inclusive.
struct VdpSprite {
    int x = 0;
    int y = 0;
    int width_cells = 0;
    int height_code = 0; // cells - 1
    int x_end = 0;
    int y_end = 0;
    u16 pattern = 0;
};

constexpr int vdp_sprite_capacity = 80;

// In link order. The first displayed line of every frame reads the table anew, so states need not
// store the list.
inline std::array<VdpSprite, vdp_sprite_capacity> vdp_sprite_list;
inline int vdp_sprite_last = 0;

void vdp_clear_sprite_list();

// Works out which records cross each line. For whoever assigns the two variables above.
void vdp_index_sprite_list();

// Reads as much of the table as `sprite_dirty` asks for, and clears that.
void vdp_refresh_sprite_list(bool double_resolution);

using VdpLineSprites = std::span<const VdpSprite* const>;

// The sprites of the current line, foremost first; valid until the next call. Sets the overflow bit
// when the sprite limit leaves some out.
VdpLineSprites vdp_select_line_sprites();

} // namespace kesh
