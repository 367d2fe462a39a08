/*
 * Keeps the status line's text and expiry, and draws the display over the picture. osd_draw paints
 * the indicators first and then one bottom line: the message while it lasts, otherwise the frame
 * rate if enabled. Messages replace one another rather than queue, and an expired one is dropped
 * only at the next osd_draw.
 */
#include "platform/video/osd.h"

#include <optional>
#include <string>

#include "base/text.h"
#include "host/host.h"
#include "machine/frame.h"
#include "machine/system.h"
#include "platform/platform_hooks.h"
#include "platform/video/osd_indicators.h"
#include "platform/video/osd_text.h"
#include "platform/video/screen_canvas.h"
#include "platform/video/video_output.h"

namespace kesh {
namespace {

constexpr int message_ms = 4000;
constexpr std::size_t max_message_length = 1023;
// Left edges 9, 10 and 11 all leave room for 77 single-size characters under a 320-pixel limit, so
// text and outline are cut alike there.
constexpr Point bottom_line{10, 210};

// Measures the rate at which it is asked.
class FrameRate {
public:
    // The first call only starts the clock, so the text stays empty until the seventeenth; 16
    // pictures in 266,667 microseconds then give 60.0.
    const std::string& text() {
        const s64 now = host().clock.microseconds();
        if (!since_) {
            since_ = now;
        } else if (++pictures_ == pictures_per_update) {
            const s64 elapsed = now - *since_;
            text_ = elapsed > 0 ? text_format("%.1f", pictures_ * 1e6 / elapsed) : "too much...";
            since_ = now;
            pictures_ = 0;
        }
        return text_;
    }

private:
    static constexpr int pictures_per_update = 16;

    std::optional<s64> since_;
    int pictures_ = 0;
    std::string text_;
};

std::string osd_message_text;
s64 osd_message_expiry = 0;
FrameRate frame_rate;

void draw_bottom_line(std::string_view text, int style) {
    // The outline takes only the size and the transparency of the text: where a narrow picture
    // cuts the text, the outline goes on to the edge of a wide one.
    const bool blue = (style & osd_style_color) == osd_style_blue;
    const int outline = (style & (osd_style_double | osd_style_transparent)) |
                        (blue ? osd_style_red : osd_style_blue);
    constexpr Point around[] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1},
                                {1, 1},   {1, 0},  {1, -1}, {0, -1}};
    // The outline goes first, so that the text covers its inner part.
    for (const Point offset : around)
        osd_draw_text(text, bottom_line.x + offset.x, bottom_line.y + offset.y, outline);
    osd_draw_text(text, bottom_line.x, bottom_line.y, style);
}

} // namespace

bool osd_counter_position_valid(int position) {
    return position >= 0 && position < vdp_screen_pitch * vdp_screen_rows;
}

void osd_show_message(std::string_view text) {
    if (!osd_messages_enabled)
        return;
    osd_show_message_for(text, message_ms);
    // A frame that is under way has half a picture, and will be shown soon enough.
    if (system_in_frame)
        return;

    system_redraw_screen();
    if (video_mode_changing || script_fast_request)
        return;
    if (video_frame_count == 0)
        vdp_clear_screens();
    video_present_frame();
}

void osd_show_message_for(std::string_view text, int milliseconds) {
    if (!osd_messages_enabled)
        return;
    osd_message_text = text.substr(0, max_message_length);
    osd_message_expiry = host().clock.milliseconds() + milliseconds;
}

// The view points into the stored text and is valid only until that next changes.
std::string_view osd_message() {
    return osd_message_text;
}

void osd_draw() {
    osd_draw_indicators();

    if (host().clock.milliseconds() > osd_message_expiry)
        osd_message_text.clear();
    if (osd_message_text.empty() && osd_fps_enabled) {
        draw_bottom_line(frame_rate.text(), osd_fps_style);
    } else {
        // Starts the measurement afresh, so that the time spent under a message does not count as
        // one long gap.
        frame_rate = {};
        draw_bottom_line(osd_message_text, osd_message_style);
    }
}

} // namespace kesh
