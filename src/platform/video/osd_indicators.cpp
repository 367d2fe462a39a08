/*
 * Draws the state of the run into the screen buffer: drive lights, recording dot, counters and
 * pads. All of it goes through paint, which asks a function for the colour of each place in a
 * rectangle. Text and buttons come from CellFont masks, which a bitwise and with a colour tints,
 * and the pads and the lag counter take their place from the frame counter's origin. Pixel values
 * are chosen for the screen's current format at the time of drawing.
 */
#include "platform/video/osd_indicators.h"

#include <algorithm>
#include <string>

#include "base/text.h"
#include "machine/controllers.h"
#include "machine/frame.h"
#include "machine/system.h"
#include "media/movie/movie.h"
#include "platform/video/osd.h"
#include "platform/video/screen_canvas.h"
#include "platform/video/video_output.h"
#include "segacd/gate_array.h"

namespace kesh {
namespace {

// A pixel for each format.
struct Ink {
    u16 rgb565;
    u16 rgb555;
    u32 rgb32;

    // A 16-bit value is widened, and any format other than rgb32 and rgb555 is taken as RGB565.
    u32 pixel() const {
        const PixelFormat format = video_screen_format();
        return format == PixelFormat::rgb32    ? rgb32
               : format == PixelFormat::rgb555 ? rgb555
                                               : rgb565;
    }
};

// Not 0 at 32 bits: or-ing it into a cell sets the top byte of the dark pixels too, while at 16
// bits it changes nothing.
constexpr Ink black{0, 0, 0xFF000000};
constexpr Ink white{0xFFFF, 0x7FFF, 0xFFFFFFFF};
// At 16 bits one mask serves both formats, which is why it halves neither evenly.
constexpr Ink half_white{0x9BEF, 0x9BEF, 0xFF7F7F7F};
constexpr Ink dim_white{0x8BEF, 0x8BEF, 0xFF7F7F7F};
constexpr Ink red{0xF800, 0x7C00, 0xFFFF0000};
constexpr Ink green{0x07E0, 0x03E0, 0xFF00FF00};
constexpr Ink blue{0x001F, 0x001F, 0xFF0000FF};
constexpr Ink azure{0x03FF, 0x021F, 0xFF007FFF};
constexpr Ink orange{0xFC00, 0x7DE0, 0xFFFF8000};
constexpr Ink led_green{0x03E0, 0x03E0, 0xFF00FF00};
constexpr Ink dot_red{0xF000, 0x7800, 0xFFFE0000};
constexpr Ink dot_shadow{0x9000, 0x4800, 0xFF990000};

// Glyphs side by side, each in an opaque cell with a black row above and below. '+' is half bright,
// and '-' a little darker in red.
template <int glyph_width>
struct CellFont {
    static constexpr int width = glyph_width;
    static constexpr int height = 7;

    // Only the five middle rows are stored; mask supplies the blank first and last.
    std::array<std::string_view, height - 2> rows;

