#include "platform/filters/filters.h"

#include <algorithm>
#include <array>

#include "machine/vdp/render.h"
#include "platform/cpu_features.h"
#include "platform/filters/edge_rules.h"
#include "platform/filters/line_rules.h"

namespace kesh {

namespace {

// Loops over this many pixels at a time are ones that the compiler will vectorise.
constexpr int run_length = 32;

// Where a filter's picture differs from the screen buffer, and what it leaves of the destination.
struct Framing {
    // Of every line the pixel 320 after the picture's start, that is the one after a wide picture,
    // is black.
    bool line_end_cleared = false;
    // The line below the picture is black.
    bool nothing_below = false;
    // The odd lines of the destination keep what they had.
    bool odd_lines_kept = false;
};

// A copy of the picture among what surrounds it in the screen buffer, and black above and below
// the buffer, so that no rule needs to know of the edges.
template <typename Pixel>
class FramedPicture {
public:
    void copy(const Pixel* screen, int lines, const Framing& framing) {
        const int rows = framing.nothing_below ? lines : std::min(lines + reach, vdp_screen_rows);
        std::copy_n(screen, rows * pitch, row(0));
        std::fill(row(rows), row(rows + reach), Pixel{0});
        if (framing.line_end_cleared) {
            for (int y = 0; y < rows; ++y)
                line(y)[wide] = 0;
        }
    }

    Pixel* line(int y) { return row(y) + vdp_screen_left; }

    static constexpr int pitch = vdp_screen_pitch;

private:
    static constexpr int reach = Neighbours<Pixel>::reach;
    static constexpr int wide = 320;

    Pixel* row(int y) { return pixels_.data() + (y + reach) * pitch; }

