/*
 * Renders the logo once, pixel by pixel, into a table that later calls share. For each pixel
 * centre, color_at lays plates and strokes over one another from back to front, and the two
 * distance functions tell how far the centre lies from a shape's edge. That distance turns into a
 * coverage, which smooths the edges without a second pass.
 */
#include "platform/video/logo.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "platform/video/screen_canvas.h"

// Each shape is given by the distance from its edge, negative inside, which also smooths it.
namespace kesh {
namespace {

using Spot = std::complex<float>;
using Stroke = std::vector<Spot>;

const std::vector<Stroke> lettering{
    {{46, 104}, {46, 148}},
    {{74, 104}, {52, 126}, {74, 148}},
    {{120, 104}, {94, 104}, {94, 148}, {120, 148}},
    {{94, 126}, {114, 126}},
    {{165, 104},
     {145, 104},
     {139, 110},
     {139, 120},
     {145, 126},
     {160, 126},
     {166, 132},
     {166, 142},
     {160, 148},
     {140, 148}},
    {{186, 104}, {186, 148}},
    {{214, 104}, {214, 148}},
    {{186, 126}, {214, 126}},
};

const std::vector<Stroke> step_sign{
    {{88, 34}, {110, 56}, {88, 78}},
    {{118, 34}, {140, 56}, {118, 78}},
    {{168, 34}, {168, 78}},
};

// Consecutive points of a stroke must differ, because the division is by their squared distance.
float distance_to_strokes(Spot spot, const std::vector<Stroke>& strokes, float thickness) {
    float nearest = Logo::width;
    for (const Stroke& stroke : strokes) {
        for (std::size_t i = 1; i < stroke.size(); ++i) {
            const Spot along = stroke[i] - stroke[i - 1];
            const Spot from_start = spot - stroke[i - 1];
            // The foot of the perpendicular as a share of the segment, clamped below so that the
            // ends come out round. For the stroke from (46, 104) to (46, 148), spot (50, 126)
            // gives 0.5 and lies 4 away: with thickness 10 the result is -1, inside.
            const float part = (from_start * std::conj(along)).real() / std::norm(along);
            const Spot away = from_start - along * std::clamp(part, 0.0F, 1.0F);
            nearest = std::min(nearest, std::sqrt(std::norm(away)));
        }
    }
    return nearest - thickness / 2;
}

float distance_to_plate(Spot spot, float inset) {
    constexpr float radius = 30;
    constexpr Spot half{Logo::width / 2.0F, Logo::height / 2.0F};
    // Measured from the box between the corner centres, 100 by 60 from the middle. An inset
    // shrinks only the radius, so 8 turns 30 into 22.
    const float x = std::abs(spot.real() - half.real()) - (half.real() - radius);
    const float y = std::abs(spot.imag() - half.imag()) - (half.imag() - radius);
    return std::hypot(std::max(x, 0.0F), std::max(y, 0.0F)) - (radius - inset);
}

u32 color_at(Spot spot) {
    // The black margin around the rim dims the trail that the logo leaves as it narrows.
    if (distance_to_plate(spot, 0) > 0)
        return Logo::transparent;
    u32 color = 0xFF000000;

    const auto down = static_cast<u32>(256 * spot.imag() / Logo::height);
    const auto lay = [&](float distance, u32 top, u32 bottom) {
        // Full at half a pixel inside, 128 on the edge and 0 at half a pixel outside.
        const auto cover = static_cast<u32>(256 * std::clamp(0.5F - distance, 0.0F, 1.0F));
        color = osd_blend_32(color, osd_blend_32(top, bottom, down), cover);
    };
    lay(distance_to_plate(spot, 8), 0xFF58C8FF, 0xFF2060D8);
    lay(distance_to_plate(spot, 12), 0xFF1C2C58, 0xFF080C20);
    lay(distance_to_strokes(spot, step_sign, 12), 0xFFFFE060, 0xFFFF3800);
    lay(distance_to_strokes(spot, lettering, 10), 0xFFFFFFFF, 0xFFD8E8FF);
    return color;
}

} // namespace

const Logo& video_logo() {
    // Built on the first call only, and on the heap, as the table takes 187,200 bytes.
    static const std::unique_ptr<const Logo> logo = [] {
        auto drawn = std::make_unique<Logo>();
        for (int y = 0; y < Logo::height; ++y) {
            for (int x = 0; x < Logo::width; ++x)
                drawn->pixels[y][x] = color_at({x + 0.5F, y + 0.5F});
        }
        return drawn;
    }();
    return *logo;
}

} // namespace kesh
