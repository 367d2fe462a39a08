#include "machine/vdp/layer_pass.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "machine/vdp/memory.h"

namespace kesh {

namespace {

// The bits of an entry.
constexpr u16 entry_index = 0x003F; // in CRAM; 0 stands for the backdrop
constexpr u16 entry_shadow = 0x0040;
constexpr u16 entry_highlight = 0x0080;
constexpr u16 entry_drawn = 0x0100;
constexpr u16 entry_high_plane = 0x0200;
constexpr u16 entry_sprite = 0x2000; // a sprite has a pixel here, if only a hidden one

// The top two bits repeat shadow and highlight for the pixels that are yet to be drawn here.
constexpr int inherit_shift = 8;
constexpr u16 entry_shadowed = entry_shadow | entry_shadow << inherit_shift;
constexpr u16 entry_highlighted = entry_highlight | entry_highlight << inherit_shift;

// With shadow and highlight on, these colours of a sprite's last palette change what is beneath.
constexpr u16 highlight_operator = 14;
constexpr u16 shadow_operator = 15;

// Of the two window registers: the window lies right of, or below, the split.
constexpr u8 window_beyond_split = 0x80;

// The eight entries under one row of a tile. A comparison gives all ones in the lanes where it
// holds, and `condition ? a : b` chooses lane by lane.
using Cell [[gnu::vector_size(16)]] = u16;
constexpr Cell lane_numbers{0, 1, 2, 3, 4, 5, 6, 7};

Cell load_cell(const u16* from) {
    Cell cell;
    std::memcpy(&cell, from, sizeof cell);
    return cell;
}

void store_cell(u16* to, Cell cell) {
    std::memcpy(to, &cell, sizeof cell);
}

bool any_lane(Cell cell) {
    const auto halves = std::bit_cast<std::array<u64, 2>>(cell);
    return (halves[0] | halves[1]) != 0;
}

// The four bytes of a tile's row. In double resolution a tile has 16 rows, of which both fields
// show the even ones.
u32 fetch_row(u32 tile, u32 row, bool double_resolution) {
    const u16 address = (tile * 32 + row * 4) << double_resolution;
    return load_le<u32>(&vdp_vram_bytes()[address]);
}

u32 fetch_named_row(u16 name, u32 row, bool double_resolution) {
    return fetch_row(name & vdp_name_tile, name & vdp_name_vflip ? row ^ 7 : row,
                     double_resolution);
}

// The colours of a row, from left to right on the screen. Each lane takes the word that holds its
// pixel, and a multiplication brings that nibble to the top.
Cell unpack_row(u32 row, u16 name) {
    static constexpr std::array<Cell, 2> nibble_to_top{
        Cell{0x1, 0x10, 0x100, 0x1000, 0x1, 0x10, 0x100, 0x1000},
        Cell{0x1000, 0x100, 0x10, 0x1, 0x1000, 0x100, 0x10, 0x1},
    };
    using Longs [[gnu::vector_size(16)]] = u32;
    const bool flipped = name & vdp_name_hflip;
    const auto words = std::bit_cast<Cell>(Longs{std::rotl(row, 16 * flipped)});
    const auto pairs =
        std::bit_cast<Longs>(__builtin_shufflevector(words, words, 0, 0, 1, 1, 2, 2, 3, 3));
    const auto spread = std::bit_cast<Cell>(__builtin_shufflevector(pairs, pairs, 0, 0, 1, 1));
    return spread * nibble_to_top[flipped] >> 12;
}

u16 first_color_of(u16 name) {
    return (name & vdp_name_palette) >> 9;
}

// The order of the two planes' words in the H scroll table and in VSRAM.
enum Plane { plane_a, plane_b };

// Hands `draw` the entry position, name word and row of each tile of a plane that may show between
// two screen cells. The first of them begins up to eight pixels left of that area.
template <typename Draw>
void walk_plane(Plane plane, int first_cell, int end_cell, bool double_resolution, Draw draw) {
    const u32 table = plane == plane_a ? vdp_state.plane_a_table : vdp_state.plane_b_table;
    const u32 line = vdp_state.current_line;
    const u32 column_mask = vdp_state.plane_column_mask;
    const u32 vscroll_mask = vdp_state.vscroll_column_mask;
    const u16 hscroll = vdp_vram_word(vdp_state.hscroll_table +
                                      (line & vdp_state.hscroll_line_mask) * 4 + plane * 2);
    const int first_column = (hscroll ^ 0x3FF) >> 3;

    u32 names = 0;
    u32 row = 0;
    const auto scroll_vertically = [&](int cell) {
        // The pairs of VSRAM follow the plane's column pairs, not the screen's.
        const u32 pair = std::max(cell + (first_column & 1) - 2, 0) & vscroll_mask;
        const u32 y = line + (vdp_vsram[pair + plane] >> double_resolution);
        names = table + ((y / 8 & vdp_state.plane_row_mask) << vdp_state.plane_width_shift) * 2;
        row = y % 8;
    };
    scroll_vertically(first_cell);
    for (int cell = first_cell; cell <= end_cell; ++cell) {
        if (vscroll_mask != 0)
            scroll_vertically(cell);
        const u16 name = vdp_vram_word(names + ((first_column + cell) & column_mask) * 2);
        draw(cell * 8 + hscroll % 8, name, fetch_named_row(name, row, double_resolution));
    }
}

// A tile of plane A or the window, of which only `width` pixels are drawn.
[[gnu::always_inline]] inline void draw_front_tile(u16* at, const VdpLayerView::Layer& layer,
                                                   u16 name, u32 row, int width) {
    const bool high = layer.is_high(name);
    if ((row == 0 && !high) || !layer.shows(high))
        return;
    Cell colors = unpack_row(row, name);
    if (width < 8)
        colors = lane_numbers < static_cast<u16>(width) ? colors : 0;
    const Cell pixels = colors | static_cast<u16>(first_color_of(name) | entry_drawn);
    const Cell below = load_cell(at);
    if (high) {
        // The whole tile lifts the shadow, even where it is transparent.
        constexpr u16 unshadowed = 0xFFFF ^ entry_shadowed;
        store_cell(at, colors == 0 ? below & unshadowed : pixels | entry_high_plane);
    } else {
        const Cell drawn = (below & 0xFF00) | (below >> inherit_shift & entry_shadow) | pixels;
        const auto visible = (colors != 0) & ((below & entry_high_plane) == 0);
        store_cell(at, visible ? drawn : below);
    }
}

} // namespace

VdpLayerPass::VdpLayerPass(const VdpLayerView& view, bool double_resolution)
    : view_(view), double_resolution_(double_resolution),
      shadow_mode_(vdp_state.registers[vdp_reg_mode4] & vdp_mode4_shadow) {}

void VdpLayerPass::draw_blank() {
    if (shadow_mode_)
        std::fill(entries_.begin() + vdp_screen_left, entries_.end() - 8, entry_shadowed);
}

void VdpLayerPass::draw_planes() {
    draw_plane_b();

    const int cells = vdp_state.cells_per_line;
    const int split = vdp_state.window_h_cells;
    const bool above_split = vdp_state.current_line / 8 < vdp_state.window_v_rows;
    const bool window_below = vdp_state.registers[vdp_reg_window_v] & window_beyond_split;
    if (above_split != window_below) {
        draw_window(0, cells);
    } else if (vdp_state.registers[vdp_reg_window_h] & window_beyond_split) {
        draw_plane_a(0, split);
        draw_window(split, cells);
    } else {
        // Plane A's first tile reaches under the window, and shows where that is transparent.
        draw_plane_a(split, cells);
        draw_window(0, split);
    }
}

void VdpLayerPass::draw_plane_b() {
    // What each palette and priority of a name word gives its pixels.
    struct Style {
        Cell background;
        Cell opaque; // besides the colour
        u32 row_mask;
    };
    std::array<Style, 8> styles;
    for (u32 i = 0; i < styles.size(); ++i) {
        const u16 name = i << 13;
        const bool high = view_.plane_b.is_high(name);
        const u16 background = shadow_mode_ && !high ? entry_shadowed : 0;
        const u16 opaque = first_color_of(name) | entry_drawn | (high ? entry_high_plane : 0);
        styles[i] = {Cell{} + background, Cell{} + opaque, view_.plane_b.shows(high) ? ~0u : 0};
    }
    walk_plane(
        plane_b, 0, vdp_state.cells_per_line, double_resolution_, [&](int x, u16 name, u32 row) {
            const Style& style = styles[name >> 13];
            const Cell colors = unpack_row(row & style.row_mask, name);
            store_cell(&entries_[x], style.background | colors | (colors == 0 ? 0 : style.opaque));
        });
}

void VdpLayerPass::draw_plane_a(int first_cell, int end_cell) {
    if (first_cell == end_cell)
        return;
    const VdpLayerView::Layer layer = view_.plane_a;
    const int end = vdp_screen_left + end_cell * 8;
    walk_plane(plane_a, first_cell, end_cell, double_resolution_, [&](int x, u16 name, u32 row) {
        draw_front_tile(&entries_[x], layer, name, row, end - x);
    });
}

void VdpLayerPass::draw_window(int first_cell, int end_cell) {
    VdpLayerView::Layer layer = view_.plane_a;
    layer.swapped = false;
    const u32 line = vdp_state.current_line;
    const u32 names = vdp_state.window_table + (line / 8 << vdp_state.window_row_shift) * 2;
    for (int cell = first_cell; cell < end_cell; ++cell) {
        const u16 name = vdp_vram_word(names + cell * 2);
        draw_front_tile(&entries_[vdp_screen_left + cell * 8], layer, name,
                        fetch_named_row(name, line % 8, double_resolution_), 8);
    }
}

bool VdpLayerPass::draw_sprites(VdpLineSprites sprites) {
    bool collided = false;
    for (const VdpSprite* sprite : sprites)
        collided |= draw_sprite(*sprite);
    return collided;
}

bool VdpLayerPass::draw_sprite(const VdpSprite& sprite) {
    const u16 name = sprite.pattern;
    const bool high = view_.sprites_on_top || view_.sprites.is_high(name);
    if (!view_.sprites.shows(high))
        return false;
    const u16 blocked_by = high ? entry_sprite : entry_sprite | entry_high_plane;
    const u16 inherited = high ? entry_highlight : entry_highlight | entry_shadow;
    const u16 marks = first_color_of(name) | entry_drawn | entry_sprite;
    const bool has_operators = shadow_mode_ && (name & vdp_name_palette) == vdp_name_palette;

    // The tiles run down each column first.
    const int height_cells = sprite.height_code + 1;
    const u32 y = name & vdp_name_vflip ? sprite.y_end - vdp_state.current_line
                                        : vdp_state.current_line - sprite.y;
    u32 tile = (name & vdp_name_tile) + y / 8;
    const int step = name & vdp_name_hflip ? -8 : 8;
    int x = step < 0 ? sprite.x_end - 7 : sprite.x;

    Cell met{};
    for (int left = sprite.x_end - sprite.x; left > 0; left -= 8, x += step, tile += height_cells) {
        if (x <= -8 || x >= vdp_state.line_width)
            continue;
        u16* const at = &entries_[vdp_screen_left + x];
        const Cell colors = unpack_row(fetch_row(tile, y % 8, double_resolution_), name);
        const Cell below = load_cell(at);
        Cell drawn = colors | marks | (below >> inherit_shift & inherited);
        if (has_operators) {
            drawn = colors == highlight_operator ? below | entry_highlighted : drawn;
            drawn = colors == shadow_operator ? below | entry_shadowed : drawn;
        }
        drawn = (below & blocked_by) == 0 ? drawn : below | entry_sprite;
        store_cell(at, colors == 0 ? below : drawn);
        met |= colors == 0 ? 0 : below;
    }
    return any_lane(met & entry_sprite);
}

void VdpLayerPass::apply_colors(const VdpCram& cram, std::span<u16, vdp_screen_pitch> codes) const {
    constexpr u16 modes = entry_shadow | entry_highlight | entry_drawn;
    constexpr int modes_to_code = 6;
    static_assert(modes << modes_to_code ==
                  (vdp_code_shadow | vdp_code_highlight | vdp_code_opaque));

    VdpCram palette = cram;
    palette[0] = cram[vdp_state.registers[vdp_reg_backdrop]];
    const int end = vdp_screen_left + vdp_state.line_width;
    for (int x = vdp_screen_left; x < end; x += 8) {
        const u16* const at = &entries_[x];
        const auto color = [&](int lane) { return palette[at[lane] & entry_index]; };
        const Cell colors{color(0), color(1), color(2), color(3),
                          color(4), color(5), color(6), color(7)};
        store_cell(&codes[x], (colors & vdp_code_color) | (load_cell(at) & modes) << modes_to_code);
    }
    for (int x = end; x < vdp_screen_pitch; x += 8)
        store_cell(&codes[x], load_cell(&entries_[x]) & static_cast<u16>(vdp_code_count - 1));
}

} // namespace kesh
