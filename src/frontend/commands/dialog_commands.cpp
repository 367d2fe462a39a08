// The commands that open a dialog of the settings or of movies.
#include "frontend/commands/command_table.h"
#include "frontend/dialogs/dialogs.h"
#include "frontend/menus/menus.h"
#include "frontend/open_movie.h"
#include "host/host.h"
#include "media/movie/splice.h"
#include "platform/frames/pacing.h"

namespace kesh {

namespace {

// Translators see their changes in the dialog at once.
CommandHandler freshly_translated(void (*dialog)()) {
    // The load has to come first, or the dialog would open with the texts loaded earlier.
    return [dialog] {
        menu_load_languages();
        dialog();
    };
}

void begin_or_cancel_seek() {
    // A target of 0 means that no seek is under way, so one command both starts a seek and cancels
    // it.
    if (video_seek_target == 0) {
        gui_seek_dialog();
    } else {
        video_seek_target = 0;
        gui_announce("Seek Cancelled");
    }
}

void begin_or_finish_splice() {
    // A frame other than 0 marks a splice already begun, and finishing it goes before starting
    // another. With neither a splice nor an open movie, nothing happens.
    if (splice_frame != 0) {
        // The error is shown here and not returned. The handler yields an empty Status, so
        // gui_run_command has nothing more to report.
        if (const Status finished = splice_finish(); !finished)
            host().dialogs.tell(finished.error().message, "ERROR", MessageIcon::warning);
    } else if (movie_main.is_open()) {
        gui_splice_dialog();
    }
}

} // namespace

Commands dialog_commands() {
    using enum CommandId;
    // gui_run_command checks netplay before it leaves full screen, so a refused dialog doesn't
    // disturb the screen.
    constexpr unsigned for_settings = refused_in_netplay | leaves_full_screen;
    return {
        {general_options, freshly_translated(gui_general_options_dialog), for_settings},
        {color_adjust, freshly_translated(gui_color_adjust_dialog), for_settings},
        {input_options, freshly_translated(gui_input_dialog), for_settings},
        {directory_options, freshly_translated(gui_directories_dialog), for_settings},
        {file_options, freshly_translated(gui_files_dialog), for_settings},
        {volume_control, gui_volume_dialog},
        {about, gui_about_dialog},

        {record_movie, gui_record_new_movie, leaves_full_screen},
        {play_movie, [] { return gui_choose_and_play_movie(); }, leaves_full_screen},
        {seek_to_frame, begin_or_cancel_seek},
        {splice_input, begin_or_finish_splice},
        {avi_split_size, gui_avi_split_dialog},
    };
}

} // namespace kesh