    // Gives white, a grey or 0, to be and-ed with an ink: a '+' at 32 bits, 0xFF7F7F7F, turns red
    // 0xFFFF0000 into 0xFF7F0000. The glyph must be a valid index, since the lookup is not
    // checked.
    u32 mask(int glyph, int x, int y) const {
        const char dot = y == 0 || y == height - 1 ? ' ' : rows[y - 1][glyph * width + x];
        return dot == '#'   ? white.pixel()
               : dot == '+' ? half_white.pixel()
               : dot == '-' ? dim_white.pixel()
                            : 0;
    }
};

// A character's place here is its glyph number in counter_font, so both must keep the same order.
constexpr std::string_view counter_characters = "0123456789:/";
constexpr CellFont<6> counter_font{{
    " ###   ###   ###  ####   ###  #####  ###  #####  ###   ###            # ",
    "#  ##   ##  #  ##    ## # ##  #     ##       ## ## ## ## ##   #      #  ",
    "# # #   ##    ##   ###  ##### ####  ####    ##   ###   ####         #   ",
    "##  #   ##   ##      ##   ##     ## ## ##   ##  ## ##    ##   #    #    ",
    " ###   #### ##### ####   #### ####   ###    ##   ###   ###        #     ",
}};

constexpr std::array shown_buttons{
    PadButton::up, PadButton::down, PadButton::left, PadButton::right,
    PadButton::a,  PadButton::b,    PadButton::c,    PadButton::start,
    PadButton::x,  PadButton::y,    PadButton::z,    PadButton::mode,
};
// One cell for each of shown_buttons, in that order. Twelve cells of 4 are as wide as eight
// counter characters of 6.
constexpr CellFont<4> button_font{{
    " #        # #    #  ##   #   ## # # # # ### # # ",
    "-#-      ## ##  # # # # # # #   # # # #   # ### ",
    "### ### ### ### ### ##  #    #   #   #   #  # # ",
    "    -#+  ## ##  # # # # # #   # # #  #  #   # # ",
    "     #    # #   # # ##   #  ##  # #  #  ### # # ",
}};

// clang-format off
constexpr std::array<std::string_view, 9> recording_dot{
    "   ###   ",
    "  #####  ",
    " ####### ",
    "########+",
    "########+",
    "########+",
    " ######+ ",
    "  ####+  ",
    "   +++   ",
};
// clang-format on

// Fills a rectangle of the screen buffer with what `color_at` gives, if anything, for each place.
template <typename ColorAt>
void paint(const Rect& area, ColorAt color_at) {
    video_paint_screen([&](auto canvas) {
        for (int y = 0; y < area.height; ++y) {
            for (int x = 0; x < area.width; ++x) {
                // Tests whether there is a value, not whether it is zero: black is 0 at 16 bits
                // and still has to be painted.
                if (const std::optional<u32> color = color_at(x, y))
                    canvas.put(area.x + x, area.y + y, *color);
            }
        }
    });
}

// Only the exact corner positions count as right; others are treated as left.
bool counters_on_right() {
    return osd_counter_position == osd_counter_corners[1] ||
           osd_counter_position == osd_counter_corners[3];
}

// Of the frame counter. The pads are above it and the lag counter below.
Point counter_origin() {
    const bool valid = osd_counter_position_valid(osd_counter_position);
    const int position = valid ? osd_counter_position : osd_counter_corners[0];
    // The right-hand corners fit a 320-pixel picture; one of 256 moves them 64 to the left.
    const int shift = counters_on_right() ? 320 - video_picture_width() : 0;
    return {position % vdp_screen_pitch - shift, position / vdp_screen_pitch};
}

std::string count_text(u32 frames, bool in_frames) {
    if (in_frames)
        return std::to_string(frames);
    const u32 rate = system_pal ? 50 : 60;
    // Minutes, seconds and left-over frames: 4000 at 60 a second give 1:06:40.
    return text_format("%u:%02u:%02u", frames / (60 * rate), frames / rate % 60, frames % rate);
}

// Returns where the text ends.
Point draw_count(std::string_view text, Point at, const Ink& ink) {
    for (const char character : text) {
        // Each character must be in counter_characters, as a failed find would give glyph -1.
        const int glyph = static_cast<int>(counter_characters.find(character));
        paint({at.x, at.y, counter_font.width, counter_font.height}, [&](int x, int y) {
            return black.pixel() | (counter_font.mask(glyph, x, y) & ink.pixel());
        });
        at.x += counter_font.width;
    }
    return at;
}

void draw_frame_counter() {
    const std::string count = count_text(video_frame_count, osd_frame_counter_in_frames);
    std::string length;
    if (movie_main.is_open() && movie_main.status != MovieStatus::recording)
        length = '/' + count_text(movie_main.length, osd_frame_counter_in_frames);

    // On the right there is room for eight characters, and more grow to the left.
    Point at = counter_origin();
    // "12345/20000" has eleven characters, three too many, and so starts 18 pixels further left.
    if (counters_on_right())
        at.x -=
            counter_font.width * std::max(static_cast<int>(count.size() + length.size()) - 8, 0);

    at = draw_count(count, at, io_lag_flag ? red : white);
    draw_count(length, at, movie_main.status == MovieStatus::playing ? white : red);
}

void draw_lag_counter() {
    const Point origin = counter_origin();
    draw_count(count_text(video_lag_count, osd_lag_counter_in_frames),
               {origin.x, origin.y + counter_font.height}, red);
}

// The players share the cells, in which their colours add up.
u32 button_color(PadButton button) {
    const auto of = [&](int player, const Ink& ink) {
        return io_pad(player).pressed(button) ? ink.pixel() : 0;
    };
    if (io_controllers.ports[0].has_teamplayer())
        return of(0, blue) | of(2, green) | of(3, red);
    // Azure and orange share no colour bit and together give white, so a button that both players
    // hold shows white.
    return of(0, azure) | of(1, orange);
}

void draw_pads() {
    Point at = counter_origin();
    at.y -= button_font.height;
    for (int glyph = 0; glyph < std::ssize(shown_buttons); ++glyph) {
        const u32 color = button_color(shown_buttons[glyph]);
        paint({at.x, at.y, button_font.width, button_font.height}, [&](int x, int y) {
            return black.pixel() | (button_font.mask(glyph, x, y) & color);
        });
        at.x += button_font.width;
    }
}

void draw_recording_dot() {
    constexpr unsigned pictures_per_blink = 32;
    static unsigned osd_record_blink = 0;
    // Shown for 32 calls, then left out for 32. The count runs on between recordings, and its wrap
    // to 0 falls on a full period.
    if (osd_record_blink++ / pictures_per_blink % 2 != 0)
        return;
    paint({309, 210, 9, 9}, [](int x, int y) -> std::optional<u32> {
        if (recording_dot[y][x] == ' ')
            return std::nullopt;
        return (recording_dot[y][x] == '#' ? dot_red : dot_shadow).pixel();
    });
}

void draw_light(int left, const Ink& ink) {
    // Two lines with a row between them, through which the picture shows.
    for (const int top : {220, 222})
        paint({left, top, 4, 1}, [&](int, int) { return ink.pixel(); });
}

void osd_draw_segacd_leds() {
    if (segacd_led & 2)
        draw_light(12, led_green);
    if (segacd_led & 1)
        draw_light(20, red);
}

} // namespace

void osd_draw_indicators() {
    if (osd_leds_enabled && system_segacd_started())
        osd_draw_segacd_leds();
    if (movie_main.status == MovieStatus::recording)
        draw_recording_dot();
    if (osd_frame_counter_enabled)
        draw_frame_counter();
    if (osd_lag_counter_enabled)
        draw_lag_counter();
    if (osd_input_enabled)
        draw_pads();
}

} // namespace kesh
