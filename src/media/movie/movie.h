// The open movie, and all that the user and scripts can do with it. Nothing above this layer
// touches a movie's file. Routines that return an error leave reporting it to the caller.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/file.h"
#include "media/movie/header.h"

namespace kesh {

enum class MovieStatus { none, playing, recording, finished };

enum class MovieAccess {
    writable,
    read_only,       // by the user's choice
    write_protected, // the file can't be written, or is a member of an archive
};

struct MovieRecord : MovieHeader {
    MovieStatus status = MovieStatus::none;
    MovieAccess access = MovieAccess::writable;
    std::string path;          // a file, or "archive|member"
    u32 length = 0;            // in frames
    Path state_path;           // the state that it was started from; empty for a reset
    bool clear_sram = true;    // a start from reset empties the battery RAM
    bool has_recorded = false; // since it was opened

    bool is_open() const { return status != MovieStatus::none; }
    bool read_only() const { return access != MovieAccess::writable; }
};

extern const MovieRecord& movie_main;

inline std::array<std::string, 15> movie_recent_list;

inline bool movie_default_read_only = true; // "Movie Default Read Only", for the Play dialog
inline bool movie_auto_close = false;       // "Movie Auto Close"
inline bool movie_auto_backup = false;      // "AutoBackupEnabled": a copy when recording resumes

// Bit n is set while player n + 1 is recorded. The others are played from the movie meanwhile.
constexpr u8 movie_all_players = 7;
inline u8 movie_record_players = movie_all_players;

// Describes a movie without opening it: its header, `length`, `path`, and whether it is write
// protected. For the open movie's file, call `movie_write_header` first.
Result<MovieRecord> movie_read_header(std::string_view name);

// Brings the open movie's file up to date, if it may be written.
Status movie_write_header();

struct MoviePlayRequest {
    std::string path;
    bool read_only = true;
    bool clear_sram = true;
    Path state_path = {};          // start from this state, not from a reset
    bool resume_recording = false; // from that state, in a writable movie
};

struct MovieRecordRequest {
    std::string path; // an existing file is replaced
    std::string note = {};
    bool three_players = false;
    Path state_path = {}; // record from now, saving the machine here, not from a reset
};

// These close the open movie, set the pads' types, restart the running game or load the state, and
// announce it. A movie or state that can't be read changes nothing; after a file that can't be
// made, the game runs on without a movie.
Status movie_play(const MoviePlayRequest& request);
Status movie_record(const MovieRecordRequest& request);

// What `movie_play` would refuse the request for, found without changing anything. The movie's
// path names the member that was chosen from an archive.
Result<MovieRecord> movie_check_play(const MoviePlayRequest& request);

// Plays the open movie from its beginning.
Status movie_replay();

// Turns playback into recording at the current frame, and announces it.
Status movie_resume_recording();

// Completes the file and restores the pads' types. A failure is shown to the user. `movie_stop` is
// the user's command: it also ends a recording at the current frame, and says so.
void movie_close();
void movie_stop();

// Returns false, and changes nothing, when a write-protected movie is to become writable.
bool movie_set_read_only(bool read_only);
void movie_set_rerecord_count(u32 count);

// Before each frame, with `video_frame_count` not yet raised:
//
//     if playing: poll the pads' edges, movie_play_frame(), run the scripts' callbacks
//     otherwise:  read the live pads
//     then, if recording by now: movie_record_frame()
//     and last, before the game runs: movie_hold_layout()
//
// The first sets the pads and deals with the movie's end. The second stores the pads, after setting
// those of the players that aren't recorded. When it can't write, it says so and ends the
// recording. The third, while the movie plays or records, releases every button that the movie's
// layout has no place for, on every pad, so that the game reads what a replay of the movie gives.
void movie_play_frame();
void movie_record_frame();
void movie_hold_layout();

// A movie that "Movie Auto Close" closes in the play step of its last frame leaves its pads plugged
// in, and its layout held, for the rest of that frame, which is still the movie's. This gives the
// user's pads back: once the frame has run, or at once where a state is loaded or a movie opened
// within it.
void movie_give_back_pads();

} // namespace kesh
