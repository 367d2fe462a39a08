// The files that are numbered as they are made: screenshots and sound dumps.
#pragma once

#include "base/file.h"

namespace kesh {

struct NumberedFile {
    File file;
    int number;
};

// "_007.png"
std::string numbered_suffix(int number, std::string_view extension);

// Creates the base's file of the lowest free number, with `contents`. A file that can't take them
// is removed again. `all_taken` is the error when no number is left.
Result<NumberedFile> numbered_file_create(const Path& base, std::string_view extension,
                                          ByteView contents,
                                          std::string_view all_taken = "Too many files");

// Writes at `offset`, the end of the file, all of the data or none.
Status append_whole(File& file, u64 offset, ByteView data);

} // namespace kesh
