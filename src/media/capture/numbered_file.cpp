#include "media/capture/numbered_file.h"

#include "base/text.h"

namespace kesh {

namespace {

constexpr int highest_number = 99999;

// A link that leads nowhere takes its name too.
bool is_taken(const Path& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

} // namespace

std::string numbered_suffix(int number, std::string_view extension) {
    return text_format("_%03d.", number).append(extension);
}

// A name has no limit of its own: the paths here are whole ones, and a name that the file system
// can't take fails with its cause.
Result<NumberedFile> numbered_file_create(const Path& base, std::string_view extension,
                                          ByteView contents, std::string_view all_taken) {
    for (int number = 0; number <= highest_number; ++number) {
        const Path path = base.native() + numbered_suffix(number, extension);
        Result<File> file = File::open(path, File::Mode::create_new);
        if (!file && is_taken(path))
            continue;
        if (!file)
            return file.error();
        if (const Status written = file->write_at(0, contents); !written) {
            static_cast<void>(file_remove(path));
            return written.error();
        }
        return NumberedFile{std::move(*file), number};
    }
    return Error{std::string(all_taken)};
}

Status append_whole(File& file, u64 offset, ByteView data) {
    Status written = file.write_at(offset, data);
    if (!written)
        static_cast<void>(file.truncate(offset));
    return written;
}

} // namespace kesh
