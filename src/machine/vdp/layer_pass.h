// Lays the planes, the window and the sprites of the current line over each other.
#pragma once

#include <array>

#include "machine/vdp/render.h"
#include "machine/vdp/sprite_list.h"

namespace kesh {

// The word of a name table, and a sprite's pattern word.
constexpr u16 vdp_name_tile = 0x07FF;
constexpr u16 vdp_name_hflip = 0x0800;
constexpr u16 vdp_name_vflip = 0x1000;
constexpr u16 vdp_name_palette = 0x6000;
constexpr u16 vdp_name_priority = 0x8000;

// How the layers are shown. The defaults are the console's picture.
struct VdpLayerView {
    struct Layer {
        bool low_shown = true;
        bool high_shown = true;
        bool swapped = false;

        bool is_high(u16 name) const { return ((name & vdp_name_priority) != 0) != swapped; }
        bool shows(bool high) const { return high ? high_shown : low_shown; }
    };

    Layer plane_a;
    Layer plane_b;
    Layer sprites;
    bool sprites_on_top = false;
};

// One line in the making. Each entry holds a CRAM index and marks that settle the priorities, so
// the layers need no buffers of their own.
class VdpLayerPass {
public:
    VdpLayerPass(const VdpLayerView& view, bool double_resolution);

    // In place of all layers, while the display is off.
    void draw_blank();

    // Plane B, then plane A and the window.
    void draw_planes();

    // Returns whether two of them collided.
    bool draw_sprites(VdpLineSprites sprites);

    // Turns the entries into colour codes.
    void apply_colors(const VdpCram& cram, std::span<u16, vdp_screen_pitch> codes) const;

private:
    void draw_plane_b();
    void draw_plane_a(int first_cell, int end_cell);
    void draw_window(int first_cell, int end_cell);
    bool draw_sprite(const VdpSprite& sprite);

    alignas(16) std::array<u16, vdp_screen_pitch> entries_{};
    VdpLayerView view_;
    bool double_resolution_;
    bool shadow_mode_;
};

} // namespace kesh
