/*
 * Turns the picture in a screen buffer into 32-bit rows of the size that a writer wants. The
 * number of rows follows from the length of the output, and each row is either black or one line
 * of the picture. A line is copied pixel by pixel or, when narrow and to be shown in proportion,
 * stretched from 256 pixels to 320.
 */
#include "media/capture/frame.h"

#include <algorithm>
#include <array>

#include "machine/vdp/render.h"

namespace kesh {

namespace {

constexpr int narrow_width = 256;
constexpr int wide_width = 320;
constexpr u32 opaque_black = 0xFF000000;

// `weight` 256ths of the right pixel, and the rest of the left.
u32 blend(u32 left, u32 right, u32 weight) {
    // Handles two channels at once, each with 16 bits of room; 255 * 256 still fits, so none
    // spills into its neighbour. Halfway between 0 and 255, a weight of 128 gives 127.
    constexpr u32 alternate = 0x00FF00FF;
    const auto two_channels = [&](int shift) {
        return (left >> shift & alternate) * (256 - weight) + (right >> shift & alternate) * weight;
    };
    return (two_channels(0) >> 8 & alternate) | (two_channels(8) & ~alternate);
}

// `from` starts with the border pixel left of the picture. The right edges of the two lines meet,
// which leaves that pixel in column 0.
void stretch_line(std::span<const u32> from, std::span<u32> to) {
    // Counted from the right edge in 320ths of a source pixel. For x = 1 that is 81408, or 254
    // pixels and 128 over: `right` is 2 and the weight 255 - 102 = 153. For x = 319 they are 256
    // and 255, so `from` needs 257 pixels.
    for (int x = 1; x < wide_width; ++x) {
        const int from_right = (wide_width - 1 - x) * narrow_width;
        const int right = narrow_width - from_right / wide_width;
        const u32 weight = 255 - from_right % wide_width * 256 / wide_width;
        to[x] = blend(from[right - 1], from[right], weight);
    }
    to[0] = from[0];
}

template <typename Format>
void convert_line(const PictureFrame& picture, int line, std::span<u32> to) {
    using Pixel = typename Format::Pixel;
    const Pixel* from =
        static_cast<const Pixel*>(picture.screen) + line * vdp_screen_pitch + vdp_screen_left;
    // 32-bit pixels pass unchanged, top byte included; the others are converted and made opaque.
    const auto widen = [](Pixel p) { return sizeof p == 4 ? p : Format::to_32(p) | opaque_black; };

    if (picture.wide || !video_proper_aspect) {
        std::transform(from, from + to.size(), to.begin(), widen);
        return;
    }
    std::array<u32, narrow_width + 1> narrow{};
    // Starts one pixel early, at the border pixel that stretch_line expects.
    std::transform(from - 1, from + narrow_width, narrow.begin(), widen);
    stretch_line(narrow, to);
}

} // namespace

int shot_width(const PictureFrame& picture) {
    return picture.wide || video_proper_aspect ? wide_width : narrow_width;
}

int shot_height(const PictureFrame& picture) {
    return picture.tall ? 240 : 224;
}

void shot_convert_frame(const PictureFrame& picture, std::span<u32> to) {
    const int width = shot_width(picture);
    const int lines = shot_height(picture);
    const int rows = static_cast<int>(to.size()) / width;
    for (int y = 0; y < rows; ++y) {
        const std::span<u32> row = to.subspan(y * width, width);
        const int line = y - (rows - lines) / 2;
        if (line < 0 || line >= lines) {
            std::ranges::fill(row, opaque_black);
            continue;
        }
        with_pixel_format(picture.format, [&]<typename Format>(Format) {
            convert_line<Format>(picture, line, row);
        });
    }
}

} // namespace kesh
