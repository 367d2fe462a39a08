// The speeds of slow mode, from the fastest, as values of `video_slow_speed`.
#pragma once

#include <array>

namespace kesh {

constexpr std::array<int, 8> slow_speeds{1, 2, 3, 4, 5, 9, 15, 31};

constexpr int slow_speed_percent(int speed) {
    return 100 / (speed + 1);
}

} // namespace kesh
