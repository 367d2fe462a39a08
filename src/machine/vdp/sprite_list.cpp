#include "machine/vdp/sprite_list.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "machine/vdp/layer_toggles.h"
#include "machine/vdp/memory.h"
#include "machine/vdp/render.h"

namespace kesh {

namespace {

// Sprite coordinates start this far above and to the left of the screen.
constexpr int origin = 128;
constexpr u16 coordinate_mask = 0x1FF;

// Records of the list, by their index.
class SpriteSet {
public:
    bool empty() const { return (low_ | high_) == 0; }
    void toggle(int index) { (index < 64 ? low_ : high_) ^= u64{1} << index % 64; }

    void toggle(const SpriteSet& other) {
        low_ ^= other.low_;
        high_ ^= other.high_;
    }

    int take_first() {
        const bool in_low = low_ != 0;
        const int index = in_low ? std::countr_zero(low_) : 64 + std::countr_zero(high_);
        if (in_low)
            low_ &= low_ - 1;
        else
            high_ &= high_ - 1;
        return index;
    }

private:
    u64 low_ = 0;
    u64 high_ = 0;
};

// The sprites that cross each line, so that no line has to search the list. The extra row is for
// the ends of those that leave the screen.
std::array<SpriteSet, vdp_screen_rows + 1> sprites_by_line;

std::array<const VdpSprite*, vdp_sprite_capacity> vdp_line_sprites;

struct TableEntry {
    u16 y;
    u16 size_and_link;
    u16 pattern;
    u16 x;

    int width_cells() const { return (size_and_link >> 10 & 3) + 1; }
    int height_code() const { return size_and_link >> 8 & 3; }
    u32 link() const { return size_and_link & 0x7F; }
};

// Follows the links. The capacity ends a loop.
template <typename Visit>
void walk_table(Visit visit) {
    const u32 table = vdp_state.sprite_table;
    u32 link = 0;
    int index = 0;
    do {
        const u32 address = table + link * 8;
        const TableEntry entry{vdp_vram_word(address), vdp_vram_word(address + 2),
                               vdp_vram_word(address + 4), vdp_vram_word(address + 6)};
        visit(index, entry);
        link = entry.link();
    } while (link != 0 && ++index < vdp_sprite_capacity);
}

// The chip caches the Y, size and link of every sprite. These fields it fetches from VRAM, so they
// alone follow when the table moves.
void read_uncached_fields(int index, const TableEntry& entry) {
    VdpSprite& sprite = vdp_sprite_list[index];
    sprite.x = (entry.x & coordinate_mask) - origin;
    sprite.x_end = sprite.x + entry.width_cells() * 8 - 1;
    sprite.pattern = entry.pattern;
}

void read_whole_table(bool double_resolution) {
    walk_table([double_resolution](int index, const TableEntry& entry) {
        read_uncached_fields(index, entry);
        VdpSprite& sprite = vdp_sprite_list[index];
        sprite.width_cells = entry.width_cells();
        sprite.height_code = entry.height_code();
        sprite.y = (entry.y >> double_resolution & coordinate_mask) - origin;
        sprite.y_end = sprite.y + sprite.height_code * 8 + 7;
        vdp_sprite_last = index;
    });
    vdp_index_sprite_list();
}

} // namespace

void vdp_clear_sprite_list() {
    vdp_sprite_list = {};
    vdp_sprite_last = 0;
    vdp_index_sprite_list();
}

void vdp_index_sprite_list() {
    // Marks the lines where each sprite comes and goes, and then carries the marks downwards.
    sprites_by_line = {};
    for (int index = 0; index <= vdp_sprite_last; ++index) {
        const VdpSprite& sprite = vdp_sprite_list[index];
        sprites_by_line[std::clamp(sprite.y, 0, vdp_screen_rows)].toggle(index);
        sprites_by_line[std::clamp(sprite.y_end + 1, 0, vdp_screen_rows)].toggle(index);
    }
    SpriteSet crossing;
    for (SpriteSet& line : sprites_by_line) {
        crossing.toggle(line);
        line = crossing;
    }
}

void vdp_refresh_sprite_list(bool double_resolution) {
    const u8 dirty = std::exchange(vdp_state.sprite_dirty, 0);
    if (dirty & vdp_sprites_changed)
        read_whole_table(double_resolution);
    else if (dirty & vdp_sprites_moved)
        walk_table(read_uncached_fields);
}

VdpLineSprites vdp_select_line_sprites() {
    SpriteSet waiting = sprites_by_line[vdp_state.current_line];
    int cells_left = vdp_state.cells_per_line;
    std::size_t count = 0;
    for (bool first = true; !waiting.empty(); first = false) {
        if (cells_left <= 0 && vdp_sprite_limit) {
            vdp_state.status |= vdp_status_overflow;
            break;
        }
        const VdpSprite& sprite = vdp_sprite_list[waiting.take_first()];
        // A sprite at X = 0 masks all that follow it, unless it is the first of its line.
        if (sprite.x == -origin && !first)
            break;
        cells_left -= sprite.width_cells;
        if (sprite.x < vdp_state.line_width && sprite.x_end >= 0)
            vdp_line_sprites[count++] = &sprite;
    }
    return {vdp_line_sprites.data(), count};
}

} // namespace kesh
