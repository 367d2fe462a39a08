/*
 * Works out one step of the idle picture per call. video_intro_step picks the source by the
 * configured style; the logo presents its own picture, while the others share the call at the end.
 * The logo's angle and trail live in statics, so each step builds on the one before.
 */
#include "platform/video/idle_screens.h"

#include <cmath>
#include <numbers>

#include "machine/frame.h"
#include "platform/video/effects.h"
#include "platform/video/logo.h"
#include "platform/video/screen_canvas.h"
#include "platform/video/video_output.h"

namespace kesh {
namespace {

constexpr int passes_per_blank_picture = 10;
constexpr float logo_step = 0.05F; // radians
constexpr Point logo_centre{vdp_screen_left + 160, 120};

template <typename Format>
void draw_logo(ScreenCanvas<Format> canvas, float width_factor) {
    const Logo& logo = video_logo();
    // A factor of 0.5 gives a reach of 65, and x = 64 reads column 130 + 128 = 258; with -0.5 it
    // reads column 2, which mirrors the logo. Near edge-on the reach is 0 and the loop is empty,
    // so nothing divides by 0.
    const int reach = static_cast<int>(std::abs(width_factor) * Logo::width / 2);
    for (int row = 0; row < Logo::height; ++row) {
        const int y = logo_centre.y - Logo::height / 2 + row;
        for (int x = -reach + 1; x < reach; ++x) {
            const u32 color =
                logo.pixels[row][Logo::width / 2 + static_cast<int>(x / width_factor)];
            if (color != Logo::transparent)
                canvas.put(logo_centre.x + x, y, Format::from_32(color));
        }
    }
}

} // namespace

void video_intro_step() {
    static unsigned gui_intro_pass_counter = 0;

    switch (static_cast<IntroStyle>(gui_intro_style)) {
    case IntroStyle::logo: video_intro_logo(); return;
    case IntroStyle::noise: video_add_noise(); break;
    case IntroStyle::boot_rom: system_emulate_genesis_frame(false); break;
    default:
        // Nine calls in ten return here without presenting.
        if (++gui_intro_pass_counter % passes_per_blank_picture != 0)
            return;
        vdp_clear_screens();
    }
    video_present_frame();
}

void video_intro_logo() {
    static float angle = 0;
    // A turn takes about 126 steps; the remainder keeps the angle small, so adding the step stays
    // precise.
    angle = std::fmod(angle + logo_step, 2 * std::numbers::pi_v<float>);
    video_paint_screen([]<typename Format>(ScreenCanvas<Format> canvas) {
        // What the logo leaves behind is blurred away. It is kept apart from the screen, where the
        // on-screen display would be smeared along with it.
        static VdpScreen<typename Format::Pixel> trail;
        canvas.pixels() = trail;
        draw_logo(canvas, std::sin(angle));
        blit_blur_screen(video_screen(), video_screen_format());
        trail = canvas.pixels();
    });
    video_present_frame();
}

} // namespace kesh
