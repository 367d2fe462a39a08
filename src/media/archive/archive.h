// Any file that the user names may be a member of an archive, as "archive|member", and such names
// nest. This turns a name into a plain file, so that the rest of the program reads nothing else.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/path.h"
#include "media/archive/archive_file.h"

namespace kesh {

// How a name is made a path: from the current directory, or from the program's.
using PathResolver = Path (*)(std::string_view name);

// How much of a name is that of the file itself, before "|member". A '|' is also a character of
// names: the whole name is taken when it is a file, else the shortest part before a '|' that is an
// archive, else the whole name when it is a new file of a folder that holds every '|', else the
// part before the first '|', so that a missing archive is named as it was.
std::size_t archive_outer_size(std::string_view name, PathResolver resolve = path_resolve);

// Extensions of members that are not offered, in lower case and without the dot. One that ends in
// '*' stands for all that start so.
using ArchivePatterns = std::span<const std::string_view>;

struct ObtainedFile {
    std::string display_name; // the name, with "|member" for each archive that was opened
    Path path;
    bool extracted = false; // a temporary copy: what is written to it is lost
};

// The file that a name means, asking the user where it leaves the member open. A member is
// extracted to a temporary file, which stays until its category is released.
//
// The error's message is empty when nothing is left to say: the user cancelled the choice, or has
// been told that the archive is empty. A damaged archive or a member that can't be extracted is
// an error with its cause, so that it is never taken for a cancelled choice.
//
// The display name starts with the name as it is given; `resolve` makes it a path.
Result<ObtainedFile> archive_obtain_file(std::string_view category, std::string_view name,
                                         ArchivePatterns excluded,
                                         PathResolver resolve = path_resolve);

struct ArchiveMember {
    std::string name; // without the directories that all share
    std::size_t index;
};

// The members to offer, sorted by name.
std::vector<ArchiveMember> archive_list_members(const ArchiveFile& archive,
                                                ArchivePatterns excluded);

} // namespace kesh
