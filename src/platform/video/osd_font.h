// The text font of the on-screen display, the debug screens and scripts.
#pragma once

#include <array>

#include "base/types.h"

namespace kesh {

// The last column is blank and keeps the characters apart.
constexpr int osd_glyph_width = 4;
constexpr int osd_glyph_height = 7;

// By row and column: 0 where nothing is drawn, otherwise a shade that grows from 2 at the top left
// to 9 at the bottom right.
using OsdGlyph = std::array<std::array<u8, osd_glyph_width>, osd_glyph_height>;

// The characters 0x20 to 0x7F.
extern const std::array<OsdGlyph, 96> osd_text_font;

// A control character is blank, and a byte beyond ASCII is a question mark.
const OsdGlyph& osd_glyph(char character);

} // namespace kesh
