// The layers of the picture, each with its four switches and their commands.
#pragma once

#include <string_view>

#include "32x/vdp32x_render.h"
#include "machine/vdp/layer_toggles.h"
#include "platform/command_id.h"

namespace kesh {

struct Layer {
    std::string_view name;      // with its letter for the menu
    std::string_view part_name; // what stands before "Low" and "High"
    std::string_view swap_text;
    bool& shown;
    bool& low;
    bool& high;
    bool& swapped;
    // Places in the runs of commands.
    int index;
    int low_index;
    int high_index;

    CommandId show_command() const { return command_at(CommandId::toggle_layer_first, index); }
    CommandId swap_command() const { return command_at(CommandId::swap_layer_first, index); }
    CommandId low_command() const { return priority_command(low_index); }
    CommandId high_command() const { return priority_command(high_index); }

    static CommandId priority_command(int place) {
        return command_at(CommandId::toggle_layer_priority_first, place);
    }
};

// In the order of the menu.
inline constexpr Layer gui_layers[] = {
    {"Scroll &A", "Scroll A", "&Swap Scroll Layers", vdp_show_scroll_a, vdp_show_scroll_a_low,
     vdp_show_scroll_a_high, vdp_swap_scroll_a_layers, 0, 0, 2},
    {"Scroll &B", "Scroll B", "&Swap Scroll Layers", vdp_show_scroll_b, vdp_show_scroll_b_low,
     vdp_show_scroll_b_high, vdp_swap_scroll_b_layers, 1, 1, 3},
    {"32&X", "32X Plane", "&Swap 32X Plane Layers", vdp_show_32x, vdp_show_32x_low,
     vdp_show_32x_high, vdp_swap_32x_layers, 3, 6, 7},
    {"&Sprites", "Sprites", "&Swap Sprite Layers", vdp_show_sprites, vdp_show_sprites_low,
     vdp_show_sprites_high, vdp_swap_sprite_layers, 2, 4, 5},
};

} // namespace kesh
