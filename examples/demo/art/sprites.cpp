// The crane and the lanterns, a character for each pixel.

#include <span>
#include <string_view>

#include "art/pictures.h"

namespace demo {

namespace {

using Drawing = std::span<const std::string_view>;

// Turns one character of a drawing into its colour. The crane and all three lanterns go through
// here, so a new character or a changed colour affects every drawing that uses it; the crane's
// body borrows the digits 3 and 4 from the lanterns.
Paint pixel_of(Drawing drawing, int x, int y) {
    // The row must be tested before drawing[y] is asked for its width. Callers pass coordinates
    // that are negative or past the last row and count on an empty result for them.
    if (y < 0 || y >= std::ssize(drawing) || x < 0 || x >= std::ssize(drawing[y]))
        return {};
    switch (drawing[y][x]) {
    case 'W': return 0x777;
    case 'w': return 0x666;
    case 's': return 0x556;
    case 'S': return 0x445;
    case 'k': return 0x223;
    case 'r': return 0x711;
    case '0': return 0x422; // from here on, ever closer to the flame
    case '1': return 0x621;
    case '2': return 0x731;
    case '3': return 0x741;
    case '4': return 0x752;
    case '5': return 0x763;
    case '6': return 0x776;
    // The dots end up here and stay transparent.
    default: return {};
    }
}

// clang-format off
constexpr std::string_view crane_body[] = {
    ".........................rr.....",
    "........................WWkW44..",
    "..........WWWWWWW.....WWWWww4444",
    ".......WWWWWWWWWWWWWWWWws.......",
    "....kkkwWWWWWWWWWWWWwss.........",
    ".....kkkswwwWWWWwwss............",
    "33333333..sssssss...............",
    "3...............................",
};

// A wing meets the body with its last row.
constexpr std::string_view spread_wing[] = {
    "....k.k.............",
    "...kkkkk.k..........",
    "....kkkkkkk.........",
    "...kkkkwWWWW........",
    "....kkswWWWWW.......",
    "....kkkwWWWWWW......",
    ".....kkswWWWWWW.....",
    ".....kkswwWWWWWW....",
    "......kkswWWWWWWW...",
    "......kkswwWWWWWW...",
    ".......kSswWWWWWW...",
    "........SswwWWWWW...",
    ".........sswWWWWW...",
    "..........swWWWW....",
};

// With seven rows this covers y 9 to 15 when raised, and y 17 to 23 when lowered, its first row
// then being the lowest.
constexpr std::string_view tilted_wing[] = {
    "..kk.kk.............",
    "...kkkkkkWWW........",
    "..kkkkswWWWWWWW.....",
    "....kkkswWWWWWWWW...",
    "......kkswwWWWWWW...",
    "........SswwWWWWW...",
    "..........swWWWW....",
};

constexpr std::string_view level_wing[] = {
    "....kkkkwWWWWWW.....",
    "......kkkSsswwWWW...",
};

// Fifteen rows of sixteen; a sixteenth row, if asked for, comes out empty.
constexpr std::string_view near_lantern_drawing[] = {
    "......1111......",
    "....11222211....",
    "...1222332221...",
    "..122333333221..",
    "..123334433321..",
    "..123344443321..",
    "..123444444321..",
    "..123445544321..",
    "...2345555432...",
    "...2345665432...",
    "...1345665431...",
    "....24666642....",
    "....23566532....",
    "....01455410....",
    ".....006600.....",
};

constexpr std::string_view middle_lantern_drawing[] = {
    "..1221..",
    ".123321.",
    ".234432.",
    ".245542.",
    ".245542.",
    "..4664..",
    "..1551..",
};

constexpr std::string_view far_lantern_drawing[] = {
    "22",
    "44",
    "55",
};
// clang-format on

} // namespace

// The wing is looked up first and hides the body wherever it has a feather. Wings that compare
// greater than level hang down, so the order of the enumerators matters here.
Paint crane(Wings wings, int x, int y) {
    constexpr int body_top = 13;
    constexpr int shoulder = body_top + 2;
    const Drawing wing = wings == Wings::level                         ? Drawing(level_wing)
                         : wings == Wings::high || wings == Wings::low ? Drawing(spread_wing)
                                                                       : Drawing(tilted_wing);
    // The downstroke is the upstroke mirrored.
    const int from_shoulder = wings > Wings::level ? y - shoulder - 2 : shoulder - y;
    // Counts back from the wing's last row. For the spread wing's 14 rows, y 15 gives row 13 and y
    // 2 gives row 0; on the downstroke y 17 gives row 13 and y 30 gives row 0. On the wrong side
    // of the shoulder from_shoulder is negative, the row lies past the end, and pixel_of returns
    // nothing.
    const int row = static_cast<int>(wing.size()) - 1 - from_shoulder;
    if (const Paint feather = pixel_of(wing, x - 1, row))
        return feather;
    return pixel_of(crane_body, x, y - body_top);
}

Paint near_lantern(int x, int y) {
    return pixel_of(near_lantern_drawing, x, y);
}

Paint middle_lantern(int x, int y) {
    return pixel_of(middle_lantern_drawing, x, y);
}

Paint far_lantern(int x, int y) {
    return pixel_of(far_lantern_drawing, x, y);
}

} // namespace demo
