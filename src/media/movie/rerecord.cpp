#include "media/movie/rerecord.h"

#include <algorithm>

#include "base/text.h"
#include "machine/frame.h"
#include "media/movie/open_movie.h"
#include "media/movie/splice.h"

namespace kesh {

namespace {

constexpr const char* inconsistent =
    "Warning: The state you are loading is inconsistent with the current movie.\n";
constexpr const char* advice = "You should either load a different savestate, or turn off movie "
                               "read-only mode and load this savestate again.";

std::string warning_because(const std::string& reason) {
    return text_format("%s%s\n\nReason: %s", inconsistent, advice, reason.c_str());
}

bool covers(ByteView input, u32 frames) {
    return input.size() == u64{frames} * movie_frame_size;
}

// Empty when the state lies on the movie.
std::string desync_warning(u32 frame, std::optional<ByteView> input) {
    if (!input) {
        // The state that a movie starts from was saved before there was a movie.
        if (frame == 0 && open_movie.from_state_flag)
            return {};
        return text_format("%sYou should load a different savestate\n"
                           "Reason: Savestate contains no input data.",
                           inconsistent);
    }
    const Result<Bytes> recorded = open_movie.file->read(0, frame);
    if (!recorded || !covers(*recorded, frame) || !covers(*input, frame))
        return warning_because(text_format("Unable to compare %u frames.", frame));

    const std::size_t same = std::ranges::mismatch(*input, *recorded).in1 - input->begin();
    if (same == input->size())
        return {};
    return warning_because(
        text_format("Different input starting on frame %zu.", same / movie_frame_size));
}

Result<MovieReaction> play_from(u32 frame, std::optional<ByteView> input) {
    if (Status written = movie_write_header(); !written)
        return written.error();
    const MovieStatus before = open_movie.status;
    const u32 length = open_movie.length;

    if (frame >= length) {
        open_movie.status = MovieStatus::finished;
        MovieReaction reaction{.change = "MOVIE FINISHED", .warning_caption = "Movie End Warning"};
        if (before != MovieStatus::finished) {
            reaction.warning =
                warning_because(text_format("State is after the end of the current movie. (State "
                                            "is on frame %u, Movie ends on frame %u)",
                                            frame, length));
        }
        return reaction;
    }
    open_movie.status = MovieStatus::playing;
    open_movie.set_length(length);
    return MovieReaction{.change =
                             before == MovieStatus::playing ? nullptr : "SWITCHED TO PLAYBACK",
                         .warning = desync_warning(frame, input),
                         .warning_caption = "Desync Warning"};
}

// While some players are played back, the movie keeps whatever a track still holds.
u32 length_after_rerecord(u32 frame) {
    if (open_movie.records_all())
        return frame;
    const u32 in_use = std::max(video_frame_count, open_movie.longest_track());
    return std::max(frame, std::min(in_use, open_movie.length));
}

// The step that may need room on the disk comes first, and the one that can't be undone last.
Status rewrite_file(u32 frame, ByteView input, u32 length) {
    MovieFile& file = *open_movie.file;
    if (Status written = file.write(input.empty() ? frame : 0, input); !written)
        return written;
    if (Status written = movie_write_header(); !written)
        return written;
    return file.cut(length);
}

// The backup copies the movie as it stands on disk, where the load's rerecord is not counted yet.
// It is there first only where the movie is cut at the frame that it has come to before the state
// is read, which writes the header: where that frame, or a longer track, is not its length.
Status back_up() {
    if (!movie_auto_backup)
        return {};
    if (std::max(video_frame_count, open_movie.longest_track()) != open_movie.length) {
        if (Status written = movie_write_header(); !written)
            return written;
    }
    return movie_write_backup();
}

Result<MovieReaction> record_from(u32 frame, ByteView input, bool count_rerecord) {
    if (!input.empty() && !covers(input, frame))
        return Error{"The movie's input in the state is cut short."};
    if (Status reachable = open_movie.file->can_write(input.empty() ? frame : 0); !reachable)
        return reachable.error();
    const bool resumes = open_movie.status != MovieStatus::recording || frame >= open_movie.length;
    const u32 length = length_after_rerecord(frame);
    const u32 rerecords = open_movie.rerecord_count;
    open_movie.rerecord_count += count_rerecord;
    Status written = resumes ? back_up() : Status();
    if (written)
        written = rewrite_file(frame, input, length);
    if (!written) {
        open_movie.rerecord_count = rerecords;
        static_cast<void>(movie_write_header());
        return written.error();
    }

    open_movie.status = MovieStatus::recording;
    open_movie.length = length;
    open_movie.start_take(frame);
    for (int player = 0; player < open_movie.players(); ++player) {
        u32& track = open_movie.player_frames[player];
        track = open_movie.records(player) ? length : std::min(track, length);
    }
    return MovieReaction{.change = resumes ? "RECORDING RESUMED" : nullptr};
}

} // namespace

Result<std::optional<Bytes>> movie_input_for_state() {
    if (!open_movie.is_open() || open_movie.status == MovieStatus::finished)
        return std::optional<Bytes>();
    Result<Bytes> input = open_movie.file->read(0, video_frame_count);
    if (!input)
        return input.error();
    return std::optional(covers(*input, video_frame_count) ? std::move(*input) : Bytes());
}

Result<MovieReaction> movie_follow_state(u32 frame, std::optional<ByteView> input,
                                         bool count_rerecord) {
    if (!open_movie.is_open())
        return MovieReaction();
    movie_refresh_length();
    open_movie.resume_pending = false;
    Result<MovieReaction> reaction =
        open_movie.read_only() ? play_from(frame, input)
                               : record_from(frame, input.value_or(ByteView()), count_rerecord);
    splice_note_movie_end();
    return reaction;
}

} // namespace kesh
