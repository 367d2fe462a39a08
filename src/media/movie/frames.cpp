// A movie's work in each frame. A frame is three bytes, in which a clear bit is a pressed button:
//
//                    byte 0      byte 1       byte 2
//     two players    player 1    player 2     X, Y, Z, Mode of player 1, then of player 2
//     three players  player 1    player 1B    player 1C
#include <algorithm>
#include <optional>
#include <utility>

#include "base/language.h"
#include "machine/controllers.h"
#include "machine/frame.h"
#include "media/capture/avi.h"
#include "media/media_hooks.h"
#include "media/movie/open_movie.h"
#include "media/movie/splice.h"
#include "media/report.h"

namespace kesh {

namespace {

// From bit 0 up.
constexpr std::array basic_buttons{PadButton::up,    PadButton::down, PadButton::left,
                                   PadButton::right, PadButton::a,    PadButton::b,
                                   PadButton::c,     PadButton::start};
constexpr std::array extra_buttons{PadButton::x, PadButton::y, PadButton::z, PadButton::mode};

using HeldButtons = std::array<u16, io_player_count>;

// A movie closed in the play step of its last frame leaves, for the rest of that frame, which is
// still the movie's, its pads plugged in and its layout held.
struct ClosingFrame {
    u32 frame; // the value of `video_frame_count` while it runs
    HeldButtons held;
    decltype(OpenMovie::users_pad_types) users_pad_types; // to be given back once it has run
};
std::optional<ClosingFrame> closing_frame;

int pad_index(int player) {
    // The pads 1B and 1C come after that of port 2.
    return open_movie.three_players && player > 0 ? player + 1 : player;
}

Pad& pad_of(int player) {
    return io_pad(pad_index(player));
}

// Calls `visit(button, byte, mask)` for each of a player's buttons that the movie holds.
template <typename Visit>
void for_each_button(int player, Visit visit) {
    for (std::size_t bit = 0; bit < basic_buttons.size(); ++bit)
        visit(basic_buttons[bit], player, 1 << bit);
    if (open_movie.three_players)
        return;
    for (std::size_t bit = 0; bit < extra_buttons.size(); ++bit)
        visit(extra_buttons[bit], 2, 1 << (bit + player * extra_buttons.size()));
}

void movie_read_player(int player, const MovieFrame& frame) {
    for_each_button(player, [&](PadButton button, int byte, int mask) {
        pad_of(player).set_pressed(button, (frame[byte] & mask) == 0);
    });
}

MovieFrame frame_from_pads() {
    MovieFrame frame{};
    for (int player = 0; player < open_movie.players(); ++player) {
        for_each_button(player, [&](PadButton button, int byte, int mask) {
            frame[byte] |= pad_of(player).pressed(button) ? 0 : mask;
        });
    }
    return frame;
}

// The buttons that the movie has a place for, on each pad.
HeldButtons held_by_movie() {
    HeldButtons held{};
    for (int player = 0; player < open_movie.players(); ++player) {
        for_each_button(player, [&](PadButton button, int, int) {
            held[pad_index(player)] |= 1 << static_cast<int>(button);
        });
    }
    return held;
}

// The movie counts as closed from now, for the menus and for scripts, but the game reads the pads
// of its last frame as the movie has them.
void close_in_last_frame() {
    ClosingFrame closing{video_frame_count, held_by_movie(), open_movie.users_pad_types};
    decltype(OpenMovie::users_pad_types) movies_pad_types{};
    for (std::size_t player = 0; player < movies_pad_types.size(); ++player)
        movies_pad_types[player] = io_pad(player).type;
    movie_close();
    for (std::size_t player = 0; player < movies_pad_types.size(); ++player)
        io_pad(player).type = movies_pad_types[player];
    closing_frame = closing;
}

bool user_resumes_recording() {
    if (avi_dumping || open_movie.access == MovieAccess::write_protected)
        return false;
    if (open_movie.access == MovieAccess::writable)
        return true;
    // Enter keeps a read-only movie as it is.
    return open_movie.has_recorded &&
           host().dialogs.ask("Movie end reached. Resume recording?", "Notice",
                              MessageIcon::question, MessageButtons::yes_no,
                              Answer::no) == Answer::yes;
}

void reach_end() {
    if (!movie_auto_close && user_resumes_recording() && media_report(movie_write_backup())) {
        open_movie.status = MovieStatus::recording;
        open_movie.resume_pending = true;
        media_hooks.movie_paused();
        media_hooks.show_message("Movie end reached; Paused; Recording will resume.");
        return;
    }
    open_movie.status = MovieStatus::finished;
    if (movie_auto_close)
        close_in_last_frame();
    media_hooks.show_message("Movie finished");
}

// A player that isn't recorded repeats its track, and presses nothing beyond the track's end.
void replay_player(int player, u32 frame) {
    pad_of(player).held = 0;
    if (frame >= open_movie.player_frames[player])
        return;
    if (const std::optional<MovieFrame> input = open_movie.file->read_frame(frame))
        movie_read_player(player, *input);
}

// `by_author` is false for the frame in which playback ran into recording: its input is the
// movie's own, which the author has only watched, and the author's only where the author's
// recording at the end of the movie as played so far holds it already.
void count_recorded(u32 frames, bool by_author) {
    const u32 frame = frames - 1;
    const bool authors =
        by_author || (frame >= open_movie.recorded_from && frame < open_movie.played_end());
    if (open_movie.records_all()) {
        // Not `set_length`: the author's recording goes on from where it began.
        open_movie.length = frames;
        open_movie.player_frames.fill(frames);
        open_movie.take_end.reset();
    } else {
        const u32 length = open_movie.length;
        for (int player = 0; player < open_movie.players(); ++player) {
            // Player 1's track outlasts a shorter take; the others end where the take does.
            u32& track = open_movie.player_frames[player];
            if (open_movie.records(player))
                track = player == 0 ? std::max(track, frames) : frames;
        }
        open_movie.length = std::max(open_movie.length, open_movie.longest_track());
        // A take inside a longer movie leaves the movie's end as it was.
        if (open_movie.length == length && frames < length)
            open_movie.take_end = frames;
        else
            open_movie.take_end.reset();
    }
    // Past the end of a take inside the movie, playback has played the movie's own frames, so the
    // author's recording no longer ends it.
    open_movie.recorded_from = authors ? std::min(open_movie.recorded_from, frame) : frames;
}

void announce_recording() {
    media_hooks.show_message(gui_translate("Recording from current frame"));
}

} // namespace

void movie_hold_layout() {
    // Where the game was closed before the movie's last frame could run, that frame has ended.
    if (closing_frame && closing_frame->frame != video_frame_count)
        movie_give_back_pads();
    const bool running =
        open_movie.status == MovieStatus::playing || open_movie.status == MovieStatus::recording;
    if (!running && !closing_frame)
        return;
    const HeldButtons held = running ? held_by_movie() : closing_frame->held;
    for (int pad = 0; pad < io_player_count; ++pad)
        io_pad(pad).held &= held[pad];
}

void movie_give_back_pads() {
    const std::optional<ClosingFrame> closing = std::exchange(closing_frame, std::nullopt);
    if (!closing)
        return;
    for (std::size_t player = 0; player < closing->users_pad_types.size(); ++player)
        io_pad(player).type = closing->users_pad_types[player];
}

void movie_play_frame() {
    if (open_movie.status != MovieStatus::playing)
        return;
    if (const std::optional<MovieFrame> input = open_movie.file->read_frame(video_frame_count)) {
        for (int player = 0; player < open_movie.players(); ++player)
            movie_read_player(player, *input);
    }
    if (open_movie.length != 0 && video_frame_count >= open_movie.length - 1)
        reach_end();
}

void movie_record_frame() {
    if (open_movie.status != MovieStatus::recording)
        return;
    const u32 frame = video_frame_count;
    for (int player = 0; player < open_movie.players(); ++player) {
        if (!open_movie.records(player))
            replay_player(player, frame);
    }

    if (const Status written = open_movie.file->write(frame, frame_from_pads()); !written) {
        open_movie.status = MovieStatus::finished;
        media_hooks.movie_paused();
        media_report(Error{"The recording has stopped.\n" + written.error().message});
        return;
    }
    open_movie.has_recorded = true;
    const u32 recorded_from = open_movie.recorded_from;
    count_recorded(frame + 1, !open_movie.resume_pending);
    if (open_movie.recorded_from != recorded_from)
        splice_note_movie_end();

    if (std::exchange(open_movie.resume_pending, false)) {
        ++open_movie.rerecord_count;
        // At once, so that a crash loses no rerecord.
        media_report(movie_write_header());
        announce_recording();
    }
}

Status movie_resume_recording() {
    if (open_movie.status != MovieStatus::playing)
        return Error{gui_translate("Error: no movie is playing")};
    if (open_movie.read_only())
        return Error{gui_translate("Error: movie is read only")};
    if (Status backed_up = movie_write_backup(); !backed_up)
        return backed_up;

    ++open_movie.rerecord_count;
    open_movie.status = MovieStatus::recording;
    open_movie.length = std::max(video_frame_count, open_movie.longest_track());
    // A take of every player cuts the movie at its first frame; one of some players goes on inside
    // it.
    if (open_movie.records_all()) {
        open_movie.recorded_from = open_movie.length;
        open_movie.take_end.reset();
    } else {
        open_movie.start_take(video_frame_count);
    }
    splice_note_movie_end();
    announce_recording();
    return movie_write_header();
}

} // namespace kesh
