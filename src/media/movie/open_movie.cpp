/*
 * Keeps the one open movie from the opening of its file to its closing. `movie_open_file` finds
 * the file, in an archive if need be, and fills a record; `movie_take_over` closes the movie
 * before it and installs both. On closing, the length is settled, the splice session noted and the
 * file completed while it is still there; then the pads are returned and the state is wiped.
 * Closing, a reset and the switch to read-only report their own errors.
 */
#include "media/movie/open_movie.h"

#include <algorithm>

#include "base/language.h"
#include "base/text.h"
#include "machine/controllers.h"
#include "machine/frame.h"
#include "media/archive/archive.h"
#include "media/archive/tempfile.h"
#include "media/directories.h"
#include "media/game_system.h"
#include "media/media_hooks.h"
#include "media/movie/splice.h"
#include "media/recent_list.h"
#include "media/report.h"
#include "segacd/memory.h"

namespace kesh {

OpenMovie open_movie;
const MovieRecord& movie_main = open_movie;

namespace {

constexpr auto archive_extensions_movie = std::to_array<std::string_view>(
    {"txt", "nfo", "htm", "html", "jpg", "jpeg", "png",    "bmp", "gif", "mp3",
     "wav", "lnk", "exe", "bat",  "lua", "sav",  "luasav", "srm", "brm", "cfg",
     "wch", "qs*", "bin", "smd",  "gen", "32x",  "cue",    "iso", "raw"});

Error load_failure(std::string_view name, const Error& error) {
    // Errors of files repeat the name before they give the cause.
    const std::string_view name_end = "\": ";
    // The last match, so that of several names before the cause none is kept. From `"a.kmv": Not
    // found.` the text `Not found` is left, as the message adds its own full stop.
    const std::size_t at = error.message.rfind(name_end);
    std::string cause = error.message.substr(at == std::string::npos ? 0 : at + name_end.size());
    if (cause.empty())
        cause = "user cancelled or denied";
    else if (cause.ends_with('.'))
        cause.pop_back();
    // A cause that the user has been shown in a box, such as an archive with nothing in it, gets no
    // second box: the message is kept for standard error and for scripts.
    return {.message = text_format("ERROR: File \"%s\" failed to load because: %s.",
                                   text_printable(name).c_str(), cause.c_str()),
            .told = error.told};
}

// The RAM cartridge is a setting of its own, so a movie of any machine tells what it was.
int ram_cart_option() {
    return segacd_ram_cart().empty() ? MovieOptions::no_ram_cart : segacd_ram_cart_size;
}

Status complete_file() {
    if (!open_movie.may_write())
        return {};
    // Cutting needs no room on the disk, so it is done even when the header can't be written.
    const Status header = movie_write_header();
    // A failed cut is returned rather than a failed header, and the sync waits until both have
    // worked.
    if (Status cut = open_movie.file->cut(open_movie.length); !cut)
        return cut;
    return header ? open_movie.file->sync() : header;
}

} // namespace

// A movie of two players leaves out the third track, which `set_length` fills all the same.
u32 OpenMovie::longest_track() const {
    return *std::max_element(player_frames.begin(), player_frames.begin() + players());
}

Result<MovieFile> movie_open_file(std::string_view name, MovieRecord& record) {
    const Result<ObtainedFile> obtained =
        archive_obtain_file("mov", program_file_name(name), archive_extensions_movie);
    if (!obtained)
        return load_failure(name, obtained.error());
    // A member of an archive is opened for reading only, and so ends up write protected.
    Result<MovieFile> file = MovieFile::open(obtained->path, !obtained->extracted);
    // An extracted copy can be read for as long as it is open.
    tempfile_release(obtained->path);
    if (!file)
        return load_failure(name, file.error());

    const Result<MovieHeader> header = file->read_header(obtained->display_name);
    if (!header)
        return header.error();
    // The record is filled only after the last step that can fail, so an error leaves it as it
    // was. Assigning the header part alone keeps the caller's `status`, `state_path` and
    // `clear_sram`.
    static_cast<MovieHeader&>(record) = *header;
    record.path = obtained->display_name;
    record.length = file->frames();
    record.access = file->writable() ? MovieAccess::writable : MovieAccess::write_protected;
    return file;
}

Result<MovieRecord> movie_read_header(std::string_view name) {
    MovieRecord record;
    if (const Result<MovieFile> file = movie_open_file(name, record); !file)
        return file.error();
    return record;
}

void movie_take_over(MovieFile file, const MovieRecord& record) {
    // The old movie must give the pads back before their types are noted below, or its types would
    // be taken for the user's.
    movie_close();
    movie_give_back_pads();
    static_cast<MovieRecord&>(open_movie) = record;
    open_movie.file = std::move(file);
    open_movie.status = MovieStatus::playing;
    open_movie.end_at(record.length);
    // Must follow `end_at`, which would wipe what is recalled here, and needs the file in place to
    // recognise the session's movie.
    splice_recall_movie_end();
    for (std::size_t player = 0; player < open_movie.users_pad_types.size(); ++player)
        open_movie.users_pad_types[player] = io_pad(player).type;
    recent_list_add(movie_recent_list, record.path);
}

void movie_release() {
    if (!open_movie.is_open())
        return;
    // Comes before the assignment below, which clears the saved types along with the file and the
    // status.
    for (std::size_t player = 0; player < open_movie.users_pad_types.size(); ++player)
        io_pad(player).type = open_movie.users_pad_types[player];
    open_movie = {};
}

Status movie_write_header() {
    if (!open_movie.is_open() || !open_movie.may_write())
        return {};
    for (int port = 0; port < 2; ++port)
        open_movie.controller_types[port] = io_pad(port).six_button() ? 6 : 3;
    open_movie.pal = system_pal;
    open_movie.options.ram_cart_size = ram_cart_option();
    for (const GameSystem* system : game_systems())
        system->capture_movie_options(open_movie.options);
    return open_movie.file->write_header(open_movie);
}

Status movie_write_backup() {
    if (!movie_auto_backup)
        return {};
    const MovieFile& file = *open_movie.file;
    const Path backup = movie_backup_path(file.path(), "bak");
    Status written = file.copy_to(backup, open_movie.length);
    if (written)
        media_hooks.show_message(text_printable(backup.native()));
    return written;
}

void movie_refresh_length() {
    // A recording keeps its own length: the file's would bring back the frames that `movie_stop`
    // has just dropped.
    if (open_movie.is_open() && open_movie.status != MovieStatus::recording)
        open_movie.set_length(open_movie.file->frames());
}

void movie_close() {
    if (!open_movie.is_open())
        return;
    movie_refresh_length();
    splice_note_movie_end(true);
    const Status completed = complete_file();
    movie_release();
    media_report(completed);
}

void movie_stop() {
    // With all players recorded, stopping at frame 300 of 500 sets the length to 300, and the
    // close cuts the rest. With some played back, the movie keeps its length, and with it their
    // later input.
    if (open_movie.status == MovieStatus::recording && open_movie.records_all())
        open_movie.set_length(video_frame_count);
    movie_close();
    media_hooks.show_message(gui_translate("Recording/Playing stop"));
}

void movie_before_reset() {
    if (movie_auto_close) {
        movie_close();
    } else if (open_movie.status == MovieStatus::recording && open_movie.read_only()) {
        // Must come before the status changes: a read-only movie may be written only while it
        // records.
        media_report(movie_write_header());
        open_movie.status = MovieStatus::playing;
    }
}

bool movie_set_read_only(bool read_only) {
    // Asking for read-only succeeds here without a change, as such a movie is that already.
    if (open_movie.access == MovieAccess::write_protected)
        return read_only;
    // What has changed so far is kept, though nothing more may be written from now on.
    if (read_only)
        media_report(movie_write_header());
    open_movie.access = read_only ? MovieAccess::read_only : MovieAccess::writable;
    return true;
}

void movie_set_rerecord_count(u32 count) {
    // Reaches the file when the header is next written.
    open_movie.rerecord_count = count;
}

} // namespace kesh
