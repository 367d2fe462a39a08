/*
 * Brings the picture from the VDP's screen buffer to the host's display. video_open sets the
 * display mode and converts the buffers to its pixel format, and until it has run
 * video_present_frame does nothing. Each presentation then draws the on-screen display into the
 * buffer, blurs it if asked, works out the rectangles and passes on either a view of the buffer
 * itself or a filtered copy at twice the size. The size of the picture follows the VDP's
 * registers, and vdp_screen_32bit says which of the two buffers is in use.
 */
#include "platform/video/video_output.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "host/host.h"
#include "machine/cartridge.h"
#include "machine/frame.h"
#include "machine/system.h"
#include "media/capture/frame.h"
#include "platform/platform_hooks.h"
#include "platform/video/osd.h"
#include "platform/video/screen_canvas.h"

namespace kesh {
namespace {

constexpr Size full_picture{320, 240};
constexpr int narrow_width = 256;
constexpr int short_lines = 224;

bool output_open = false;

// Where this is false the registers have no say in the picture's size, which is then 320 by 224.
bool shows_game() {
    return rom_loaded && debugview_mode == 0 && video_frame_count > 0;
}

// A picture that is out of date will be made anew from the live registers.
u8 picture_register(VdpRegister number, u8 at_frame_start) {
    return system_screen_stale ? vdp_state.registers[number] : at_frame_start;
}

// The raised resolution is written back to the setting, even for a window. Each side is raised on
// its own: with a render mode above 0 the least is 640 by 480, so 800 by 400 becomes 800 by 480.
DisplayMode wanted_display_mode() {
    const int factor = video_render_full_screen > 0 ? 2 : 1;
    Size& resolution = video_full_screen_resolution;
    resolution.width = std::max(resolution.width, full_picture.width * factor);
    resolution.height = std::max(resolution.height, full_picture.height * factor);

    DisplayMode mode;
    mode.full_screen = video_full_screen;
    mode.vsync = video_full_screen ? video_full_screen_vsync : video_window_vsync;
    if (video_full_screen && !video_keep_resolution)
        mode.resolution = resolution;
    return mode;
}

// The picture goes by way of the 32-bit buffer, so a change between the two 16-bit formats works
// as well. The first conversion has to run while video_pixel_format still describes the old
// pixels, the second after it describes the new ones.
void adopt_format(PixelFormat format) {
    const bool was_32bit = vdp_screen_32bit;
    if (!was_32bit) {
        with_pixel_format(video_format16(), [](auto from) {
            std::ranges::transform(vdp_screen16, vdp_screen32.begin(), from.to_32);
        });
    }

    // A forced layout outlasts whatever the display reports. Otherwise a 32-bit display leaves the
    // 16-bit layout at 565.
    if (!(video_pixel_format & video_pixel_format_forced))
        video_pixel_format = format == PixelFormat::rgb555 ? video_pixel_format_555 : 0;
    vdp_rebuild_color_tables();

    vdp_screen_32bit = format == PixelFormat::rgb32;
    if (!vdp_screen_32bit) {
        with_pixel_format(video_format16(), [](auto to) {
            std::ranges::transform(vdp_screen32, vdp_screen16.begin(), to.from_32);
        });
    }
}

// The picture as the render mode makes it.
PictureView rendered_picture(const Rect& source) {
    const PixelFormat format = video_screen_format();
    const int pixel_size = bytes_per_pixel(format);
    const RenderFilter filter = blit_filter(video_render_mode(), format);
    // Without a filter nothing is copied. The view starts at the picture's left edge, and its
    // pitch is that of the whole buffer, so each row steps over the borders.
    if (!filter) {
        return {static_cast<const u8*>(video_screen()) + source.x * pixel_size,
                format,
                {source.width, source.height},
                vdp_screen_pitch * pixel_size};
    }

    // Some filters leave lines alone, which then show black, as the whole picture is after any
    // change of the way it is made.
    static Bytes doubled(sizeof(u32) * 4 * full_picture.width * full_picture.height);
    static std::tuple<RenderMode, PixelFormat, int, int> last_layout;
    const auto layout = std::tuple(video_render_mode(), format, source.width, source.height);
    if (std::exchange(last_layout, layout) != layout)
        std::ranges::fill(doubled, 0);
    // Rows are packed to the present width: 256 pixels of 4 bytes give a pitch of 2048. The buffer
    // has room for the largest case, 640 by 480 at 4 bytes.
    const int pitch = 2 * source.width * pixel_size;
    filter(video_screen(), source.width, source.height, doubled.data(), pitch);
    return {doubled.data(), format, {2 * source.width, 2 * source.height}, pitch};
}

} // namespace

// The format is asked for only once the mode is set, since it may depend on it.
void video_open() {
    host().display.set_mode(wanted_display_mode());
    adopt_format(host().display.format());
    output_open = true;
}

void video_close() {
    output_open = false;
}

// A reference, so a caller can change whichever setting applies now.
int& video_render_setting() {
    return video_full_screen ? video_render_full_screen : video_render_window;
}

RenderMode video_render_mode() {
    return blit_usable_mode(video_render_setting(), video_screen_format());
}

void video_present_frame() {
    if (!output_open)
        return;
    osd_draw();
    // Comes after osd_draw and before the filter reads the buffer, so messages are blurred and
    // filtered with the picture.
    if (video_fast_blur)
        blit_blur_screen(video_screen(), video_screen_format());
    const VideoRects rects = video_compute_rects();
    host().display.present(rendered_picture(rects.source), rects.destination);
}

void video_redraw() {
    system_redraw_screen();
    video_present_frame();
}

int video_picture_width() {
    const bool narrow =
        shows_game() && !(picture_register(vdp_reg_mode4, system_frame_reg12) & vdp_mode4_h40);
    return narrow ? narrow_width : full_picture.width;
}

bool video_picture_is_240() {
    return shows_game() && system_pal &&
           (picture_register(vdp_reg_mode2, system_frame_reg1) & vdp_mode2_240_lines);
}

// An area of 640 by 480 gives a scale of 2: a picture of 320 by 224 becomes 640 by 448, placed 16
// down. One 256 wide becomes 512 wide with 64 free at each side, or the full 640 with
// video_proper_aspect.
VideoRects video_compute_rects() {
    const Size area = host().display.area();
    const Rect source{vdp_screen_left, 0, video_picture_width(),
                      video_picture_is_240() ? full_picture.height : short_lines};
    if (video_stretch)
        return {source, {0, 0, area.width, area.height}};

    // Measured against 320 by 240 whatever the picture's size, so the scale stays the same when a
    // game changes its mode.
    const float scale = std::min(static_cast<float>(area.width) / full_picture.width,
                                 static_cast<float>(area.height) / full_picture.height);
    const float width = scale * (video_proper_aspect ? full_picture.width : source.width);
    const float height = scale * source.height;
    return {source,
            {static_cast<int>((area.width - width) / 2),
             static_cast<int>((area.height - height) / 2), static_cast<int>(width),
             static_cast<int>(height)}};
}

} // namespace kesh
