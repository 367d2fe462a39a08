// Cuts the pictures into tiles, and writes them as a C header under the name that it is given.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <numbers>
#include <vector>

#include "art/pictures.h"
#include "bands.h"

namespace demo {

namespace {

using Picture = std::function<Paint(int x, int y)>;
using Words = std::vector<int>;

// A name table word has the priority in bit 15, the palette in bits 13 and 14 and the tile's
// number in the low 11 bits.
constexpr int palette_shift = 13;
constexpr int in_front = 0x8000;
constexpr int words_per_tile = 16;
// 1536 tiles of 32 bytes. Their numbers stay below 2048, so they can't run into the flip bits or
// the palette.
constexpr int tile_capacity = 0xC000 / 32;

// Callers count on this not returning: cut goes straight on to use the palette that it looked for.
[[noreturn]] void fail(const char* message) {
    std::cerr << message << '\n';
    std::exit(EXIT_FAILURE);
}

// The palette is kept apart from the pixels, so tiles that differ in nothing but their colours can
// share one pattern.
struct Tiles {
    Words words;
    int palette;
};

// A square of tiles that share a palette, column by column as sprites have them.
Tiles cut(const Picture& picture, int left, int top, int size) {
    std::vector<Paint> pixels;
    for (int column = 0; column < size; column += 8) {
        // Goes down a strip 8 pixels wide and `size` high before the next strip. For a size of 16
        // that is 128 pixels, or two tiles, a strip.
        for (int i = 0; i < size * 8; ++i)
            pixels.push_back(picture(left + column + i % 8, top + i / 8));
    }
    // The first palette that fits is taken. Transparent pixels fit anywhere, so an empty tile gets
    // palette 0.
    const auto palette = std::ranges::find_if(palettes, [&](const Palette& colors) {
        return std::ranges::all_of(
            pixels, [&](Paint paint) { return !paint || std::ranges::count(colors, *paint) > 0; });
    });
    if (palette == palettes.end())
        fail("No palette has all the colours of a tile");

    Tiles tiles{Words(pixels.size() / 4), static_cast<int>(palette - palettes.begin())};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i]) {
            // Counts from 1, because index 0 is transparent on the VDP.
            const int index = std::ranges::find(*palette, *pixels[i]) - palette->begin() + 1;
            // Four pixels to a word, the leftmost in the top digit: the indices 1, 0, 2 and 15
            // make 0x102F.
            tiles.words[i / 4] |= index << (12 - i % 4 * 4);
        }
    }
    return tiles;
}

// Keeps equal tiles once.
class TileStore {
public:
    // Returns the word by which a name table or a sprite refers to them.
    int add(const Tiles& tiles) {
        // The number offered is that of the next free tile. If an equal entry exists, emplace
        // leaves it alone and its older number is used. Sprites are compared as whole blocks, not
        // tile by tile.
        const auto [entry, is_new] = numbers_.emplace(tiles.words, words_.size() / words_per_tile);
        if (is_new)
            words_.insert(words_.end(), tiles.words.begin(), tiles.words.end());
        if (words_.size() / words_per_tile > tile_capacity)
            fail("The tiles don't fit into VRAM");
        // Palette 2 and tile 5 make 0x4005.
        return tiles.palette << palette_shift | entry->second;
    }

    const Words& words() const { return words_; }

private:
    Words words_;
    std::map<Words, int> numbers_;
};

// One word for each cell of 8 by 8, row by row. The callback sees the top line of a row and
// decides the priority for all of it.
Words name_table(TileStore& store, const Picture& picture, bool (*hides_lanterns)(int y)) {
    Words names;
    for (int y = 0; y < screen_height; y += 8) {
        for (int x = 0; x < plane_width; x += 8)
            names.push_back(store.add(cut(picture, x, y, 8)) | (hides_lanterns(y) ? in_front : 0));
    }
    return names;
}

// Each palette opens with a filler for the transparent index, which matches the indices from 1 in
// cut.
Words color_ram() {
    Words words;
    for (const Palette& palette : palettes) {
        words.push_back(0);
        // Turns 0xRGB round to the VDP's order, with blue on top and each digit doubled: 0x753
        // becomes 0x357 and then 0x6AE.
        for (const Color color : palette)
            words.push_back(((color & 0x007) << 8 | (color & 0x070) | color >> 8) << 1);
    }
    return words;
}

// A full turn in 64 steps. The values run from -64 at step 48 to 64 at step 16, which fits an s8.
Words sine_table() {
    Words values;
    for (int i = 0; i < 64; ++i)
        values.push_back(std::lround(64 * std::sin(i * std::numbers::pi / 32)));
    return values;
}

void write_array(std::ostream& out, const char* declaration, const Words& values) {
    out << "static const " << declaration << "[] = {";
    for (std::size_t i = 0; i < values.size(); ++i)
        out << (i % 16 == 0 ? "\n    " : " ") << values[i] << ',';
    out << "\n};\n";
}

void write_art(std::ostream& out) {
    // Both planes and the sprites share one store, so their tile numbers belong to the same
    // art_tiles array.
    TileStore store;
    out << "// Made by demo_paint.\n";
    // Rows above the clouds and from the shore down get the priority bit.
    write_array(out, "u16 art_plane_a", name_table(store, front_plane, [](int y) {
                    return y < band_clouds || y >= band_shore;
                }));
    write_array(out, "u16 art_plane_b", name_table(store, back_plane, [](int) { return false; }));

    // Written as a constant that includes the palette bits, not just the tile's number.
    const auto write_sprite = [&](const char* name, int size, const Picture& picture) {
        out << "enum { art_" << name << " = " << store.add(cut(picture, 0, 0, size)) << " };\n";
    };
    write_sprite("crane_high", 32, std::bind_front(crane, Wings::high));
    write_sprite("crane_raised", 32, std::bind_front(crane, Wings::raised));
    write_sprite("crane_level", 32, std::bind_front(crane, Wings::level));
    write_sprite("crane_lowered", 32, std::bind_front(crane, Wings::lowered));
    write_sprite("crane_low", 32, std::bind_front(crane, Wings::low));
    write_sprite("near_lantern", 16, near_lantern);
    write_sprite("middle_lantern", 8, middle_lantern);
    write_sprite("far_lantern", 8, far_lantern);

    // Has to follow every call of store.add, or the array would lack the later tiles.
    write_array(out, "u16 art_tiles", store.words());
    write_array(out, "u16 art_palettes", color_ram());
    write_array(out, "s8 art_sine", sine_table());
}

} // namespace

} // namespace demo

int main(int argc, char** argv) {
    if (argc != 2)
        demo::fail("Usage: demo_paint <header>");
    std::ofstream out(argv[1]);
    demo::write_art(out);
    // Also catches a file that couldn't be opened, since a stream that has failed stays failed
    // through all the writes.
    if (!out.flush())
        demo::fail("Cannot write the header");
}
