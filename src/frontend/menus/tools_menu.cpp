/*
 * Describes the Tools menu and its submenus for movies, AVI capture, tracing and slow mode. Each
 * builder reads the present state of its subsystem and returns items that carry commands, and
 * menu_tools puts the results together. Rows made from lists number their commands by position, so
 * the order of a list and that of its commands belong together.
 */
#include "base/text.h"
#include "frontend/commands/slow_speeds.h"
#include "frontend/menus/menus.h"
#include "frontend/script/script_windows.h"
#include "media/capture/avi.h"
#include "media/directories.h"
#include "media/movie/movie.h"
#include "media/movie/splice.h"
#include "platform/frames/pacing.h"
#include "tools/trace/trace_log.h"

namespace kesh {

namespace {

using enum CommandId;

Menu movie_history_menu() {
    Menu menu;
    // Used slots come first, so the first empty one ends the list. As no slot is skipped, the
    // index equals the slot's number: three movies get recent_movie_first and the two commands
    // after it.
    for (int index = 0; const std::string& movie : movie_recent_list) {
        if (movie.empty())
            break;
        menu.push_back(menu_item(menu_literal_text(member_file_name(movie)),
                                 command_at(recent_movie_first, index++)));
    }
    return menu;
}

// The players being recorded are bits: 1, 2 and 4 for players 1, 2 and 3. A value of 5 marks
// players 1 and 3, but the third only if the movie has three players; otherwise it is greyed and
// unmarked.
Menu tracks_menu() {
    return {
        menu_item("&All Players", all_tracks),
        menu_item("Players &1", "Player 1", toggle_track_1).mark(movie_record_players & 1),
        menu_item("Players &2", "Player 2", toggle_track_2).mark(movie_record_players & 2),
        menu_item("Players &3", "Player 3", toggle_track_3)
            .mark(movie_record_players & 4 && movie_main.three_players)
            .grey(!movie_main.three_players),
    };
}

// Items that need a movie are greyed here, while the context menu of a running game drops them.
Menu movie_menu() {
    const bool no_movie = !movie_main.is_open();
    return {
        menu_submenu("&Movie History", movie_history_menu()),
        menu_separator(),
        menu_item("&Play Movie", "Play Movie or Resume record from savestate", play_movie)
            .mark(movie_main.status == MovieStatus::playing),
        menu_item("&Watch From Beginning", watch_from_beginning).grey(no_movie),
        menu_separator(),
        menu_item("Record &New Movie", record_movie)
            .mark(movie_main.status == MovieStatus::recording),
        menu_item("&Resume Record from Now", resume_recording).grey(no_movie),
        menu_separator(),
        menu_item("&Input Splice", splice_input).mark(splice_frame != 0).grey(no_movie),
        menu_item("Seek to &Frame", seek_to_frame).mark(video_seek_target != 0).grey(no_movie),
        menu_submenu("&Tracks", tracks_menu()).grey(no_movie),
        menu_separator(),
        menu_item("&Stop Movie", stop_movie).grey(no_movie),
    };
}

Menu avi_menu() {
    // Zero or less means that the AVI is not split, and the text then has no size. With 700 it
    // ends in "(700 MB)".
    const bool splits = avi_split_mb > 0;
    const std::string limit = splits ? text_format(" (%d MB)", avi_split_mb) : "";
    return {
        menu_avi_dump(),
        menu_separator(),
        menu_item("S&ync AVI with movie", toggle_avi_sync).mark(avi_sync_with_movie),
        menu_item("&Add sound to AVI", toggle_avi_sound).mark(avi_sound),
        menu_item("&Clean AVI screen", toggle_clean_avi).mark(video_clean_avi),
        menu_item("&Fit AVI to game height", toggle_avi_fit_height)
            .mark(avi_fit_height)
            .grey(avi_dumping),
        menu_item("Split AVI after..." + limit, avi_split_size).mark(splits),
    };
}

Menu tracer_menu() {
    return {
        menu_item("&Trace", "Log Instructions", toggle_instruction_log)
            .mark(trace_instruction_logging),
        menu_item("&Hook RAM", "Log RAM access", toggle_ram_log).mark(trace_ram_logging),
    };
}

// Slow Down is greyed only while slow mode is on and the speed has reached the table's last entry,
// which therefore has to be the largest. With slow mode off it stays available at any speed.
Menu slow_mode_menu() {
    Menu menu{
        menu_item("Speed &Up", speed_up).grey(!video_slow_mode),
        menu_item("Slow &Down", slow_down)
            .grey(video_slow_mode && video_slow_speed >= slow_speeds.back()),
        menu_separator(),
        menu_item("&Slow Mode Enabled", toggle_slow_mode).mark(video_slow_mode),
    };
    // The texts line up, and their keys are without the blank.
    for (int index = 0; const int speed : slow_speeds) {
        const int percent = slow_speed_percent(speed);
        // For 5 percent the text is " 5%" and the key "5%". The mark shows the chosen speed even
        // while slow mode is off.
        menu.push_back(menu_item(text_format("%2d%%", percent), text_format("%d%%", percent),
                                 command_at(slow_speed_first, index++))
                           .mark(speed == video_slow_speed));
    }
    return menu;
}

} // namespace

// Used by both the AVI submenu and the game's context menu, so the two show the same text.
MenuItem menu_avi_dump() {
    return menu_item(avi_dumping ? "&Stop AVI Dump" : "&Start AVI Dump...", toggle_avi_dump);
}

Menu menu_tools() {
    return {
        menu_submenu("&Movie", movie_menu()),
        menu_submenu("&AVI", avi_menu()),
        menu_separator(),
        menu_submenu("&Lua Scripting", menu_scripts()),
        menu_submenu("&Tracer tools", "Tracer Tools", tracer_menu()),
        menu_separator(),
        menu_submenu("S&low Mode", slow_mode_menu()),
        menu_separator(),
        menu_item("RAM &Watch", ram_watch),
        menu_item("&RAM Search", ram_search),
        menu_item("&Hex Editor", hex_editor),
    };
}

} // namespace kesh
