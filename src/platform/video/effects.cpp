/*
 * Rewrites the screen buffer in place, either as a blue-tinted grey or as one step of drifting
 * noise. video_paint_screen passes a canvas to the lambda, which picks the template for its
 * format, and Fields takes pixels apart and rejoins them. The noise works from its own last
 * result, so repeated calls make it move.
 */
#include "platform/video/effects.h"

#include <algorithm>
#include <random>

#include "platform/video/screen_canvas.h"

namespace kesh {
namespace {

// Red, green and blue as fields of equal width: of RGB565's green, the upper five bits.
template <typename Format>
struct Fields {
    using Pixel = typename Format::Pixel;
    using Values = std::array<int, 3>;

    static constexpr bool deep = std::is_same_v<Format, Rgb32>;
    static constexpr int max = deep ? 255 : 31;
    static constexpr Values shifts = deep                             ? Values{16, 8, 0}
                                     : std::is_same_v<Format, Rgb565> ? Values{11, 6, 0}
                                                                      : Values{10, 5, 0};

    static int get(Pixel pixel, int field) { return pixel >> shifts[field] & max; }

    // A value above max would spill into the next field, so callers clamp first.
    static Pixel pack(const Values& values) {
        return static_cast<Pixel>(values[0] << shifts[0] | values[1] << shifts[1] | values[2]);
    }
};

template <typename Format>
void grey(VdpScreen<typename Format::Pixel>& pixels) {
    using F = Fields<Format>;
    for (auto& pixel : pixels) {
        const int mean = (F::get(pixel, 0) + F::get(pixel, 1) + F::get(pixel, 2)) / 3;
        // Blue gets twice the mean, up to the maximum: at 16 bits a mean of 20 gives 20, 20, 30.
        pixel = F::pack({mean & ~1, mean & ~1, std::min(2 * mean, F::max) & ~1});
    }
}

template <typename Format>
void add_noise(VdpScreen<typename Format::Pixel>& pixels) {
    using F = Fields<Format>;
    // Of 32768 draws, those above it brighten. The coarser format would otherwise race to white.
    constexpr u64 threshold = F::deep ? 5632 : 11264;
    static std::linear_congruential_engine<u64, 6364136223846793005, 1442695040888963407, 0> random;

    const int colors = video_noise_colors;
    // Backwards, so the left and upper neighbours still hold the old picture; forwards, one pixel
    // would smear over the whole buffer in a pass.
    for (std::size_t i = pixels.size() - 1; i > 0; --i) {
        const auto above = i >= vdp_screen_pitch ? pixels[i - vdp_screen_pitch] : 0;
        const u64 draws = random();
        typename F::Values values{};
        for (int field = 0; field < 3; ++field) {
            const int mean = (F::get(pixels[i - 1], field) + F::get(above, field)) / 2;
            // Each field takes its own 15 bits from the top of the draw, at shifts 49, 34 and 19.
            const int step = (draws >> (49 - 15 * field) & 0x7FFF) > threshold ? 1 : -1;
            values[field] = colors & 4 >> field ? std::clamp(mean + step, 0, F::max) : 0;
        }
        pixels[i] = F::pack(values);
    }
}

} // namespace

void video_grey_paused_screen() {
    if (video_disable_blue_screen)
        return;
    video_paint_screen(
        []<typename Format>(ScreenCanvas<Format> canvas) { grey<Format>(canvas.pixels()); });
}

void video_add_noise() {
    video_paint_screen(
        []<typename Format>(ScreenCanvas<Format> canvas) { add_noise<Format>(canvas.pixels()); });
}

} // namespace kesh
