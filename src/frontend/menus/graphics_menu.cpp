/*
 * Describes the graphics menu and its submenus, with check marks taken from the video and VDP
 * settings at the time of the call. Render modes and layers come from tables shared with the
 * commands, so an entry added there appears here too. Nothing is changed here: each item only
 * names the command that does it.
 */
#include "frontend/commands/layers.h"
#include "frontend/commands/render_modes.h"
#include "frontend/menus/menus.h"
#include "frontend/screen_mode.h"
#include "machine/vdp/colors.h"
#include "media/capture/frame.h"
#include "platform/frames/frame_driver.h"
#include "platform/frames/pacing.h"
#include "platform/video/video_output.h"

namespace kesh {

namespace {

using enum CommandId;

Menu render_menu() {
    const RenderMode mode = video_render_mode();
    Menu menu;
    // Each choice gets an item, and listed() decides whether it is shown. The mark goes by mode,
    // whichever choices are listed.
    for (const RenderChoice& choice : render_choices) {
        menu.push_back(menu_item(choice.text, choice.command)
                           .mark(choice.mode == mode)
                           .only_if(choice.listed()));
    }
    // The two steps are greyed at the first and last entries of render_choices, so they depend on
    // the table's order.
    menu.push_back(menu_separator());
    menu.push_back(menu_item("Previous Render Mode", previous_render_mode)
                       .grey(mode == std::begin(render_choices)->mode));
    menu.push_back(menu_item("Next Render Mode", next_render_mode)
                       .grey(mode == std::rbegin(render_choices)->mode));
    return menu;
}

// Layers share this menu, and the last item is for sprites alone. They are recognised by the
// address of their flag, so layer.shown has to refer to the global variable itself; a copy would
// never match.
Menu layer_menu(const Layer& layer) {
    const std::string part(layer.part_name);
    return {
        menu_item(part + " &Low", layer.low_command()).mark(layer.low),
        menu_item(part + " &High", layer.high_command()).mark(layer.high),
        menu_item(layer.swap_text, layer.swap_command()).mark(layer.swapped),
        menu_item("&Enable", layer.show_command()).mark(layer.shown),
        menu_item("Sprites Always On &Top", toggle_sprites_on_top)
            .mark(vdp_sprites_always_on_top)
            .only_if(&layer.shown == &vdp_show_sprites),
    };
}

Menu layers_menu() {
    Menu menu;
    for (const Layer& layer : gui_layers)
        menu.push_back(menu_submenu(layer.name, layer_menu(layer)));
    return menu;
}

Menu latency_menu() {
    constexpr std::string_view texts[] = {
        "&0 (lightest/cheap/default)",  "&1 (best Lua GUI sync in some games)",
        "&2 (responsive, recommended)", "&3 (over-responsive)",
        "&4 (heaviest/expensive)",
    };
    Menu menu;
    // The loop variable serves as index, language key, command offset and frame count at once, so
    // the texts must stay in order from 0. The key for the third text is "2", which lets its
    // wording change without losing the translations.
    for (int frames = 0; frames < std::ssize(texts); ++frames) {
        menu.push_back(
            menu_item(texts[frames], std::to_string(frames), command_at(latency_first, frames))
                .mark(frames == video_latency_frames));
    }
    return menu;
}

Menu frame_skip_menu() {
    Menu menu{
        menu_item("&Auto", frame_skip_auto).mark(video_frame_skip == video_frame_skip_automatic)};
    // The range includes both ends, and 0 means that no frame is skipped. Numbers need no
    // translation, hence menu_untranslated. The automatic setting is a value of its own and has
    // its own item above.
    for (int skip = 0; skip <= video_max_frame_skip; ++skip) {
        menu.push_back(
            menu_untranslated('&' + std::to_string(skip), command_at(frame_skip_first, skip))
                .mark(skip == video_frame_skip));
    }
    return menu;
}

} // namespace

MenuItem menu_window_size() {
    Menu menu;
    for (int index = 0; const std::string_view text : {"&1x", "&2x", "&3x", "4x"}) {
        // The comparison is exact, which whole factors allow: 2.0 marks "2x" at index 1. A window
        // dragged to a factor such as 1.7 leaves every size unmarked.
        menu.push_back(menu_item(text, command_at(window_scale_first, index))
                           .mark(gui_scale_factor == static_cast<float>(index + 1)));
        // Counted up only here because the index is used twice above, for the command and for the
        // factor.
        ++index;
    }
    return menu_submenu("&Window Size", std::move(menu));
}

Menu menu_graphics() {
    // Full screen and window each have a VSync setting, and the item shows the one in force. The
    // first item names the mode that the command leads to, not the present one.
    return {
        menu_item(video_full_screen ? "&Windowed" : "&Full Screen", toggle_full_screen),
        menu_item("&VSync", toggle_vsync)
            .mark(video_full_screen ? video_full_screen_vsync : video_window_vsync),
        menu_item("&Stretch", toggle_stretch).mark(video_stretch),
        menu_item("&Windowed Fullscreen", "FS_Windowed", toggle_windowed_full_screen)
            .mark(video_keep_resolution),
        menu_item("Proper Aspect Ratio in low-res mode", toggle_proper_aspect)
            .mark(video_proper_aspect),
        menu_item("&Color Adjust...", "Color", color_adjust),
        menu_submenu("&Render", render_menu()),
        menu_window_size(),
        menu_separator(),
        menu_submenu("&Layers", layers_menu()),
        menu_item("Lock &Palette", toggle_palette_lock).mark(vdp_palette_locked),
        menu_item("&Sprite Limit", toggle_sprite_limit).mark(vdp_sprite_limit),
        menu_item("&Pink Background", toggle_pink_background).mark(vdp_pink_background),
        menu_separator(),
        menu_submenu("L&atency Compensation", latency_menu()),
        menu_submenu("&Frame Skip", frame_skip_menu()),
        menu_item("&Never skip frame with auto frameskip", toggle_never_skip)
            .mark(video_never_skip),
        menu_separator(),
        menu_item("&Screen Shot To File", screenshot_to_file),
        menu_item("&Screen Shot To Clipboard", screenshot_to_clipboard),
    };
}

} // namespace kesh
