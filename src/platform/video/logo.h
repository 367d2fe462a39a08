// Kesh's logo: the sign for "one frame on", above the name.
#pragma once

#include <array>

#include "base/types.h"

namespace kesh {

struct Logo {
    static constexpr int width = 260;
    static constexpr int height = 180;
    static constexpr u32 transparent = 0;

    std::array<std::array<u32, width>, height> pixels; // 0xFFRRGGBB
};

// Drawn when it is first needed.
const Logo& video_logo();

} // namespace kesh
