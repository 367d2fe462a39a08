// The title: letters of bevelled gold, built from strokes, and a line of small print.

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "art/pictures.h"

namespace demo {

namespace {

// Serves both as a position and as the vector between two positions.
struct Point {
    double x, y;

    double length() const { return std::hypot(x, y); }
};

// The pixel at which the strokes' own coordinates are 0, 0.
constexpr Point origin{86, 20};
constexpr double stroke_radius = 4.6;
constexpr Color outline = 0x201;
constexpr Color drop_shadow = 0x001;

// Each stroke is a chain of straight segments; curves are just many short ones. A stroke needs at
// least two points to show, and neighbouring points must differ, since the length of a segment is
// divided by.
const std::vector<std::vector<Point>> strokes{
    {{0, 0}, {0, 32}},
    {{24, 0}, {2, 19}},
    {{11, 13}, {25, 32}},
    {{64, 0}, {43, 0}, {43, 32}, {64, 32}},
    {{43, 16}, {60, 16}},
    {{103, 3},
     {99, 0.7},
     {93, 0},
     {87, 0.7},
     {83, 3.5},
     {82, 7.5},
     {83.5, 11.5},
     {88, 14.3},
     {98, 17.2},
     {102.5, 20},
     {104, 24.2},
     {103, 28.3},
     {99, 31.2},
     {93, 32},
     {86, 31.2},
     {81.5, 28.5}},
    {{122, 0}, {122, 32}},
    {{147, 0}, {147, 32}},
    {{122, 16}, {147, 16}},
};

constexpr Point subtitle_origin{118, 66};
constexpr std::array<std::string_view, 5> subtitle{
    "#        ##    #   #   #####   ####   ###    #   #        #        ##    #  #   ####",
    "#       #  #   ##  #     #     #      #  #   ##  #        #       #  #   # #    #   ",
    "#       ####   # # #     #     ###    ###    # # #        #       ####   ##     ### ",
    "#       #  #   #  ##     #     #      # #    #  ##        #       #  #   # #    #   ",
    "####    #  #   #   #     #     ####   #  #   #   #        ####    #  #   #  #   ####",
};

// From the nearest point of any stroke's centre line to the pixel.
Point away_from_strokes(int x, int y) {
    // Farther away than any stroke is from a pixel of the screen, so the first segment replaces
    // it.
    Point nearest{1000, 0};
    for (const std::vector<Point>& stroke : strokes) {
        for (std::size_t i = 1; i < stroke.size(); ++i) {
            const Point along{stroke[i].x - stroke[i - 1].x, stroke[i].y - stroke[i - 1].y};
            const Point pixel{x - origin.x - stroke[i - 1].x, y - origin.y - stroke[i - 1].y};
            // How far along the segment the nearest point lies. The clamp keeps it between the two
            // ends, which also rounds the ends of the strokes. For pixel 90, 30 and the first
            // stroke this is 10 * 32 / 1024 = 0.3125, and the vector away is 4, 0.
            const double share = std::clamp((pixel.x * along.x + pixel.y * along.y) /
                                                (along.x * along.x + along.y * along.y),
                                            0.0, 1.0);
            const Point away{pixel.x - along.x * share, pixel.y - along.y * share};
            if (away.length() < nearest.length())
                nearest = away;
        }
    }
    return nearest;
}

bool in_subtitle(int x, int y) {
    // Above or left of the text the difference is negative and becomes a huge unsigned number, so
    // the single comparison below rejects both sides.
    const std::size_t row = y - static_cast<int>(subtitle_origin.y);
    const std::size_t column = x - static_cast<int>(subtitle_origin.x);
    return row < subtitle.size() && column < subtitle[row].size() && subtitle[row][column] == '#';
}

} // namespace

// Layers are tested from front to back and the first hit wins: small print, its shadow, gold,
// outline, drop shadow.
Paint title(int x, int y) {
    if (in_subtitle(x, y))
        return 0x775;
    if (in_subtitle(x - 1, y - 1))
        return outline;

    const Point away = away_from_strokes(x, y);
    if (away.length() <= stroke_radius) {
        // Paler towards the top, and on the edges that face the upper left.
        static constexpr std::array<Color, 8> gold{0x411, 0x521, 0x631, 0x741,
                                                   0x752, 0x763, 0x775, 0x777};
        // Only the outer 1.6 pixels of a stroke are bevelled. Towards the upper left away is
        // negative, which raises the tone.
        const double bevel = away.length() > stroke_radius - 1.6 ? (away.x + away.y) * 0.42 : 0;
        // The last term is a checkerboard that softens the steps between colours. Pixel 90, 30 has
        // a bevel of 1.68 and a tone of 6.6 - 1 - 1.68 = 3.92, hence gold[3].
        const double tone = 6.6 - (y - origin.y) / 10 - bevel + (x + y) % 2 * 0.2;
        return gold[std::clamp(static_cast<int>(tone), 0, 7)];
    }
    if (away.length() <= stroke_radius + 1.3)
        return outline;
    // The outlined shape again, one pixel to the right and two down.
    if (away_from_strokes(x - 1, y - 2).length() <= stroke_radius + 1.3)
        return drop_shadow;
    return {};
}

} // namespace demo
