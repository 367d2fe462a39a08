#include "machine/vdp/render.h"

#include <algorithm>
#include <tuple>

#include "machine/country.h"
#include "machine/vdp/layer_pass.h"
#include "machine/vdp/layer_toggles.h"

namespace kesh {

namespace {

bool display_enabled() {
    return vdp_state.registers[vdp_reg_mode2] & vdp_mode2_display;
}

bool is_double_resolution() {
    return vdp_state.registers[vdp_reg_mode4] & vdp_mode4_double_resolution;
}

VdpLayerView users_view() {
    return {
        .plane_a = {vdp_show_scroll_a && vdp_show_scroll_a_low,
                    vdp_show_scroll_a && vdp_show_scroll_a_high, vdp_swap_scroll_a_layers},
        .plane_b = {vdp_show_scroll_b && vdp_show_scroll_b_low,
                    vdp_show_scroll_b && vdp_show_scroll_b_high, vdp_swap_scroll_b_layers},
        .sprites = {vdp_show_sprites && vdp_show_sprites_low,
                    vdp_show_sprites && vdp_show_sprites_high, vdp_swap_sprite_layers},
        .sprites_on_top = vdp_sprites_always_on_top,
    };
}

// Whether two of the sprites reach into the same strip of eight pixels. A line's sprites begin at
// most 31 pixels left of the screen and end as far right of it, which makes 48 strips.
bool may_touch(VdpLineSprites sprites) {
    u64 taken = 0;
    u64 shared = 0;
    for (const VdpSprite* sprite : sprites) {
        const u64 strips =
            (u64{2} << ((sprite->x_end + 32) >> 3)) - (u64{1} << ((sprite->x + 32) >> 3));
        shared |= taken & strips;
        taken |= strips;
    }
    return shared != 0;
}

// A shadow or highlight operator leaves a mark for later sprites to collide with only where a high
// plane pixel hides it. In no other way do the planes bear on collisions.
bool planes_matter(VdpLineSprites sprites) {
    return (vdp_state.registers[vdp_reg_mode4] & vdp_mode4_shadow) &&
           std::ranges::any_of(sprites, [](const VdpSprite* sprite) {
               return (sprite->pattern & (vdp_name_priority | vdp_name_palette)) ==
                      vdp_name_palette;
           });
}

bool sprites_collide(VdpLineSprites sprites, bool double_resolution) {
    VdpLayerPass pass(VdpLayerView{}, double_resolution);
    if (planes_matter(sprites))
        pass.draw_planes();
    return pass.draw_sprites(sprites);
}

// All that a displayed line does to the VDP's state. Drawing has no part in it, so a game can't
// tell what is shown.
VdpLineSprites scan_sprites(bool double_resolution) {
    if (vdp_state.sprite_dirty != 0)
        vdp_refresh_sprite_list(double_resolution);
    const VdpLineSprites sprites = vdp_select_line_sprites();
    if (!(vdp_state.status & vdp_status_collision) && may_touch(sprites) &&
        sprites_collide(sprites, double_resolution))
        vdp_state.status |= vdp_status_collision;
    return sprites;
}

void render_line(bool double_resolution) {
    VdpLayerPass pass(users_view(), double_resolution);
    if (display_enabled()) {
        pass.draw_planes();
        pass.draw_sprites(scan_sprites(double_resolution));
    } else {
        pass.draw_blank();
    }
    const std::span row =
        std::span(vdp_line_buffer).subspan(vdp_state.current_line * vdp_screen_pitch);
    pass.apply_colors(vdp_palette_locked ? vdp_locked_cram : vdp_cram,
                      row.first<vdp_screen_pitch>());
}

} // namespace

void vdp_render_line() {
    render_line(is_double_resolution());
}

void vdp_render_line_progressive() {
    render_line(false);
}

void vdp_skip_line() {
    if (display_enabled())
        scan_sprites(is_double_resolution());
}

void vdp_skip_line_progressive() {
    if (display_enabled())
        scan_sprites(false);
}

void vdp_redraw(void (*draw_line)(), void (*convert)()) {
    const auto before = std::tuple(vdp_state, vdp_sprite_list, vdp_sprite_last);
    vdp_state.visible_lines = vdp_lines_to_show(system_pal);
    if (draw_line) {
        // The list may date from before a state was loaded.
        vdp_state.sprite_dirty = vdp_sprites_changed;
        for (int line = 0; line < vdp_state.visible_lines; ++line) {
            vdp_state.current_line = line;
            draw_line();
        }
    }
    convert();
    std::tie(vdp_state, vdp_sprite_list, vdp_sprite_last) = before;
    vdp_index_sprite_list();
}

} // namespace kesh
