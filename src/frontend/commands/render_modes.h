// The render modes as the user meets them, in the order of the menu and of stepping through them.
#pragma once

#include <string_view>

#include "platform/command_id.h"
#include "platform/cpu_features.h"
#include "platform/filters/filters.h"
#include "platform/video/screen_canvas.h"

namespace kesh {

struct RenderChoice {
    RenderMode mode;
    CommandId command;
    std::string_view text;

    // In the screen's present format.
    bool usable() const {
        return blit_usable_mode(static_cast<int>(mode), video_screen_format()) == mode;
    }

    // The half and quarter scanlines are offered in the menu only with the packed instructions;
    // their commands work either way.
    bool listed() const {
        const bool partial_scanlines = mode == RenderMode::scanline50 ||
                                       mode == RenderMode::scanline25 ||
                                       mode == RenderMode::interpolated_scanline50 ||
                                       mode == RenderMode::interpolated_scanline25;
        return usable() && (blit_mmx || !partial_scanlines);
    }
};

constexpr RenderChoice render_choices[] = {
    {RenderMode::normal, CommandId::render_normal, "&Normal"},
    {RenderMode::doubled, CommandId::render_double, "&Double"},
    {RenderMode::epx, CommandId::render_epx, "&EPX"},
    {RenderMode::epx_plus, CommandId::render_epx_plus, "EP&X+"},
    {RenderMode::sai, CommandId::render_2xsai, "2xSAI (&Brenn)"},
    {RenderMode::interpolated, CommandId::render_interpolated, "&Interpolated"},
    {RenderMode::scanline, CommandId::render_scanline, "&Scanline"},
    {RenderMode::scanline50, CommandId::render_scanline50, "&50% Scanline"},
    {RenderMode::scanline25, CommandId::render_scanline25, "&25% Scanline"},
    {RenderMode::interpolated_scanline, CommandId::render_interpolated_scanline,
     "Interpolated Scanline"},
    {RenderMode::interpolated_scanline50, CommandId::render_interpolated_scanline50,
     "Interpolated 50% Scanline"},
    {RenderMode::interpolated_scanline25, CommandId::render_interpolated_scanline25,
     "Interpolated 25% Scanline"},
};

} // namespace kesh
