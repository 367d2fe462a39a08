/*
 * Chooses what a debug screen consists of and clears the screen buffer before painting it. The
 * mode decides between the game's picture and a set of views, and a processor's view is often
 * paired with that of a chip beside it.
 */
#include "tools/debugview/debugview.h"

#include "32x/sys32x.h"
#include "32x/vdp32x_render.h"
#include "machine/system.h"
#include "machine/vdp/screen.h"
#include "platform/video/osd_text.h"
#include "tools/debugview/views.h"

namespace kesh {

void debugview::draw_lines(const Lines& lines, int x, int y) {
    constexpr int line_height = 8;
    for (const std::string& line : lines) {
        osd_draw_text(line, x, y, osd_style_white);
        y += line_height;
    }
}

bool debugview_available(DebugScreen screen) {
    using enum DebugScreen;
    // A mode with the picture flag, such as 0x102, lies above the last screen and fails here too.
    if (screen <= off || screen > frame_32x)
        return false;
    // Relies on the order of the enumerators: the 32X screens come last, after the Sega CD's, and
    // the rest need only a running machine.
    if (screen >= master_sh2)
        return system_32x_started();
    return screen >= sub_68000 ? system_segacd_started() : system_mode.has_value();
}

void debugview_draw_screen() {
    using namespace debugview;
    vdp_clear_screens();
    // Tested before the switch, where a mode with this flag would match no case and land in the
    // default.
    if (debugview_mode & debugview_game_picture) {
        system_redraw_screen();
        return;
    }

    switch (const auto screen = static_cast<DebugScreen>(debugview_mode)) {
    case DebugScreen::z80: draw_z80(); break;
    case DebugScreen::vdp:
        draw_vdp_patterns();
        draw_palette();
        draw_vdp_control();
        break;
    case DebugScreen::sub_68000:
        draw_sub_68000();
        draw_segacd_status();
        break;
    case DebugScreen::cd_controller:
        draw_sub_68000();
        draw_cdc_status();
        break;
    case DebugScreen::word_ram:
        draw_word_ram_patterns();
        draw_palette();
        break;
    case DebugScreen::master_sh2:
    case DebugScreen::slave_sh2:
        draw_sh2(screen == DebugScreen::master_sh2 ? sh2_master : sh2_slave);
        draw_32x_status();
        break;
    case DebugScreen::frame_32x: vdp32x_draw_frame(debugview_32x_frame); break;
    default:
        draw_main_68000();
        draw_vdp_status();
        break;
    }
}

} // namespace kesh
