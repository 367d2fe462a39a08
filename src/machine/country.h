// Which console is emulated: Japanese or overseas, 60 or 50 Hz.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "base/types.h"

namespace kesh {

struct Region {
    bool overseas = false;
    bool pal = false;

    bool operator==(const Region&) const = default;
};

constexpr Region region_japan{.overseas = false, .pal = false};
constexpr Region region_usa{.overseas = true, .pal = false};
constexpr Region region_europe{.overseas = true, .pal = true};
constexpr Region region_japan_pal{.overseas = false, .pal = true};

// The setting "Country": 0 Japan, 1 USA, 2 Europe, 3 Japan at 50 Hz, anything else automatic.
constexpr int system_country_automatic = -1;
inline int system_country = system_country_automatic;

// What the automatic choice prefers: 0 USA, 1 Japan, 2 Europe.
inline std::array<int, 3> system_country_order{0, 1, 2};

// The console that runs. Starts, states and system_set_country change these.
inline bool system_overseas = false;
inline bool system_pal = false;

inline Region system_region() {
    return {.overseas = system_overseas, .pal = system_pal};
}

// The region that the setting names; none when it is automatic.
std::optional<Region> system_fixed_region();

// The region that the inserted cartridge asks for.
Region system_detect_country();

// Such as "Europe system (50 FPS)".
std::string_view system_region_text();

// An order that doesn't name each of the three becomes 0, 1, 2.
void system_validate_country_order();

} // namespace kesh
