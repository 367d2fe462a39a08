// vdp, tile and palette: copies of the VDP's patterns and colour lines. An object of either kind is
// a userdata of 32 bytes, a VdpCell or a PaletteLine.
#include "machine/vdp/vdp.h"

#include <algorithm>

#include "base/byte_order.h"
#include "script/color.h"
#include "script/libraries/library.h"
#include "tools/memory_access.h"

namespace kesh {
namespace {

constexpr int palette_line_count = 4;
constexpr int tile_size = 8;
// Returned to scripts in place of a result. It cannot be mistaken for one, as pixels are 0 to 15
// and a successful change returns 0.
constexpr int refused = -1;

// Null for anything that is not a full userdata of at least the object's size. Kind is told by
// size alone, so a tile is also taken where a palette is expected, and the reverse.
template <typename Object>
Object* to_object(lua_State* lua, int index) {
    const bool fits =
        lua_type(lua, index) == LUA_TUSERDATA && lua_objlen(lua, index) >= sizeof(Object);
    return fits ? static_cast<Object*>(lua_touserdata(lua, index)) : nullptr;
}

template <typename Object>
int push_object(lua_State* lua, const Object& object) {
    // The script gets a copy, and later changes to the original do not reach it. Lua frees the
    // block without running a destructor, so Object must not need one.
    new (lua_newuserdata(lua, sizeof object)) Object(object);
    return 1;
}

// Returns how many objects `read` gave before it refused one, and a table of them.
template <typename Object, typename Read>
int read_objects(lua_State* lua, s64 count, Read read) {
    lua_newtable(lua);
    int done = 0;
    // One buffer serves for all reads, since push_object copies it. A count of 0 or less reads
    // nothing and gives 0 and an empty table.
    for (Object object{}; done < count && read(done, object);) {
        push_object(lua, object);
        lua_rawseti(lua, -2, ++done);
    }
    lua_pushinteger(lua, done);
    // Moves the number below the table, so that the script receives the number first.
    lua_insert(lua, -2);
    return 2;
}

// The argument is an object or a table of them. In a table, the one that is refused still counts.
template <typename Object, typename Write>
int write_objects(lua_State* lua, int index, Write write) {
    // A single object is tried before a table and gives 1 or 0. An argument that is neither
    // returns no value at all.
    if (const Object* const object = to_object<Object>(lua, index))
        return script_return(lua, write(0, *object) ? 1 : 0);
    if (!lua_istable(lua, index))
        return 0;
    int count = 0;
    // The pop is in the loop's step, so it also removes the value that ended the loop.
    for (bool going = true; going; lua_pop(lua, 1)) {
        lua_rawgeti(lua, index, count + 1);
        const Object* const object = to_object<Object>(lua, -1);
        // With three objects of which the second is refused, the count goes to 1, then 2, and the
        // third is not tried: the result is 2. A nil or other value that is no object ends the
        // loop without being counted.
        going = object && write(count++, *object);
    }
    return script_return(lua, count);
}

int read_cells(lua_State* lua) {
    const u32 address = script_check_integer(lua, 1);
    const ScriptRange range = lua_isnumber(lua, 2)
                                  ? script_check_range(lua, 2, address, sizeof(VdpCell))
                                  : ScriptRange{address, 1};
    return read_objects<VdpCell>(lua, range.count, [&](u32 number, VdpCell& cell) {
        // Cells follow one another by their size of 32 bytes: from 0x400, number 2 is read at
        // 0x440.
        return ramsearch_read_vdp_cell(range.first + number * sizeof cell, cell);
    });
}

int write_cells(lua_State* lua) {
    const u32 address = script_check_integer(lua, 1);
    return write_objects<VdpCell>(lua, 2, [&](u32 number, const VdpCell& cell) {
        return ramsearch_write_vdp_cell(address + number * sizeof cell, cell);
    });
}

int read_palettes(lua_State* lua) {
    const s64 count = script_integer_or(lua, 2, palette_line_count);
    const s64 first = s64{script_integer_or(lua, 1, 1)} - 1 + std::min<s64>(count, 0);
    return read_objects<PaletteLine>(lua, std::abs(count), [&](int number, PaletteLine& colors) {
        const s64 line = first + number;
        if (line < 0 || line >= palette_line_count)
            return false;
        std::copy_n(&vdp_cram[line * colors.size()], colors.size(), colors.begin());
        return true;
    });
}

int write_palettes(lua_State* lua) {
    const u32 first = script_integer_or(lua, 1, 1) - 1U;
    // A number in front is the line, and the data follows it. Otherwise the data is the first
    // argument.
    return write_objects<PaletteLine>(
        lua, lua_isnumber(lua, 1) ? 2 : 1, [&](u32 number, const PaletteLine& colors) {
            return ramsearch_write_palette_line(colors, first + number);
        });
}

// The argument, less 1, if it is a number from 1 to `count`.
std::optional<int> to_position(lua_State* lua, int index, int count) {
    const s32 number = script_to_integer(lua, index);
    return number >= 1 && number <= count ? std::optional(number - 1) : std::nullopt;
}

// Half of a byte within a tile. The reference points into the userdata, so it holds only while the
// script's object is alive, as it is during the call.
struct TilePixel {
    u8& byte;
    int shift;
};

// The one that the arguments tile, x and y name.
std::optional<TilePixel> to_tile_pixel(lua_State* lua) {
    VdpCell* const cell = to_object<VdpCell>(lua, 1);
    const std::optional<int> x = to_position(lua, 2, tile_size);
    const std::optional<int> y = to_position(lua, 3, tile_size);
    if (!cell || !x || !y)
        return std::nullopt;
    // Two pixels share a byte, the left one in its high half. For x = 4 and y = 3 the positions
    // are 3 and 2, so the index is (2 * 8 + 3) / 2 = 9 and the shift is 0, the low half.
    return TilePixel{(*cell)[(*y * tile_size + *x) / 2], *x % 2 == 0 ? 4 : 0};
}

int get_tile_pixel(lua_State* lua) {
    const std::optional<TilePixel> pixel = to_tile_pixel(lua);
    return script_return(lua, pixel ? pixel->byte >> pixel->shift & 15 : refused);
}

int set_tile_pixel(lua_State* lua) {
    const std::optional<TilePixel> pixel = to_tile_pixel(lua);
    const auto color = static_cast<u8>(script_to_integer(lua, 4));
    // An explicit nil is accepted as the colour, but leaving the argument out is refused, as Lua
    // tells the two apart.
    if (!pixel || !(lua_isnil(lua, 4) || lua_isnumber(lua, 4)) || color > 15)
        return script_return(lua, refused);
    // Clears the pixel's half and keeps its neighbour: 0xAB with shift 4 and colour 3 becomes 0x0B
    // | 0x30 = 0x3B.
    pixel->byte = (pixel->byte & ~(15 << pixel->shift)) | color << pixel->shift;
    return script_return(lua, 0);
}

// Returns a table of the bytes, with a hole for each that is `left_out`.
int return_bytes(lua_State* lua, ByteView bytes, std::optional<u8> left_out = {}) {
    lua_createtable(lua, static_cast<int>(bytes.size()), 0);
    for (int index = 0; index < std::ssize(bytes); ++index) {
        // An empty optional equals no byte, so by default nothing is left out. A skipped byte
        // still uses up its index, and the others keep their places.
        if (bytes[index] != left_out) {
            lua_pushinteger(lua, bytes[index]);
            lua_rawseti(lua, -2, index + 1);
        }
    }
    return 1;
}

int tile_bytes(lua_State* lua) {
    const VdpCell* const cell = to_object<VdpCell>(lua, 1);
    return cell ? return_bytes(lua, *cell) : script_return(lua, refused);
}

int new_palette(lua_State* lua) {
    PaletteLine colors;
    // Entries start out as the value that stands for no colour, which getcolor reports as nil
    // until setcolor replaces it.
    colors.fill(ramsearch_keep_color);
    return push_object(lua, colors);
}

// The one that the arguments palette and index name, or null.
u16* to_palette_entry(lua_State* lua) {
    PaletteLine* const colors = to_object<PaletteLine>(lua, 1);
    const std::optional<int> index = to_position(lua, 2, std::tuple_size_v<PaletteLine>);
    return colors && index ? &(*colors)[*index] : nullptr;
}

// An entry is 0000BBB0GGG0RRR0.
int get_color(lua_State* lua) {
    const u16* const entry = to_palette_entry(lua);
    if (!entry)
        return script_return(lua, refused);
    if (*entry == ramsearch_keep_color) {
        lua_pushnil(lua);
        return 1;
    }
    lua_newtable(lua);
    // Each component lands in the top three bits of a byte. An entry of 0x0E42 gives R 0x20, G
    // 0x40 and B 0xE0, and 0xE0 is the highest that any of them reaches.
    script_set_field(lua, "R", *entry << 4 & 0xE0);
    script_set_field(lua, "G", *entry & 0xE0);
    script_set_field(lua, "B", *entry >> 4 & 0xE0);
    script_set_field(lua, "A", script_opaque);
    return 1;
}

int set_color(lua_State* lua) {
    u16* const entry = to_palette_entry(lua);
    if (!entry)
        return script_return(lua, refused);
    // The reverse of get_color: the low five bits of each component are dropped, so 0xFF is stored
    // as 0xE0, and what getcolor returned goes back unchanged. An alpha of 0 makes the entry one
    // without a colour.
    const ScriptColor color = script_parse_color(lua, 3, {});
    *entry = color.alpha() == 0
                 ? ramsearch_keep_color
                 : (color.blue() & 0xE0) << 4 | (color.green() & 0xE0) | (color.red() & 0xE0) >> 4;
    return script_return(lua, 0);
}

int palette_bytes(lua_State* lua) {
    const PaletteLine* const colors = to_object<PaletteLine>(lua, 1);
    if (!colors)
        return script_return(lua, refused);
    std::array<u8, sizeof(PaletteLine)> bytes;
    // Swaps each entry's bytes, so that on a little-endian machine 0x0E42 comes out as 0x0E, 0x42.
    copy_swapping_words(bytes.data(), reinterpret_cast<const u8*>(colors), bytes.size());
    // Bytes of 0xFF become holes. An entry made of three colour fields has none, as its high byte
    // is at most 0x0E and its low byte at most 0xEE.
    return return_bytes(lua, bytes, 0xFF);
}

constexpr auto vdp_functions = std::to_array<ScriptFunction>({
    {"readcell", read_cells, "address[,count]"},
    {"writecell", write_cells, "address,celldata"},
    {"readpalette", read_palettes, "[line][,numlines]"},
    {"writepalette", write_palettes, "[line,]paldata"},
});

constexpr auto tile_functions = std::to_array<ScriptFunction>({
    {"new", [](lua_State* lua) { return push_object(lua, VdpCell{}); }, "", "create"},
    {"getpixel", get_tile_pixel, "tile,x,y", "readpixel"},
    {"setpixel", set_tile_pixel, "tile,x,y,color", "writepixel"},
    {"rawdata", tile_bytes, "tile"},
});

constexpr auto palette_functions = std::to_array<ScriptFunction>({
    {"new", new_palette, "", "create"},
    {"getcolor", get_color, "palette,index", "readcolor"},
    {"setcolor", set_color, "palette,index,color", "writecolor"},
    {"rawdata", palette_bytes, "palette"},
});

} // namespace

constinit const ScriptLibrary script_vdp_library = vdp_functions;
constinit const ScriptLibrary script_tile_library = tile_functions;
constinit const ScriptLibrary script_palette_library = palette_functions;

} // namespace kesh
