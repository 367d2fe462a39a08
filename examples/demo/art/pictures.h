// The demo's pictures. Each is a function from a position to a colour.
#pragma once

#include <array>
#include <optional>

namespace demo {

// 0xRGB, each digit from 0 to 7.
using Color = int;
using Paint = std::optional<Color>; // nothing where the picture is transparent

// From the night overhead to the heart of the sun.
constexpr std::array<Color, 13> dusk{0x002, 0x102, 0x113, 0x213, 0x314, 0x424, 0x534,
                                     0x634, 0x744, 0x753, 0x764, 0x775, 0x776};

// All the colours of a tile must be found in one of these.
using Palette = std::array<Color, 15>;
constexpr std::array<Palette, 4> palettes{{
    {0x002, 0x102, 0x113, 0x213, 0x314, 0x424, 0x534, 0x634, 0x744, 0x753, 0x764, 0x775, 0x776},
    {0x001, 0x101, 0x102, 0x112, 0x212, 0x213, 0x313, 0x423, 0x633, 0x752, 0x774},
    {0x001, 0x201, 0x411, 0x521, 0x631, 0x741, 0x752, 0x763, 0x775, 0x777},
    {0x777, 0x666, 0x556, 0x445, 0x223, 0x711, 0x422, 0x621, 0x731, 0x741, 0x752, 0x763, 0x776},
}};

Paint back_plane(int x, int y);
Paint front_plane(int x, int y);
Paint title(int x, int y);

enum class Wings { high, raised, level, lowered, low };
Paint crane(Wings wings, int x, int y); // 32 by 32

Paint near_lantern(int x, int y); // 16 by 16
Paint middle_lantern(int x, int y);
Paint far_lantern(int x, int y);

} // namespace demo
