#include "media/movie/splice.h"

#include <algorithm>
#include <random>

#include "base/text.h"
#include "media/directories.h"
#include "media/media_hooks.h"
#include "media/movie/open_movie.h"
#include "media/report.h"

namespace kesh {

namespace {

constexpr const char* kept_input_prefix = "KMtmp";

Path backup_of(const Path& movie) {
    return movie_backup_path(movie, "spl");
}

// The settings may come from anybody's file, so they count only if they name what a splice makes.
std::optional<Path> kept_input_file() {
    const Path path = program_path(splice_temp_file);
    if (!path.filename().native().starts_with(kept_input_prefix) ||
        path.parent_path() != program_path(splice_movie).parent_path())
        return {};
    return path;
}

bool is_open_movie(const Path& path) {
    std::error_code missing;
    return open_movie.is_open() &&
           std::filesystem::equivalent(open_movie.file->path(), path, missing);
}

void end_session() {
    // A leftover does no harm.
    if (const std::optional<Path> kept = kept_input_file())
        static_cast<void>(file_remove(*kept));
    splice_movie.clear();
    splice_frame = 0;
    splice_temp_file.clear();
    splice_recorded_from = splice_nothing_recorded;
    splice_take_end = splice_no_take_end;
    media_hooks.splice_changed();
}

// Where the author's input ends in the session's movie, as the settings hold it.
struct MovieEnd {
    u32 recorded_from = splice_nothing_recorded;
    u32 take_end = splice_no_take_end;
    bool operator==(const MovieEnd&) const = default;
};

MovieEnd stored_movie_end() {
    return {splice_recorded_from, splice_take_end};
}

void store(const MovieEnd& end) {
    splice_recorded_from = end.recorded_from;
    splice_take_end = end.take_end;
}

MovieEnd open_movie_end(bool closing) {
    // A take inside the movie moves its end with every frame, which isn't written each time. Until
    // the movie closes it is taken as it stands, whole: that is what its file holds after a kill.
    if (open_movie.take_end && !closing)
        return {open_movie.length, splice_no_take_end};
    return {open_movie.recorded_from, open_movie.take_end.value_or(splice_no_take_end)};
}

Result<MovieFile> open_checked(const Path& path) {
    Result<MovieFile> file = MovieFile::open(path, false);
    if (!file)
        return file;
    const Result<MovieHeader> header = file->read_header(path);
    if (!header)
        return header.error();
    return file;
}

// Only a movie is restored, and only over a movie. The backup goes once that has worked.
Status restore_backup() {
    const Path movie = program_path(splice_movie);
    const Result<MovieFile> backup = open_checked(backup_of(movie));
    if (!backup)
        return Error{"Error opening movie backup.\n" + backup.error().message};
    if (file_exists(movie)) {
        if (const Result<MovieFile> target = open_checked(movie); !target)
            return target.error();
    }

    if (is_open_movie(movie))
        movie_close();
    if (Status restored = backup->copy_to(movie, backup->frames()); !restored)
        return restored;
    return file_remove(backup->path());
}

bool user_agrees(const std::string& question, const std::string& caption) {
    return host().dialogs.ask(question, caption, MessageIcon::question, MessageButtons::yes_no) ==
           Answer::yes;
}

} // namespace

bool splice_pending_in_open_movie() {
    return splice_frame != 0 && is_open_movie(program_path(splice_movie));
}

void splice_note_movie_end(bool closing) {
    // The settings are written only as the author's recording begins elsewhere, as after a state
    // load at another frame, and as the movie closes, not on each frame recorded.
    if (splice_frame == 0 || !splice_pending_in_open_movie())
        return;
    const MovieEnd end = open_movie_end(closing);
    if (end == stored_movie_end())
        return;
    store(end);
    media_hooks.splice_changed();
}

void splice_recall_movie_end() {
    if (!splice_pending_in_open_movie())
        return;
    if (splice_take_end < open_movie.length)
        open_movie.take_end = splice_take_end;
    open_movie.recorded_from = std::min(splice_recorded_from, open_movie.played_end());
}

Status splice_begin(u32 frame) {
    if (!open_movie.is_open() || !open_movie.file->writable())
        return Error{"A splice needs an open movie whose file can be written."};
    if (splice_frame != 0)
        return Error{"Another splice has not been finished."};
    // Frame 0 would put aside the header's last bytes with the input, back the movie up, and then
    // leave no session to finish.
    if (frame == 0)
        return Error{"Frames are counted from 1."};

    const MovieFile& file = *open_movie.file;
    const Result<Bytes> input = file.read(frame - 1, file.frames());
    if (!input)
        return input.error();
    if (Status written = movie_write_header(); !written)
        return written;

    std::random_device random;
    const Path kept = file.path().parent_path() /
                      text_format("%s%08x%08x", kept_input_prefix, random(), random());
    if (const Status written = file_replace(kept, *input); !written)
        return Error{"Error creating temporary file!\n" + written.error().message};
    if (Status backed_up = file.copy_to(backup_of(file.path()), open_movie.length); !backed_up) {
        static_cast<void>(file_remove(kept));
        return backed_up;
    }

    splice_movie = file.path();
    splice_frame = frame;
    splice_temp_file = kept;
    store(open_movie_end(false));
    media_hooks.splice_changed();
    media_hooks.show_message(text_format("Rerecording to frame #%u", frame));
    return {};
}

Status splice_finish() {
    if (!is_open_movie(program_path(splice_movie)))
        return Error{
            text_format("Open \"%s\" to finish its splice.", text_printable(splice_movie).c_str())};
    // Read-only mode is a way of playing, and completing is the user's own command. Only a file
    // that can't be written refuses, and the session waits with the input that it keeps.
    if (open_movie.access == MovieAccess::write_protected)
        return Error{"The movie's file can't be written, so the splice can't be completed."};
    const std::optional<Path> kept = kept_input_file();
    const Result<Bytes> input = kept ? file_read(*kept) : Error{};
    if (!input)
        return Error{"Error opening temporary file\n" + input.error().message};

    // Every frame played stays as it was played, the last too, and the kept input follows. Where
    // the author recorded the last frame, as when stopping where the frame counter reads the
    // splice's frame, that frame stands for the kept input's first, which is left out: the rest
    // then lies on its own frames. Writing the whole input over the last frame instead, as at the
    // length that leaves that frame out, would make the file replay another frame than the one
    // that the session played on from. A take of some players inside a longer movie leaves the
    // movie's old frames after its own: the kept input goes over them as well.
    MovieFile& file = *open_movie.file;
    const u32 at = open_movie.played_end();
    const ByteView kept_input = ByteView(*input).subspan(
        open_movie.ends_on_recorded_frame() ? std::min(movie_frame_size, input->size()) : 0);
    const u32 length = at + static_cast<u32>(kept_input.size() / movie_frame_size);
    if (Status written = file.write(at, kept_input); !written)
        return written;
    // The input is in the movie now, so the session ends whatever follows.
    Status completed = file.cut(length);
    if (completed)
        completed = file.sync();

    const bool was_recording = open_movie.status == MovieStatus::recording;
    open_movie.status = MovieStatus::playing;
    open_movie.resume_pending = false;
    open_movie.end_at(length);
    end_session();
    if (completed) {
        media_hooks.show_message(was_recording
                                     ? "Movie successfully spliced. Resuming playback from now."
                                     : "Movie successfully spliced.");
    }
    return completed;
}

void splice_recover() {
    if (splice_frame == 0)
        return;
    // Without its movie there is neither a session to go on with nor a backup to restore.
    if (splice_movie.empty()) {
        end_session();
        return;
    }
    const std::string question = text_format(
        "Incomplete splice session detected for %s.\n"
        "\t\t\t\t\t\t Do you wish to continue this session?\n"
        "\t\t\t\t\t\t (Warning: If you do not restore the session, it will be permanently "
        "discarded.)",
        text_printable(splice_movie).c_str());
    if (user_agrees(question, "NOTICE")) {
        media_hooks.show_message(splice_movie + " splice session restored");
        return;
    }
    if (user_agrees("Restore kmv from backup?", "PROMPT")) {
        if (const Status restored = restore_backup(); !restored)
            host().dialogs.tell(restored.error().message, "ERROR", MessageIcon::warning);
    }
    end_session();
}

} // namespace kesh
