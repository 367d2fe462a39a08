// Paths as they stand in settings, movies and cue sheets, which often come from systems that
// separate with a backslash and ignore case.
#pragma once

#include <string>
#include <string_view>

#include "base/file.h"

namespace kesh {

// The file that a stored name means: the exact name if that exists, otherwise with either separator
// and each component in any case. Components that match nothing are kept as they are written.
Path path_resolve(std::string_view name);

// What follows the last separator of either kind.
std::string_view path_file_name(std::string_view name);

// The rest: up to and including the last separator.
std::string_view path_directory(std::string_view name);

// What follows the last dot of the file name, in lower case.
std::string path_extension(std::string_view name);

} // namespace kesh
