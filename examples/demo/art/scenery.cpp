// The sky, the mountains and the lake on plane B; clouds, islands and the shore on plane A.

#include <algorithm>
#include <cmath>
#include <span>

#include "art/pictures.h"
#include "bands.h"

namespace demo {

namespace {

// The sky draws the disc here. The mountains and the lake use sun_x as well, to light their slopes
// and to place the path of light.
constexpr int sun_x = 200;
constexpr int sun_y = 126;
constexpr int sun_radius = 25;

// From 0 to 1, always the same for the same numbers.
double chance(unsigned a, unsigned b) {
    // Unsigned arithmetic wraps by definition, so the overflow is harmless and the pictures come
    // out the same everywhere.
    unsigned bits = a * 0x9E3779B1 + b * 0x85EBCA77;
    bits = (bits ^ bits >> 15) * 0x2C1B3C6D;
    bits = (bits ^ bits >> 13) * 0x297A2D39;
    // Uses the upper 16 bits, so the result can be 0 but stays just below 1.
    return (bits >> 16) / 65536.0;
}

// A line between -1 and 1 that turns every `step` pixels and joins up round the plane.
double jagged(int x, int step, unsigned seed) {
    // Corners are numbered by whole steps. The one at plane_width wraps to corner 0, which closes
    // the line. With a step of 16, x = 20 lies a quarter of the way from corner 1 to corner 2.
    const auto corner = [&](int at) { return chance(at % plane_width / step, seed) * 2 - 1; };
    const int from = (x + plane_width) % plane_width;
    return std::lerp(corner(from), corner(from + step), static_cast<double>(from % step) / step);
}

// How far x lies right of `centre`, by the short way round the plane.
int offset_from(int centre, int x) {
    // The result runs from minus half the plane to just under half. On a plane of 512, x = 4 seen
    // from 500 gives 272 - 256 = 16.
    return (x - centre + plane_width * 3 / 2) % plane_width - plane_width / 2;
}

// A tone is a position in `dusk`. One that lies between two colours is dithered.
Color shade(double tone, int x, int y) {
    // The thresholds are in eighths. A tone of 4.5 gives 4 for 1 and 3 but 5 for 5 and 7, so half
    // of the dots are lighter. A whole tone isn't dithered.
    constexpr int thresholds[2][2] = {{1, 5}, {7, 3}};
    const int index = static_cast<int>(tone + thresholds[y & 1][x & 1] / 8.0);
    return dusk[std::clamp<int>(index, 0, dusk.size() - 1)];
}

// An ellipse given by its centre and half axes. island_height borrows it for the islands and
// ignores y.
struct Puff {
    int x, y, half_width, half_height;
};

// Clouds catch the sun from below.
Paint clouds(std::span<const Puff> puffs, int tone, int x, int y) {
    const auto covered = [&](int at_y) {
        return std::ranges::any_of(puffs, [&](const Puff& puff) {
            return std::hypot(offset_from(puff.x, x) / (puff.half_width + 0.5),
                              (at_y - puff.y) / (puff.half_height + 0.3)) < 1;
        });
    };
    if (!covered(y))
        return {};
    // Looks for the open air below. The bottom row gets 3 tones more, the next two rows 2 and the
    // two above them 1. The index isn't clamped, so tone + 3 must stay within dusk.
    return dusk[tone + (!covered(y + 1) ? 3 : !covered(y + 3) ? 2 : !covered(y + 5) ? 1 : 0)];
}

double sky_tone(int x, int y) {
    const double height = static_cast<double>(y) / int{band_lake};
    const double from_sun = std::hypot(x - sun_x, (y - sun_y) * 1.1) - sun_radius;
    // Inside the disc the tone goes from 12 at the top to 11 further down. The factor of 1.1 above
    // makes the disc slightly flatter than it is wide.
    if (from_sun < 0)
        return std::clamp(12.6 - (y - sun_y + sun_radius) / 22.0, 11.0, 12.0);
    const double glow = std::max(0.0, 1 - from_sun / 32);
    // The sky starts at tone 0 overhead and reaches 3.875 halfway down. The glow adds up to 2.4 at
    // the sun's edge and ends 32 pixels out. The cap of 10 keeps the two brightest tones for the
    // sun.
    return std::min(height * (5 + 5.5 * height) + 2.4 * glow * glow, 10.0);
}

Paint night_sky(int x, int y) {
    static constexpr Puff puffs[] = {
        {30, 62, 52, 2},  {16, 58, 24, 4},  {44, 57, 14, 3},  {290, 44, 46, 2},
        {300, 40, 22, 4}, {276, 41, 12, 2}, {318, 49, 30, 1}, {420, 66, 44, 2},
        {410, 62, 18, 3}, {170, 12, 40, 1}, {182, 10, 18, 2},
    };
    // Comes before the stars, so that none shines through a cloud.
    if (const Paint cloud = clouds(puffs, y / 24 + 1, x, y))
        return cloud;
    // The factor grows with y and thins the stars out: 0.4% of the dots qualify in the top row,
    // but about 0.05% at y = 70, where the factor is 8.
    const double star = chance(x, y + 1000) * (1 + y * y / 700.0);
    if (star < 0.004)
        return star < 0.001 ? dusk[12] : dusk[6];
    // Column 0 is too far from the sun for any glow, so the tone depends on the row alone all
    // round the plane.
    return shade(sky_tone(0, y), x, y);
}

// Empty where no mountain covers the point, so that the callers can put the sky there.
std::optional<double> mountain_tone(int x, int y) {
    struct Peak {
        int x, y;
        double slope;
        int tone;
    };
    // From the nearest to the farthest.
    static constexpr Peak peaks[] = {
        {-6, 118, 0.50, 3}, {322, 116, 0.55, 3}, {112, 128, 0.48, 4}, {262, 134, 0.50, 4},
        {56, 98, 0.74, 4},  {292, 108, 0.70, 5}, {150, 126, 0.55, 6}, {226, 142, 0.36, 6},
    };
    // The first peak that covers the point wins, so a farther one has to stand later in the table.
    for (const Peak& peak : peaks) {
        const int across = x - peak.x;
        const double roughness = jagged(x, 16, peak.y) * 3 + jagged(x, 4, peak.y) * 1.1;
        const double depth = y - peak.y;
        // A peak falls away by its slope on both sides. The one at (56, 98) begins 14.8 rows below
        // its top at 20 pixels across, before the roughness is added.
        if (depth < std::abs(across) * peak.slope + roughness)
            continue;
        const double spine = jagged(y, 4, peak.x) * std::min(depth / 3, 5.0);
        // Lit if the point lies on the same side of the wavering spine as the sun does of the
        // peak.
        const bool lit = (across - spine) * (sun_x - peak.x) > 0;
        const bool snow = y < 116 + jagged(x, 2, 7) * 3 + jagged(x, 8, 8) * 4 && peak.y < 110;
        const double mist = std::max(0.0, (y - 144) / 9.0);
        // Bare rock gets the peak's tone in the light and one less in the shade; snow gets 3 more
        // and 1 more. Below row 144 the mist adds a tone every 9 rows.
        return peak.tone + (snow ? 2 + 2 * lit : lit) - 1 + mist;
    }
    return {};
}

double sunset_tone(int x, int y) {
    return mountain_tone(x, y).value_or(sky_tone(x, y));
}

// The sunset upside down and darker, broken by waves, with a path of light under the sun.
Color lake(int x, int y) {
    const int depth = y - band_lake;
    if (depth == 0)
        return dusk[std::abs(x - sun_x) < 60 ? 10 : 8];
    // The width is drawn anew for each row and grows with depth. At a depth of 20 it lies between
    // 4.75 and 23.75 pixels on either side.
    const double path = (12 + depth * 0.35) * (0.25 + chance(y, 3));
    const double aside = std::abs(x - sun_x - (chance(y, 4) - 0.5) * depth * 0.5);
    if (y % 2 == 0 && aside < path)
        return dusk[(aside < path * 0.55 ? 12 : 10) - depth / 22];
    // Goes up three rows for every two down, which squeezes the reflection. A depth of 20 shows
    // the row 31 above the lake's edge.
    const int mirrored = band_lake - 1 - depth * 3 / 2;
    // Column 0 keeps the disc and its glow out of the water, where the path stands for the sun.
    const double tone = mountain_tone(x, mirrored).value_or(sky_tone(0, mirrored));
    // Waves are runs of 16 pixels, about 6% of them lighter by a tone. The 37 shifts each row, so
    // the runs don't line up.
    const bool crest = chance(y, (x + y * 37) / 16) < 0.06;
    return dusk[static_cast<int>(tone - depth / 60.0 - 0.5 * (y % 2)) + crest];
}

double island_height(int x) {
    static constexpr Puff islands[] = {{62, 0, 86, 12}, {330, 0, 58, 8}, {440, 0, 22, 4}};
    double height = 0;
    for (const Puff& island : islands) {
        const double across = offset_from(island.x, x) / static_cast<double>(island.half_width);
        // A parabola that is highest in the middle. Outside the islands the height stays 0.
        if (std::abs(across) < 1)
            height = (1 - across * across) * (island.half_height + jagged(x, 8, 5) * 1.5) + 1;
    }
    return height;
}

// Here and below, `up` counts from the ground or the water.
Paint pagoda(int across, int up) {
    constexpr int storey_height = 9;
    constexpr int storeys = 4;
    const int storey = up / storey_height;
    const int row = up % storey_height;
    const int aside = std::abs(across);
    if (up < 0 || storey > storeys)
        return {};
    // Above the four storeys stands a pole one pixel wide, with rings three wide on rows 1, 3 and
    // 5.
    if (storey == storeys)
        return aside <= (row < 6 && row % 2 == 1) ? Paint(0x101) : Paint();

    // The wall narrows by a pixel on either side with each storey, from 7 to 4. Rows 1 to 3 have
    // the windows, which on the ground floor are 1, 2, 4 and 5 pixels from the middle.
    const int wall = 7 - storey;
    if (row < 5 && aside <= wall)
        return row > 0 && row < 4 && aside % 3 != 0 && aside < wall - 1 ? (row < 3 ? 0x774 : 0x752)
                                                                        : 0x101;
    // The roof fills rows 5 to 8 and reaches 13, 10, 8 and 6 pixels out on the ground floor. The
    // tip at 14, one row above the eave, makes it curl upwards.
    constexpr int overhang[] = {6, 3, 1, -1};
    const bool eave_tip = row == 6 && aside == wall + 7;
    if (row >= 5 && (aside <= wall + overhang[row - 5] || eave_tip))
        return 0x101;
    return {};
}

Paint islands(int x, int up) {
    constexpr int pagoda_x = 104;
    if (const Paint wall = pagoda(offset_from(pagoda_x, x), up - 9))
        return wall;
    const double ground = island_height(x);
    if (up < ground)
        return up > ground - 1.5 && up > 0 ? 0x213 : 0x102;
    for (int tree = 0; tree < plane_width / 4; ++tree) {
        const int trunk = tree * 4;
        const double soil = island_height(trunk);
        // No tree grows on water or thin soil, 40% of the rest are left out, and the pagoda keeps
        // 16 pixels free on either side.
        if (soil < 3.5 || chance(tree, 1) < 0.4 || std::abs(trunk - pagoda_x) < 17)
            continue;
        const int below_top = static_cast<int>(soil * 1.6 + 5 + chance(tree, 2) * 11) - up;
        const int across = offset_from(trunk, x);
        // The tree widens towards the ground up to 3.5, and the remainder of 3 gives it ragged
        // tiers of branches. The top row is a single pixel.
        const double half_width = std::min(below_top * 0.2, 3.5) + below_top % 3 * 0.5;
        if (below_top >= 0 && std::abs(across) <= half_width - 0.4 * (below_top > 0))
            return tree % 2 ? 0x102 : 0x112;
    }
    return {};
}

Paint shore(int x, int up) {
    constexpr Color black = 0x001;
    if (up < 7 + jagged(x, 32, 11) * 3 + jagged(x, 2, 12) * 2)
        return black;
    for (int reed = 0; reed < plane_width / 2; ++reed) {
        const int root = reed * 2;
        const double clump = std::clamp(jagged(root, 32, 21) + 0.45, 0.0, 1.0);
        // Between clumps the reeds are 9 to 13 high, and within a full one up to 40.
        const double height = 9 + (4 + 27 * clump) * chance(reed, 13);
        if (up >= height)
            continue;
        const double grown = up / height;
        // The square keeps the foot upright and bends the tip most. A reed 30 high ends between 9
        // pixels left and 6 right of its root.
        const double lean = (chance(reed, 14) - 0.6) * height * 0.5 * grown * grown;
        const bool head = height > 27 && up > height - 9 && up < height - 3;
        const double across = offset_from(root, x) - lean;
        // A span of one pixel hits exactly one column. The lowest 30% is wider, and so is the head
        // that reeds over 27 high carry.
        if (across > -0.5 && across <= (head ? 2.0 : 0.5 + (grown < 0.3)))
            return black;
    }
    return {};
}

} // namespace

Paint back_plane(int x, int y) {
    if (y < band_sunset)
        return night_sky(x, y);
    // The rest only sways, so what lies far off the screen needs no tiles.
    const int on_screen = offset_from(screen_width / 2, x) + screen_width / 2;
    // These cells stay transparent and so share a tile.
    if (on_screen < -8 || on_screen >= screen_width + 8)
        return {};
    // The scenery is computed from the position on the screen, but the dither pattern follows the
    // plane.
    return y < band_lake ? shade(sunset_tone(on_screen, y), x, y) : lake(on_screen, y);
}

// The bands are tested from top to bottom, so each test relies on the ones before it. The
// reflections come last, as what remains between the islands and the shore.
Paint front_plane(int x, int y) {
    static constexpr Puff puffs[] = {
        {250, 99, 62, 2}, {262, 94, 30, 5}, {232, 96, 16, 3}, {286, 96, 18, 3}, {150, 88, 34, 1},
        {142, 86, 14, 2}, {420, 92, 50, 2}, {408, 88, 22, 4}, {436, 89, 14, 3}, {490, 101, 30, 1},
    };
    if (y < band_clouds)
        return title(x, y);
    if (y < band_islands)
        return clouds(puffs, 6, x, y);
    if (y < band_reflections)
        return islands(x, band_reflections - 1 - y);
    if (y >= band_shore)
        return shore(x, screen_height - 1 - y);

    // Every other line of the farther reflections is left to the water.
    const int depth = y - band_reflections;
    // Two rows of island go into one of water, so the reflection is half as high.
    const Paint mirrored = islands(x, depth * 2);
    if (!mirrored || (depth > 5 && depth % 2 == 0))
        return {};
    // Among the island's colours just the pagoda's windows, 0x774 and 0x752, reach 0x700. They
    // glow in the water, and the rest becomes one dark colour.
    return *mirrored >= 0x700 ? 0x633 : 0x213;
}

} // namespace demo
