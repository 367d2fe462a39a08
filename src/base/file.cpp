/*
 * Wraps POSIX file descriptors in an owning object and builds the reading and replacing of whole
 * files on it. Failures are turned into messages from errno, so nothing may disturb errno between
 * a failing call and failure(). A replacement is written beside its target, because rename cannot
 * cross file systems, then synced, given a name if it was opened without one, and renamed over the
 * target.
 */
#include "base/file.h"

#include <algorithm>
#include <cerrno>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/text.h"

namespace kesh {

namespace {

// The default argument is evaluated at each call, so errno is taken before the formatting here can
// change it.
Error failure(const char* action, const Path& path, int cause = errno) {
    return {text_format("Cannot %s \"%s\": %s", action, text_printable(path.native()).c_str(),
                        std::generic_category().message(cause).c_str())};
}

int open_flags(File::Mode mode) {
    switch (mode) {
    case File::Mode::read: return O_RDONLY;
    case File::Mode::update: return O_RDWR;
    case File::Mode::create: return O_RDWR | O_CREAT | O_TRUNC;
    case File::Mode::create_new: break;
    }
    return O_RDWR | O_CREAT | O_EXCL;
}

Path temporary_beside(const Path& path) {
    std::random_device random;
    return path.parent_path() / text_format(".kesh-%08x%08x.tmp", random(), random());
}

// A file without a name in the directory, where the file system has them and /proc is there to
// name it afterwards; -1 where not.
int open_unnamed(const Path& directory) {
    if (access("/proc/self/fd", F_OK) != 0)
        return -1;
    return ::open(directory.empty() ? "." : directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC,
                  0666);
}

// Names a file opened without one: it then stands in its directory like any other.
bool link_unnamed(int descriptor, const Path& path) {
    const std::string open_file = text_format("/proc/self/fd/%d", descriptor);
    // Without AT_SYMLINK_FOLLOW the link in /proc itself would be linked, not the open file it
    // leads to.
    return linkat(AT_FDCWD, open_file.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

} // namespace

Result<File> File::open(const Path& path, Mode mode) {
    // Without O_NONBLOCK, opening a pipe would wait for its other end.
    const int descriptor = ::open(path.c_str(), open_flags(mode) | O_CLOEXEC | O_NONBLOCK, 0666);
    if (descriptor < 0)
        return failure("open", path);
    // The descriptor has an owner from here on, so the failing returns below close it.
    File file(descriptor, path);

    struct stat status {};
    if (fstat(descriptor, &status) != 0)
        return failure("open", path);
    if (!S_ISREG(status.st_mode))
        return failure("open", path, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    return file;
}

// The -1 marks the moved-from object as owning nothing, so its destructor closes nothing.
File::File(File&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}

// The descriptor held until now passes to the other object and is closed with it.
File& File::operator=(File&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    std::swap(path_, other.path_);
    return *this;
}

File::~File() {
    if (descriptor_ >= 0)
        close(descriptor_);
}

u64 File::size() const {
    struct stat status {};
    return fstat(descriptor_, &status) == 0 ? status.st_size : 0;
}

Result<std::size_t> File::read_at(u64 offset, std::span<u8> to) const {
    std::size_t done = 0;
    // pread may give less than was asked: of 100 bytes it may return 60, and the next turn asks
    // for 40 at offset + 60. A count of 0 is the end of the file.
    while (done < to.size()) {
        const ssize_t count = pread(descriptor_, &to[done], to.size() - done, offset + done);
        if (count == 0)
            break;
        if (count > 0)
            done += count;
        else if (errno != EINTR)
            return failure("read", path_);
    }
    return done;
}

Status File::write_at(u64 offset, ByteView data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t count = pwrite(descriptor_, &data[done], data.size() - done, offset + done);
        if (count >= 0)
            done += count;
        else if (errno != EINTR)
            return failure("write", path_);
    }
    return {};
}

Status File::truncate(u64 size) {
    if (ftruncate(descriptor_, static_cast<off_t>(size)) != 0)
        return failure("write", path_);
    return {};
}

Status File::sync() {
    if (fdatasync(descriptor_) != 0)
        return failure("write", path_);
    return {};
}

Result<Bytes> file_read(const Path& path, u64 limit) {
    const Result<File> file = File::open(path, File::Mode::read);
    if (!file)
        return file.error();
    Bytes data(std::min(file->size(), limit));
    const Result<std::size_t> count = file->read_at(0, data);
    if (!count)
        return count.error();
    // The file may have shrunk since its size was taken.
    data.resize(*count);
    return data;
}

Result<std::string> file_read_text(const Path& path) {
    const Result<Bytes> data = file_read(path);
    if (!data)
        return data.error();
    return std::string(bytes_as_text(*data));
}

Status file_replace(const Path& path, ByteView data) {
    std::error_code missing;
    // Links are resolved first, or the rename would replace the link and not the file it leads to.
    Path target = std::filesystem::canonical(path, missing);
    struct stat old {};
    // rename asks for write permission on the directory only, so a write-protected file has to be
    // detected here.
    if (missing)
        target = path;
    else if (stat(target.c_str(), &old) != 0 || access(target.c_str(), W_OK) != 0)
        return failure("write", path);
    else if (!S_ISREG(old.st_mode))
        return failure("write", path, S_ISDIR(old.st_mode) ? EISDIR : EINVAL);

    // The new contents are written into a file that has no name yet, where the file system
    // allows it, so that a process killed while writing leaves nothing behind; it is named
    // only for the moment of the rename.
    const Path temporary = temporary_beside(target);
    const int unnamed = open_unnamed(target.parent_path());
    Result<File> file =
        unnamed >= 0 ? File(unnamed, temporary) : File::open(temporary, File::Mode::create_new);
    if (!file)
        return failure("write", path);
    // The new file was created with default permissions, so it takes over the old one's.
    if (!missing)
        fchmod(file->descriptor(), old.st_mode & 0777);

    // The sync comes before the rename, or a crash could leave the path naming a file whose
    // contents had not reached the disk.
    const bool written = file->write_at(0, data) && file->sync() &&
                         (unnamed < 0 || link_unnamed(unnamed, temporary));
    if (written && rename(temporary.c_str(), target.c_str()) == 0)
        return {};
    // Kept because unlink may change errno.
    const int cause = errno;
    // An unnamed file that was not linked has nothing to unlink and vanishes when its descriptor
    // is closed.
    if (unnamed < 0 || written)
        unlink(temporary.c_str());
    return failure("write", path, cause);
}

Status file_replace(const Path& path, std::string_view text) {
    return file_replace(path, text_as_bytes(text));
}

bool file_exists(const Path& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

Status file_remove(const Path& path) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        return failure("delete", path);
    return {};
}

} // namespace kesh
