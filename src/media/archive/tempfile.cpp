// The files lie in a directory that only the user can enter, which all of the user's instances
// share. An instance keeps a lock on each of its files, and the system drops those locks however
// the instance ends: a file that can be locked is therefore nobody's.
#include "media/archive/tempfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/text.h"

namespace kesh {

namespace {

constexpr std::size_t longest_name_part = 16;

struct TempFileRecord {
    File file;
    std::string category;
};

struct Registry {
    ~Registry() {
        release([](const TempFileRecord&) { return true; });
    }

    // A file that can't be deleted stays listed, for another attempt.
    void release(const std::function<bool(const TempFileRecord&)>& chosen) {
        std::erase_if(records, [&](const TempFileRecord& record) {
            return chosen(record) && file_remove(record.file.path());
        });
    }

    std::vector<TempFileRecord> records;
};

Registry registry;

Path private_directory() {
    const char* named = std::getenv("TMPDIR");
    return Path(named && *named == '/' ? named : "/tmp") / text_format("kesh-%u", geteuid());
}

// Anyone can take the name first, with a link or a directory of their own.
bool is_private(const Path& directory) {
    struct stat status {};
    return lstat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::string name_part(std::string_view wanted, std::string_view fallback) {
    const auto plain = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    const bool usable = !wanted.empty() && wanted.size() <= longest_name_part &&
                        std::ranges::all_of(text_lower(wanted), plain);
    return std::string(usable ? wanted : fallback);
}

Result<File> create_locked(std::string_view category, std::string_view extension) {
    const Path directory = private_directory();
    if (mkdir(directory.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        return Error{text_format("Cannot create \"%s\": %s",
                                 text_printable(directory.native()).c_str(), std::strerror(errno))};
    }
    if (!is_private(directory))
        return Error{text_format("\"%s\" is not a private directory",
                                 text_printable(directory.native()).c_str())};

    std::random_device random;
    for (;;) {
        const std::string name =
            text_format("%s%08X%08X.%s", name_part(category, "kesh").c_str(), random(), random(),
                        name_part(extension, "tmp").c_str());
        Result<File> file = File::open(directory / name, File::Mode::create_new);
        if (!file)
            return file;
        // An instance that is just starting can take the file for stale before it is locked.
        flock(file->descriptor(), LOCK_EX);
        if (file_exists(file->path()))
            return file;
    }
}

} // namespace

Result<Path> tempfile_create(std::string_view category, std::string_view extension,
                             const std::function<Status(File&)>& fill) {
    Result<File> file = create_locked(category, extension);
    if (!file)
        return file.error();
    Path path = file->path();
    const Status filled = fill(*file);
    fchmod(file->descriptor(), S_IRUSR);
    registry.records.push_back({std::move(*file), std::string(category)});
    if (filled)
        return path;
    tempfile_release(path);
    return filled.error();
}

void tempfile_release(const Path& path) {
    registry.release([&](const TempFileRecord& record) { return record.file.path() == path; });
}

void tempfile_release_purpose(std::string_view category, const Path& keep) {
    registry.release([&](const TempFileRecord& record) {
        return record.category == category && record.file.path() != keep;
    });
}

void tempfile_release_all() {
    registry.release([](const TempFileRecord&) { return true; });
}

void tempfile_cleanup_stale() {
    const Path directory = private_directory();
    if (!is_private(directory))
        return;
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const Result<File> file = File::open(entries->path(), File::Mode::read);
        if (file && flock(file->descriptor(), LOCK_EX | LOCK_NB) == 0)
            unlink(file->path().c_str());
    }
}

} // namespace kesh
