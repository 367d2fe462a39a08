// A movie's file, counted in frames. It is edited in place, so that a crash loses nothing that was
// recorded, and nothing of it is cached, so that its author can edit it with other tools meanwhile.
#pragma once

#include <optional>

#include "base/file.h"
#include "media/movie/header.h"

namespace kesh {

using MovieFrame = std::array<u8, movie_frame_size>;

class MovieFile {
public:
    // For writing too, if that is wanted and the file allows it.
    static Result<MovieFile> open(const Path& path, bool for_writing);

    const Path& path() const { return file_.path(); }
    bool writable() const { return writable_; }
    u32 frames() const;

    Result<MovieHeader> read_header(const std::string& name) const;
    Status write_header(const MovieHeader& header);

    std::optional<MovieFrame> read_frame(u32 frame) const;

    // Fewer frames at the end of the file.
    Result<Bytes> read(u32 first, u32 count) const;

    // Writes all of the input or none of it. Frames between the end and `first` get no buttons.
    Status write(u32 first, ByteView input);

    // Whether `write` would take a start so far beyond the end.
    Status can_write(u32 first) const;

    // Drops the frames from `length` on, if there are any.
    Status cut(u32 length);

    // Makes or replaces a file with the header and the first `length` frames.
    Status copy_to(const Path& path, u32 length) const;

    Status sync() { return file_.sync(); }

private:
    MovieFile(File file, bool writable) : file_(std::move(file)), writable_(writable) {}

    Result<Bytes> read_bytes(u64 offset, u64 size) const;
    Status write_bytes(u64 offset, ByteView data);

    File file_;
    bool writable_;
};

// "run.kmv" and "bak" give "run.bak.kmv".
Path movie_backup_path(const Path& movie, std::string_view tag);

} // namespace kesh
