// What the picture is made of: layers, sprites and the palette.
#include "frontend/commands/command_table.h"
#include "frontend/commands/layers.h"
#include "frontend/menus/menu.h"
#include "machine/vdp/colors.h"
#include "machine/vdp/vdp.h"
#include "platform/video/osd.h"
#include "platform/video/video_output.h"

namespace kesh {

namespace {

// A message draws the picture anew, but messages may be switched off.
void show_change(std::string_view text) {
    gui_announce(text);
    // Without this, a change made while messages are off would not show until something else drew
    // the picture.
    if (!osd_messages_enabled)
        video_redraw();
}

CommandHandler flip_named(bool& setting, const std::string& name) {
    // The name is copied, because the strings that layer_commands builds are gone by the time the
    // handler runs. The setting is held by reference and must outlive the handler.
    return [&setting, name] {
        setting = !setting;
        show_change(name + (setting ? " enabled" : " disabled"));
    };
}

void flip_sprite_limit() {
    vdp_sprite_limit = !vdp_sprite_limit;
    show_change(vdp_sprite_limit ? "Sprite Limit Enabled" : "Sprite Limit Disabled");
}

void flip_pink_background() {
    vdp_pink_background = !vdp_pink_background;
    // The tables are rebuilt after the flip and before show_change, so that the picture is drawn
    // with tables made under the new setting.
    vdp_rebuild_color_tables();
    show_change(vdp_pink_background ? "Pink background enabled" : "Pink background disabled");
}

void flip_palette_lock() {
    vdp_palette_locked = !vdp_palette_locked;
    // Copied at each flip, so a lock starts from the colors of this moment and not from those of
    // an earlier lock.
    vdp_locked_cram = vdp_cram;
    show_change(vdp_palette_locked ? "Palette locked" : "Palette unlocked");
}

} // namespace

Commands layer_commands() {
    using enum CommandId;
    Commands commands{
        {toggle_sprites_on_top, flip_named(vdp_sprites_always_on_top, "Always Show Sprites")},
        {toggle_sprite_limit, flip_sprite_limit},
        {toggle_pink_background, flip_pink_background},
        {toggle_palette_lock, flip_palette_lock},
    };
    // The ids come from the places stored in each Layer, not from the loop's order: the 32X plane
    // stands third here but has index 3, and the sprites stand fourth with index 2. The handlers
    // keep references to the switches themselves, not to the Layer.
    for (const Layer& layer : gui_layers) {
        const std::string plane = "Plane " + menu_plain_text(layer.name);
        const std::string part(layer.part_name);
        commands.push_back({layer.show_command(), flip_named(layer.shown, plane)});
        commands.push_back({layer.swap_command(), flip_named(layer.swapped, "Layer Swapping")});
        commands.push_back({layer.low_command(), flip_named(layer.low, part + " Low")});
        commands.push_back({layer.high_command(), flip_named(layer.high, part + " High")});
    }
    return commands;
}

} // namespace kesh
