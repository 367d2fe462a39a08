// What a filter's rule is given and what it gives: a pixel among its neighbours, and the block of
// 2 x 2 that it becomes.
#pragma once

#include <cstddef>

namespace kesh {

// A rule that is written for one corner or edge serves the others through a mirrored view.
template <typename Pixel>
struct Neighbours {
    static constexpr int reach = 2;

    const Pixel* centre;
    std::ptrdiff_t right;
    std::ptrdiff_t down;

    Pixel operator()(int x, int y) const { return centre[x * right + y * down]; }

    Neighbours mirrored() const { return {centre, -right, down}; }
    Neighbours flipped() const { return {centre, right, -down}; }
    Neighbours transposed() const { return {centre, down, right}; }
};

template <typename Pixel>
struct PixelBlock {
    Pixel top_left;
    Pixel top_right;
    Pixel bottom_left;
    Pixel bottom_right;
};

} // namespace kesh
