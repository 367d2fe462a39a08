/*
 * Works out the console's region, either from the setting or from the cartridge's region field.
 * For detection the field becomes a set of market flags, and the first market in
 * system_country_order whose flag is set wins. That order is checked before each use, since its
 * entries index the market table.
 */
#include "machine/country.h"

#include <algorithm>

#include "base/text.h"
#include "machine/cartridge.h"

namespace kesh {
namespace {

constexpr u32 region_field = 0x1F0;
constexpr u32 region_field_size = 4;

// The bits of a region field that is written as a hex digit.
constexpr u8 sold_in_japan = 1;
constexpr u8 sold_in_japan_pal = 2;
constexpr u8 sold_in_usa = 4;
constexpr u8 sold_in_europe = 8;

struct Market {
    std::string_view name;
    u8 flag;
    Region region;
};

// By the numbers of system_country_order.
constexpr std::array<Market, 3> markets{{
    {"USA", sold_in_usa, region_usa},
    {"JAP", sold_in_japan, region_japan},
    {"EUR", sold_in_europe, region_europe},
}};

constexpr std::array<int, 3> default_order{0, 1, 2};

// Initials come before digits, so E means Europe and not hex 14. A raw byte of 4 and the character
// 4 both mean USA.
u8 flags_of_character(char character) {
    for (const Market& market : markets) {
        if (character == market.name.front())
            return market.flag;
    }
    if (static_cast<s8>(character) < 16)
        return static_cast<u8>(character);
    return static_cast<u8>(text_to_integer({&character, 1}, 16).value_or(0));
}

// The field holds a market's name, or initials, or a digit, as text or as a number.
u8 cartridge_flags() {
    std::string field;
    for (u32 index = 0; index < region_field_size; ++index)
        field += static_cast<char>(rom_byte(region_field + index));
    field = text_upper(field);

    // Whole names must be tried first: read by character, the A of USA would count as hex 10 and
    // add Europe and Japan PAL.
    for (const Market& market : markets) {
        if (field.starts_with(market.name))
            return market.flag;
    }
    // The characters add up: JUE gives 1 | 4 | 8 = 13, all three markets.
    u8 flags = 0;
    for (const char character : field)
        flags |= flags_of_character(character);
    return flags;
}

} // namespace

std::optional<Region> system_fixed_region() {
    constexpr std::array regions{region_japan, region_usa, region_europe, region_japan_pal};
    // A setting outside the table means that no region is fixed. The table has its own order, not
    // that of markets.
    if (system_country < 0 || system_country >= std::ssize(regions))
        return std::nullopt;
    return regions[system_country];
}

Region system_detect_country() {
    system_validate_country_order();
    const u8 flags = cartridge_flags();
    // With flags 13, the order 0, 1, 2 gives USA and 2, 0, 1 gives Europe.
    for (const int index : system_country_order) {
        if (flags & markets[index].flag)
            return markets[index].region;
    }
    // Japan PAL has no place in the order, so it counts only when no market matched. A field
    // without usable flags ends as USA.
    return flags & sold_in_japan_pal ? region_japan_pal : region_usa;
}

std::string_view system_region_text() {
    if (system_overseas)
        return system_pal ? "Europe system (50 FPS)" : "USA system (60 FPS)";
    return system_pal ? "Japan system (50 FPS)" : "Japan system (60 FPS)";
}

void system_validate_country_order() {
    // A duplicate such as 0, 0, 2 or a number out of range discards the whole order.
    if (!std::ranges::is_permutation(system_country_order, default_order))
        system_country_order = default_order;
}

} // namespace kesh
