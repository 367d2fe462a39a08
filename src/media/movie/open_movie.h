// The open movie as the files of this layer share it.
#pragma once

#include <optional>

#include "media/movie/movie.h"
#include "media/movie/movie_file.h"

namespace kesh {

struct OpenMovie : MovieRecord {
    std::optional<MovieFile> file; // there whenever the status isn't `none`

    // How many frames of each player's track hold input.
    std::array<u32, 3> player_frames{};

    // Playback has run into recording, which counts as a rerecord at its first frame.
    bool resume_pending = false;

    // From this frame on, the movie as its author has played it holds what the author has recorded
    // since its end was last set otherwise: as it was opened, by a state load or by resumed
    // recording.
    u32 recorded_from = 0;

    // A take that records some players inside a longer movie leaves the movie as long as it was.
    // While it does, the movie as its author has played it ends where the take has come to.
    std::optional<u32> take_end;

    // The pads' types before the movie set them: players 1, 2, 1B and 1C.
    std::array<u32, 4> users_pad_types{};

    int players() const { return three_players ? 3 : 2; }
    bool records(int player) const { return (movie_record_players >> player & 1) != 0; }
    bool records_all() const { return records(0) && records(1) && (!three_players || records(2)); }
    u32 longest_track() const;

    // A movie that the user has made read-only while it records goes on recording.
    bool may_write() const { return !read_only() || status == MovieStatus::recording; }

    // The frame after the last one of the movie as its author has played it.
    u32 played_end() const { return take_end.value_or(length); }

    // Whether the author has recorded that last frame.
    bool ends_on_recorded_frame() const { return played_end() > recorded_from; }

    void set_length(u32 frames) {
        if (frames != length) {
            // Cut where a take inside it has come to, the movie still ends on the take.
            if (frames != played_end())
                recorded_from = frames;
            take_end.reset();
        }
        length = frames;
        player_frames.fill(frames);
    }

    // The movie ends at `frames`, and nothing of it is the author's recording.
    void end_at(u32 frames) {
        set_length(frames);
        recorded_from = frames;
        take_end.reset();
    }

    // The author's recording starts again at `frame`.
    void start_take(u32 frame) {
        recorded_from = frame;
        take_end = frame < length ? std::optional(frame) : std::nullopt;
    }
};

extern OpenMovie open_movie;

// Unless the movie is being recorded, takes its length from the file, which may have been edited.
void movie_refresh_length();

// Copies the movie to "name.bak.kmv", if "AutoBackupEnabled" asks for that.
Status movie_write_backup();

// What the console's reset button does to the movie.
void movie_before_reset();

// Opens a movie's file, with its header read into `record`.
Result<MovieFile> movie_open_file(std::string_view name, MovieRecord& record);

// Makes that the open movie, which plays.
void movie_take_over(MovieFile file, const MovieRecord& record);

// Gives the user's pads back and lets go of the movie, without writing to it.
void movie_release();

} // namespace kesh
