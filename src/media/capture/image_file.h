// A picture as the bytes of a PNG or BMP file.
#pragma once

#include "base/result.h"
#include "base/types.h"

namespace kesh {

struct ShotImage {
    int width;
    int height;
    std::vector<u32> pixels; // 0xAARRGGBB, from the top left

    std::span<const u32> row(int y) const { return std::span(pixels).subspan(y * width, width); }
};

// Indexed when there are at most 256 colours, and with alpha only when some pixel has less than
// all of it.
Result<Bytes> shot_encode_png(const ShotImage& image);

// Of 24 bits.
Bytes shot_encode_bmp(const ShotImage& image);

} // namespace kesh
