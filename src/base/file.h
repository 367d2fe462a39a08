// Files: whole ones, replaced in a single step, and open ones that are edited in place.
// Every error names the file and the cause.
#pragma once

#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/types.h"

namespace kesh {

using Path = std::filesystem::path;

// An open regular file. Writes are not buffered: what has been written survives the process.
class File {
public:
    enum class Mode {
        read,
        update,     // an existing file, for reading and writing
        create,     // a new or emptied file
        create_new, // fails when the name is taken
    };

    static Result<File> open(const Path& path, Mode mode);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File();

    const Path& path() const { return path_; }
    int descriptor() const { return descriptor_; }
    u64 size() const;

    // Returns how many bytes were there: fewer than asked only at the end of the file.
    Result<std::size_t> read_at(u64 offset, std::span<u8> to) const;
    Status write_at(u64 offset, ByteView data);
    Status append(ByteView data) { return write_at(size(), data); }
    Status truncate(u64 size);

    // Returns once the contents are on the disk.
    Status sync();

private:
    friend Status file_replace(const Path& path, ByteView data);

    File(int descriptor, Path path) : descriptor_(descriptor), path_(std::move(path)) {}

    int descriptor_;
    Path path_;
};

// The file's bytes, or its first `limit`.
Result<Bytes> file_read(const Path& path, u64 limit = std::numeric_limits<u64>::max());
Result<std::string> file_read_text(const Path& path);

// Writes to a temporary file and renames it: whatever happens, even to the process, the path
// holds all of the old contents or all of the new. Where the file system has files without a
// name, a process killed while writing leaves no temporary file either. A link is followed, and
// a write-protected file is refused.
Status file_replace(const Path& path, ByteView data);
Status file_replace(const Path& path, std::string_view text);

bool file_exists(const Path& path);

// Succeeds too when there was no such file.
Status file_remove(const Path& path);

} // namespace kesh
