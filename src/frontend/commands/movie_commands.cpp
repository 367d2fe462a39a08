// Movies, their tracks, and the AVI dump.
#include <bit>

#include "base/text.h"
#include "frontend/commands/command_table.h"
#include "frontend/open_movie.h"
#include "media/capture/avi.h"
#include "media/movie/movie.h"
#include "platform/video/capture_commands.h"
#include "platform/video/osd.h"

namespace kesh {

namespace {

Status play_recent_movie(int index) {
    return movie_recent_list[index].empty() ? Status() : gui_play_movie(movie_recent_list[index]);
}

Status gui_watch_movie_from_beginning() {
    if (!movie_main.is_open())
        return {};
    if (movie_main.state_path.empty())
        gui_warn_of_mounted_cd(MovieRestart::playing);
    return movie_replay();
}

// A movie that can't be resumed is a slip of the hand, which needs no message box.
Status resume_from_now() {
    Status resumed = movie_resume_recording();
    if (resumed || (movie_main.status == MovieStatus::playing && !movie_main.read_only()))
        return resumed;
    osd_show_message(resumed.error().message);
    return {};
}

void flip_read_only() {
    if (!movie_main.is_open())
        osd_show_message("Can't toggle read-only; no movie is active.");
    else if (!movie_set_read_only(!movie_main.read_only()))
        osd_show_message("Can't toggle read-only; write permission denied.");
    else
        osd_show_message(movie_main.read_only() ? "Movie is now read-only."
                                                : "Movie is now editable.");
}

// The bits of `movie_record_players` that the open movie has tracks for.
u8 movie_tracks() {
    return movie_main.three_players ? movie_all_players : movie_all_players >> 1;
}

// After each tracks command: a movie without a third player, or none open, records no player 3.
void keep_tracks_of_movie() {
    if (!movie_main.three_players)
        movie_record_players &= ~4;
}

void record_all_tracks() {
    movie_record_players = movie_all_players;
    osd_show_message("Recording all tracks");
    keep_tracks_of_movie();
}

// The message tells the bit as flipped, before a movie of two players drops player 3 again.
void flip_track(int player) {
    const int track = 1 << (player - 1);
    movie_record_players ^= track;
    osd_show_message(text_format("Recording player %d %sed", player,
                                 movie_record_players & track ? "start" : "end"));
    keep_tracks_of_movie();
}

// Records one player alone, or all of them for a number that is no player's.
void select_track(int player) {
    if (player >= 1 && player <= std::popcount(movie_tracks())) {
        movie_record_players = 1 << (player - 1);
        osd_show_message(text_format("Recording player %d.", player));
    } else {
        movie_record_players = movie_tracks();
        osd_show_message("Recording all players.");
    }
}

void step_track(int step, int player_after_all) {
    const u8 recorded = movie_record_players & movie_tracks();
    select_track(recorded == movie_tracks() ? player_after_all
                                            : static_cast<int>(std::bit_width(recorded)) + step);
}

void start_or_stop_avi() {
    if (avi_dumping)
        avi_stop();
    else
        video_start_avi_dump();
}

} // namespace

Commands movie_commands() {
    using enum CommandId;
    return {
        {{recent_movie_first, recent_movie_last}, play_recent_movie},
        {watch_from_beginning, gui_watch_movie_from_beginning, needs_game},
        {resume_recording, resume_from_now, needs_game},
        {stop_movie, movie_stop, needs_game},
        {toggle_read_only, flip_read_only},

        {all_tracks, record_all_tracks},
        {toggle_track_1, [] { flip_track(1); }},
        {toggle_track_2, [] { flip_track(2); }},
        {toggle_track_3, [] { flip_track(3); }},
        {previous_track, [] { step_track(-1, 2); }},
        {next_track, [] { step_track(1, 1); }},

        {toggle_avi_dump, start_or_stop_avi},
        {toggle_avi_sync, command_flip(avi_sync_with_movie)},
        {toggle_avi_sound, command_flip(avi_sound)},
        {toggle_clean_avi, command_flip(video_clean_avi)},
        {toggle_avi_fit_height, command_flip(avi_fit_height)},
    };
}

} // namespace kesh
