/*
 * Turns drawn text strips into a table of shaded glyphs at compile time, and looks characters up
 * in it. make_font cuts each strip into cells and gives each dot a shade by its place in the cell.
 * osd_glyph maps any byte to one of the 96 entries, so callers need no range check of their own.
 */
#include "platform/video/osd_font.h"

#include <algorithm>
#include <string_view>

namespace kesh {
namespace {

// Six strips of 16 make the 96 characters from 0x20 on, in ASCII order. Every row must hold 16
// times 4 = 64 characters, blanks at the end included.
constexpr int glyphs_per_strip = 16;
using Strip = std::array<std::string_view, osd_glyph_height>;

// clang-format off
constexpr std::array<Strip, 6> strips{{
    //    !   "   #   $   %   &   '   (   )   *   +   ,   -   .   /
    {"                 #                                              ",
     "     #  # # # #  ## #    #   #    # #                         # ",
     "     #  # # ### ##    # # #  #   #   #  # #  #                # ",
     "     #      # #  #   #   #       #   #   #  ###     ###      #  ",
     "            ###  ## #   # #      #   #  # #  #              #   ",
     "     #      # # ##    #  ##       # #            #       #  #   ",
     "                 #                              #               "},
    //0   1   2   3   4   5   6   7   8   9   :   ;   <   =   >   ?
    {"                                                                ",
     " #   #  ##  ##  # # ###  ## ### ### ###           #     #   ##  ",
     "# # ##    #   # # # #   #     # # # # #  #   #   #  ###  #    # ",
     "# #  #   #   #  ### ##  ###  #  ### ###         #         #  #  ",
     "# #  #  #     #   #   # # #  #  # #   #          #  ###  #      ",
     " #  ### ### ##    # ##  ###  #  ### ##   #   #    #     #    #  ",
     "                                            #                   "},
    //@   A   B   C   D   E   F   G   H   I   J   K   L   M   N   O
    {"                                                                ",
     " #   #  ##   ## ##  ### ###  ## # # ###   # # # #   # # ##  ### ",
     "# # # # # # #   # # #   #   #   # #  #    # # # #   ### # # # # ",
     "### ### ##  #   # # ##  ##  # # ###  #    # ##  #   ### # # # # ",
     "#   # # # # #   # # #   #   # # # #  #  # # # # #   # # # # # # ",
     " ## # # ##   ## ##  ### #    ## # # ###  #  # # ### # # # # ### ",
     "                                                                "},
    //P   Q   R   S   T   U   V   W   X   Y   Z   [   \   ]   ^   _
    {"                                                                ",
     "##   #  ##   ## ### # # # # # # # # # # ###  ## #   ##   #      ",
     "# # # # # # #    #  # # # # # # # # # #   #  #  #    #  # #     ",
     "##  # # ##   #   #  # # # # ###  #   #   #   #   #   #          ",
     "#   # # # #   #  #  # # # # ### # #  #  #    #    #  #          ",
     "#    #  # # ##   #  ###  #  # # # #  #  ###  ##   # ##          ",
     "      #                                                     ### "},
    //`   a   b   c   d   e   f   g   h   i   j   k   l   m   n   o
    {"                                     #    #                     ",
     "#       #         #       #     #           #   ##              ",
     " #  ##  ##   ##  ##  #   #   ## ##  ##    # # #  #  ### ##   #  ",
     "     ## # # #   # # ### ### # # # #  #    # ##   #  ### # # # # ",
     "    # # # # #   # # #    #   ## # #  #    # # #  #  # # # # # # ",
     "    ### ##   ##  ##  ##  #    # # # ### # # # #  ## # # # #  #  ",
     "                            ##           #                      "},
    //p   q   r   s   t   u   v   w   x   y   z   {   |   }   ~   DEL
    {"                                                 #              ",
     "                 #                           ##  #  ##      ### ",
     "##   ## # #  ## ### # # # # # # # # # # ###  #   #   #    # ### ",
     "# # # # ##  ##   #  # # # # # #  #  # #  ## #    #    # ### ### ",
     "# # # # #     #  #  # # # # ###  #   ## #    #   #   #  #   ### ",
     "##   ## #   ##    #  ##  #  ### # #   # ###  ##  #  ##      ### ",
     "#     #                             ##           #              "},
}};
// clang-format on

constexpr std::array<OsdGlyph, 96> make_font() {
    // Starts out all zero, so places without a dot need no write.
    std::array<OsdGlyph, 96> font{};
    for (std::size_t index = 0; index < font.size(); ++index) {
        // For 'A', 0x41, the index is 33: strip 2, second cell, so its columns start at 4.
        const Strip& strip = strips[index / glyphs_per_strip];
        const std::size_t left = index % glyphs_per_strip * osd_glyph_width;
        for (int y = 0; y < osd_glyph_height; ++y) {
            for (int x = 0; x < osd_glyph_width; ++x) {
                // The checked at() makes a row that is too short a compile error, since the font
                // is a constant. The shade follows the diagonal: the top dot of 'A', at x = 1 and
                // y = 1, gets 3. In the top left corner the sum would be 1 and is raised to 2, the
                // lowest shade.
                if (strip[y].at(left + x) == '#')
                    font[index][y][x] = static_cast<u8>(std::max(x + y + 1, 2));
            }
        }
    }
    return font;
}

} // namespace

// The header's extern declaration gives this constant external linkage; without it, constexpr
// would keep the table private to this file and other users would not link.
constexpr std::array<OsdGlyph, 96> osd_text_font = make_font();

const OsdGlyph& osd_glyph(char character) {
    // char may be signed, and a byte such as 0xE9 would then be negative and pass for a control
    // character.
    const auto code = static_cast<u8>(character);
    // The index lies in 0 to 95: 0xE9 becomes '?' at 31, a line feed becomes the space at 0, and
    // 0x7F is the last entry.
    return osd_text_font[(code > 0x7F ? '?' : std::max<int>(code, ' ')) - ' '];
}

} // namespace kesh
