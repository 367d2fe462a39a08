/*
 * Turns frame numbers into byte ranges behind a header of fixed size, and reads or edits those
 * ranges in place. The frame count is worked out anew from the file's size at each call. Headers
 * and input both go out through `write_bytes`, which keeps the old bytes until the new ones are
 * in. `cut` and `copy_to` go round it: one truncates, the other replaces a whole file.
 */
#include "media/movie/movie_file.h"

#include <algorithm>

#include "base/text.h"
#include "machine/country.h"

namespace kesh {

namespace {

constexpr u8 all_released = 0xFF;

// Nearly five hours of frames, 3 MB of filler. Only a state saved without the movie's input leaves
// a gap, and one that lies further than a long sitting beyond the end has a damaged frame count.
constexpr u32 largest_gap = 1 << 20;

// Widened before the multiplication, which a high frame number could overflow in 32 bits.
u64 offset_of(u32 frame) {
    return movie_header_size + u64{frame} * movie_frame_size;
}

// The superuser can open any file for writing, but means the protection as much as anyone.
bool write_protected(const Path& path) {
    using std::filesystem::perms;
    // On failure the permissions read as `perms::unknown`, which has the write bits set, so
    // opening the file decides.
    std::error_code ignored;
    return (std::filesystem::status(path, ignored).permissions() &
            (perms::owner_write | perms::group_write | perms::others_write)) == perms::none;
}

} // namespace

Result<MovieFile> MovieFile::open(const Path& path, bool for_writing) {
    if (for_writing && !write_protected(path)) {
        if (Result<File> file = File::open(path, File::Mode::update))
            return MovieFile(std::move(*file), true);
    }
    Result<File> file = File::open(path, File::Mode::read);
    if (!file)
        return file.error();
    return MovieFile(std::move(*file), false);
}

u32 MovieFile::frames() const {
    // A file shorter than the header holds no frames instead of wrapping below zero, and a frame
    // cut short at the end isn't counted.
    const u64 input = std::max<u64>(file_.size(), movie_header_size) - movie_header_size;
    return std::min<u64>(input / movie_frame_size, std::numeric_limits<u32>::max());
}

Result<MovieHeader> MovieFile::read_header(const std::string& name) const {
    const Result<Bytes> bytes = read_bytes(0, movie_header_size);
    if (!bytes)
        return bytes.error();
    return movie_decode_header(*bytes, name, system_pal);
}

Status MovieFile::write_header(const MovieHeader& header) {
    MovieHeaderBytes bytes{};
    if (const Result<std::size_t> count = file_.read_at(0, bytes); !count)
        return count.error();
    movie_encode_header(header, bytes);
    return write_bytes(0, bytes);
}

std::optional<MovieFrame> MovieFile::read_frame(u32 frame) const {
    MovieFrame input;
    const Result<std::size_t> count = file_.read_at(offset_of(frame), input);
    return count && *count == input.size() ? std::optional(input) : std::nullopt;
}

Result<Bytes> MovieFile::read(u32 first, u32 count) const {
    const u32 end = frames();
    // Clamped first, so that `end - first` can't wrap. Of 100 frames, 50 from 90 give the last 10,
    // and 5 from 120 give none.
    first = std::min(first, end);
    return read_bytes(offset_of(first), u64{std::min(count, end - first)} * movie_frame_size);
}

Status MovieFile::can_write(u32 first) const {
    const u32 end = frames();
    if (first > end && first - end > largest_gap)
        return Error{text_format("Frame %u is too far beyond the end of the movie.", first)};
    return {};
}

Status MovieFile::write(u32 first, ByteView input) {
    const u32 end = frames();
    if (first <= end)
        return write_bytes(offset_of(first), input);
    if (Status reachable = can_write(first); !reachable)
        return reachable;

    // Filler and input go out in one write, so that they fail together. With 100 frames in the
    // file, a write at 103 starts at 100 with 3 frames of filler.
    Bytes padded((first - end) * movie_frame_size, all_released);
    padded.insert(padded.end(), input.begin(), input.end());
    return write_bytes(offset_of(end), padded);
}

Status MovieFile::cut(u32 length) {
    return frames() > length ? file_.truncate(offset_of(length)) : Status();
}

Status MovieFile::copy_to(const Path& path, u32 length) const {
    const Result<Bytes> contents = read_bytes(0, offset_of(std::min(length, frames())));
    return contents ? file_replace(path, *contents) : contents.error();
}

Result<Bytes> MovieFile::read_bytes(u64 offset, u64 size) const {
    Bytes data(size);
    const Result<std::size_t> count = file_.read_at(offset, data);
    if (!count)
        return count.error();
    data.resize(*count);
    return data;
}

Status MovieFile::write_bytes(u64 offset, ByteView data) {
    const Result<Bytes> old = read_bytes(offset, data.size());
    if (!old)
        return old.error();
    // An old part that the file's end cuts short differs in size, so appended data never passes as
    // unchanged.
    if (std::ranges::equal(*old, data))
        return {};

    Status written = file_.write_at(offset, data);
    if (!written) {
        // Whatever could be overwritten can be overwritten again.
        static_cast<void>(file_.write_at(offset, *old));
        // Takes off what was appended before the failure.
        if (old->size() < data.size())
            static_cast<void>(file_.truncate(offset + old->size()));
    }
    return written;
}

Path movie_backup_path(const Path& movie, std::string_view tag) {
    std::string name = movie.filename();
    // Drops the last three characters, whichever they are, and keeps the dot: "run.kmv" becomes
    // "run.", then "run.bak", then "run.bak.kmv".
    name.resize(name.size() - std::min(name.size(), std::string_view("kmv").size()));
    return movie.parent_path() / name.append(tag).append(".kmv");
}

} // namespace kesh
