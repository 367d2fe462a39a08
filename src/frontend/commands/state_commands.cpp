// Save states and their slots.
#include "base/language.h"
#include "frontend/commands/command_table.h"
#include "host/host.h"
#include "media/directories.h"
#include "media/state.h"
#include "platform/video/osd.h"

namespace kesh {

namespace {

constexpr int slot_count = 10;
constexpr int backup_slot = 10;

// The runs of commands go along the number row.
int slot_of_key(int index) {
    return (index + 1) % slot_count;
}

void announce_slot() {
    osd_show_message(file_exists(state_file_name())
                         ? gui_translate_format("SLOT %d [OCCUPIED]", state_slot)
                         : gui_translate_format("SLOT %d [EMPTY]", state_slot));
}

void gui_select_state_slot(int slot) {
    state_slot = slot;
    announce_slot();
}

// Scripts may have left any number as the slot.
void step_slot(int step) {
    gui_select_state_slot((state_slot % slot_count + slot_count + step) % slot_count);
}

// The keys are easily hit, so an empty slot is no matter for a message box.
Status load_slot(int slot) {
    state_slot = slot;
    if (file_exists(state_file_name()))
        return state_load_slot();
    announce_slot();
    return {};
}

Status save_slot(int slot) {
    state_slot = slot;
    return state_save_slot();
}

FileRequest state_request(std::string title) {
    return {.title = std::move(title),
            .directory = program_path(state_directory),
            .name = rom_game_name + ".qst",
            .filters = {{"State Files", "*.qs*"}, {"All Files", "*"}},
            .extension = "qst"};
}

Status load_chosen_file() {
    const std::optional<Path> path = host().dialogs.ask_open_file(state_request("Load state"));
    return path ? state_load(*path) : Status();
}

Status save_chosen_file() {
    const std::optional<Path> path = host().dialogs.ask_save_file(state_request("Save state"));
    return path ? state_save(*path) : Status();
}

} // namespace

Commands state_commands() {
    using enum CommandId;
    return {
        {quick_load, [] { return load_slot(state_slot); }, needs_game | refused_in_netplay},
        {quick_save, [] { return save_slot(state_slot); }, needs_game},
        {load_state_from, load_chosen_file, needs_game | refused_in_netplay},
        {save_state_as, save_chosen_file, needs_game | refused_in_netplay},
        {previous_slot, [] { step_slot(-1); }},
        {next_slot, [] { step_slot(1); }},
        {{select_slot_first, select_slot_last},
         [](int key) { gui_select_state_slot(slot_of_key(key)); }},
        // Like a quick load, a slot's would take the machine where the other player's can't follow.
        {{load_slot_first, load_slot_last},
         [](int key) { return load_slot(slot_of_key(key)); },
         needs_game | refused_in_netplay},
        {{save_slot_first, save_slot_last},
         [](int key) { return save_slot(slot_of_key(key)); },
         needs_game},
        {save_backup_slot, [] { return save_slot(backup_slot); }, needs_game},
    };
}

} // namespace kesh
