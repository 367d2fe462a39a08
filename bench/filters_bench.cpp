// Each render filter and the blur on a picture of 320 x 240. The target is under 1 ms a frame.
#include <array>
#include <random>
#include <utility>

#include <benchmark/benchmark.h>

#include "machine/vdp/render.h"
#include "platform/cpu_features.h"
#include "platform/filters/filters.h"

namespace kesh {
namespace {

// Indexed by the number of a RenderMode, so the order has to follow that enum. The lookup in
// filter goes through at(), which throws for a mode beyond the last name.
constexpr std::array mode_names{
    "normal",
    "doubled",
    "epx",
    "interpolated",
    "scanline",
    "scanline50",
    "scanline25",
    "interpolated_scanline",
    "interpolated_scanline50",
    "interpolated_scanline25",
    "2xsai",
    "epx_plus",
};

// Noise of four colours, which is harder on the filters that look for edges than any game.
Bytes noise_screen(PixelFormat format) {
    // Left at its default seed, so every benchmark works on the same noise.
    std::minstd_rand random;
    const int size = bytes_per_pixel(format);
    Bytes screen;
    // A pixel is one byte repeated: 0x00, 0x25, 0x4A or 0x6F. At 16 bits that gives 0x0000,
    // 0x2525, 0x4A4A or 0x6F6F.
    for (int pixel = 0; pixel < vdp_screen_pitch * vdp_screen_rows; ++pixel)
        screen.insert(screen.end(), size, random() % 4 * 0x25);
    return screen;
}

void filter(benchmark::State& state, PixelFormat format) {
    // The label is taken from the mode that comes back from here, which is the one measured, and
    // not from the raw argument.
    const RenderMode mode = blit_usable_mode(state.range(), format);
    const Bytes screen = noise_screen(format);
    // Room for twice the width and height of the source. At 16 bits a line takes 1280 bytes and
    // the picture 614400.
    const int pitch = 640 * bytes_per_pixel(format);
    Bytes out(pitch * 480);
    state.SetLabel(mode_names.at(static_cast<int>(mode)));
    for ([[maybe_unused]] auto _ : state)
        blit_filter(mode, format)(screen.data(), 320, 240, out.data(), pitch);
}

// The noise is made once, and each round gets the buffer as the round before left it.
void blur(benchmark::State& state, PixelFormat format) {
    Bytes screen = noise_screen(format);
    for ([[maybe_unused]] auto _ : state)
        blit_blur_screen(screen.data(), format);
}

// The forms for a processor without the packed integer instructions.
template <auto measure>
void plain(benchmark::State& state, PixelFormat format) {
    // The flag is global, so the old value is put back for the benchmarks that follow in the same
    // process.
    const bool packed = std::exchange(blit_mmx, false);
    measure(state, format);
    blit_mmx = packed;
}

// Gives the instantiation an ordinary name, which the macro below also uses as the name in the
// report.
void plain_filter(benchmark::State& state, PixelFormat format) {
    plain<filter>(state, format);
}

void plain_blur(benchmark::State& state, PixelFormat format) {
    plain<blur>(state, format);
}

// Both ends of a DenseRange are included, so this runs from epx to the last mode. Each number
// reaches filter as state.range().
void filtered_modes(benchmark::internal::Benchmark* benchmark) {
    benchmark->DenseRange(static_cast<int>(RenderMode::epx), render_mode_count - 1);
    benchmark->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(filter, 16_bits, PixelFormat::rgb565)->Apply(filtered_modes);
BENCHMARK_CAPTURE(filter, 32_bits, PixelFormat::rgb32)->Apply(filtered_modes);
BENCHMARK_CAPTURE(blur, 16_bits, PixelFormat::rgb565)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(blur, 32_bits, PixelFormat::rgb32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(plain_filter, 16_bits, PixelFormat::rgb565)->Apply(filtered_modes);
BENCHMARK_CAPTURE(plain_blur, 16_bits, PixelFormat::rgb565)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kesh
