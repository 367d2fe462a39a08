/*
 * Finds stored names on a file system that minds case, and splits names at either separator
 * without looking at the disk.
 */
#include "base/path.h"

#include <algorithm>

#include "base/text.h"

namespace kesh {

namespace {

// Of several entries that differ only in case, the least, so that the choice never varies.
Path entry_in_any_case(const Path& directory, const Path& name) {
    Path best;
    std::error_code error;
    std::filesystem::directory_iterator entries(directory.empty() ? "." : directory, error);
    // A directory that cannot be opened ends the loop without an exception, and the name is kept
    // as written.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const Path entry = entries->path().filename();
        if (text_equal_nocase(entry.native(), name.native()) && (best.empty() || entry < best))
            best = entry;
    }
    return best.empty() ? name : best;
}

} // namespace

Path path_resolve(std::string_view name) {
    // Tried before the backslashes are replaced, since one may be part of a real name.
    if (file_exists(name))
        return name;

    std::string slashed(name);
    std::ranges::replace(slashed, '\\', '/');
    Path resolved;
    // Each component is looked up below those already resolved, so a corrected directory is the
    // one searched for the next name.
    for (const Path& component : Path(slashed)) {
        resolved /=
            file_exists(resolved / component) ? component : entry_in_any_case(resolved, component);
    }
    return resolved;
}

std::string_view path_file_name(std::string_view name) {
    return name.substr(path_directory(name).size());
}

std::string_view path_directory(std::string_view name) {
    const std::size_t separator = name.find_last_of("/\\");
    return name.substr(0, separator == std::string_view::npos ? 0 : separator + 1);
}

std::string path_extension(std::string_view name) {
    // Only the file name is searched, so "a.b/c" has no extension.
    const std::string_view file = path_file_name(name);
    const std::size_t dot = file.rfind('.');
    return dot == std::string_view::npos ? "" : text_lower(file.substr(dot + 1));
}

} // namespace kesh
