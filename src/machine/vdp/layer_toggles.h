// The user's switches for the renderer. Only the sprite limit changes what a game can observe.
#pragma once

#include "machine/vdp/vdp.h"

namespace kesh {

// Those of scroll A govern the window as well, but for the swap.
inline bool vdp_show_scroll_a = true;
inline bool vdp_show_scroll_a_low = true;
inline bool vdp_show_scroll_a_high = true;
inline bool vdp_swap_scroll_a_layers = false;

inline bool vdp_show_scroll_b = true;
inline bool vdp_show_scroll_b_low = true;
inline bool vdp_show_scroll_b_high = true;
inline bool vdp_swap_scroll_b_layers = false;

inline bool vdp_show_sprites = true;
inline bool vdp_show_sprites_low = true;
inline bool vdp_show_sprites_high = true;
inline bool vdp_swap_sprite_layers = false;
inline bool vdp_sprites_always_on_top = false;

// Whether a line has room for no more sprite cells than it is wide.
inline bool vdp_sprite_limit = true;

// While the palette is locked, the picture takes its colours from the copy.
inline bool vdp_palette_locked = false;
inline VdpCram vdp_locked_cram;

} // namespace kesh