    std::array<Pixel, (reach + vdp_screen_rows + reach) * pitch> pixels_{};
};

template <typename Pixel>
FramedPicture<Pixel> framed_picture;

template <auto rule, bool odd_lines, typename Pixel>
[[gnu::flatten]] void filter_run(const Pixel* __restrict from, Pixel* __restrict top,
                                 Pixel* __restrict bottom) {
    for (int x = 0; x < run_length; ++x) {
        const PixelBlock<Pixel> block = rule({from + x, 1, FramedPicture<Pixel>::pitch});
        top[2 * x] = block.top_left;
        top[2 * x + 1] = block.top_right;
        if constexpr (odd_lines) {
            bottom[2 * x] = block.bottom_left;
            bottom[2 * x + 1] = block.bottom_right;
        }
    }
}

template <typename Pixel, auto rule, Framing framing = Framing{}>
void apply(const void* screen, int width, int lines, void* destination, std::ptrdiff_t pitch) {
    FramedPicture<Pixel>& picture = framed_picture<Pixel>;
    picture.copy(static_cast<const Pixel*>(screen), lines, framing);
    const auto output_line = [&](int y) {
        return reinterpret_cast<Pixel*>(static_cast<u8*>(destination) + y * pitch);
    };
    for (int y = 0; y < lines; ++y) {
        for (int x = 0; x < width; x += run_length) {
            filter_run<rule, !framing.odd_lines_kept>(
                picture.line(y) + x, output_line(2 * y) + 2 * x, output_line(2 * y + 1) + 2 * x);
        }
    }
}

template <typename Format, bool packed>
RenderFilter filter_for(RenderMode mode) {
    using Pixel = typename Format::Pixel;
    using Line = LineRules<Format, packed>;
    using Edge = EdgeRules<Format>;
    // The 16-bit forms of these leave the lines between as the last change of the picture's size
    // made them, black.
    constexpr Framing dark_lines{.odd_lines_kept = Line::is_16_bit};
    // Each line of the 16-bit forms is widened alone, after the pixel beyond a wide one is cleared,
    // and the last line is blended with black.
    constexpr Framing widened{.line_end_cleared = Line::is_16_bit,
                              .nothing_below = Line::is_16_bit};
    switch (mode) {
    case RenderMode::normal:
    case RenderMode::doubled: break;
    case RenderMode::epx: return apply<Pixel, Edge::epx>;
    case RenderMode::interpolated: return apply<Pixel, Line::interpolated, widened>;
    case RenderMode::scanline: return apply<Pixel, Line::scanline, dark_lines>;
    case RenderMode::scanline50: return apply<Pixel, Line::scanline50>;
    case RenderMode::scanline25: return apply<Pixel, Line::scanline25>;
    case RenderMode::interpolated_scanline:
        return apply<Pixel, Line::interpolated_scanline, dark_lines>;
    case RenderMode::interpolated_scanline50: return apply<Pixel, Line::interpolated_scanline50>;
    case RenderMode::interpolated_scanline25: return apply<Pixel, Line::interpolated_scanline25>;
    case RenderMode::sai:
        if constexpr (Line::packed_16)
            return apply<Pixel, Edge::sai, Framing{.line_end_cleared = true}>;
        if constexpr (Line::is_16_bit)
            return apply<Pixel, Line::interpolated_scanline, dark_lines>;
        [[fallthrough]];
    case RenderMode::epx_plus: return apply<Pixel, Edge::epx_plus>;
    }
    return nullptr;
}

// At 16 bits blue rounds as in mavg, and green is taken as five bits.
template <typename Format, typename Pixel>
Pixel blurred(Pixel p, Pixel q) {
    constexpr Pixel sixth_green_bit = std::is_same_v<Format, Rgb565> ? 0x0020 : 0;
    constexpr Pixel low_blue_bit = PixelMath<Format>::is_16_bit ? 0x0001 : 0;
    constexpr Pixel used = Format::all_bits & ~(sixth_green_bit | low_blue_bit);
    return PixelMath<Format>::avg(p & used, q & used) & ~sixth_green_bit;
}

// Each pixel with the old value of the one before it, the first with black.
template <typename Format>
void plain_blur(void* screen) {
    using Pixel = typename Format::Pixel;
    using Math = PixelMath<Format>;
    Pixel* const pixels = static_cast<Pixel*>(screen);
    // From the end, so that each pixel's left neighbour is still as it was.
    for (int i = vdp_screen_pitch * vdp_screen_rows - 1; i > 0; --i)
        pixels[i] = Math::mavg(pixels[i - 1], pixels[i]);
    pixels[0] = Math::mavg(0, pixels[0]);
}

template <typename Format>
void blur(void* screen) {
    using Pixel = typename Format::Pixel;
    constexpr int count = vdp_screen_pitch * vdp_screen_rows;
    constexpr int in_runs = count - run_length;
    Pixel* const pixels = static_cast<Pixel*>(screen);
    for (int i = 0; i < in_runs; ++i)
        pixels[i] = blurred<Format>(pixels[i], pixels[i + 1]);
    for (int i = in_runs; i < count; ++i)
        pixels[i] = blurred<Format>(pixels[i], i + 1 < count ? pixels[i + 1] : Pixel{0});
}

} // namespace

RenderMode blit_usable_mode(int mode, PixelFormat format) {
    if (mode < 0 || mode >= render_mode_count)
        return RenderMode::doubled;
    const auto stored = static_cast<RenderMode>(mode);
    if (stored != RenderMode::sai)
        return stored;
    if (format == PixelFormat::rgb32)
        return RenderMode::epx_plus;
    return blit_mmx ? stored : RenderMode::interpolated_scanline;
}

RenderFilter blit_filter(RenderMode mode, PixelFormat format) {
    return with_pixel_format(format, [&]<typename Format>(Format) {
        // The 32-bit forms are the same either way.
        const bool packed = blit_mmx || std::is_same_v<Format, Rgb32>;
        return packed ? filter_for<Format, true>(mode) : filter_for<Format, false>(mode);
    });
}

void blit_blur_screen(void* screen, PixelFormat format) {
    with_pixel_format(format, [&]<typename Format>(Format) {
        blit_mmx ? blur<Format>(screen) : plain_blur<Format>(screen);
    });
}

} // namespace kesh
