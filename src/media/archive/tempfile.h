// The temporary files that hold extracted members, each under the category that needs it ("rom",
// "bios", "mov" and so on). Whatever has not been released goes when the program ends.
#pragma once

#include <functional>
#include <string_view>

#include "base/file.h"

namespace kesh {

// Makes a read-only file with what `fill` writes, or none when that fails. The extension, without
// its dot, may come from an archive: it is used only when it is letters and digits.
Result<Path> tempfile_create(std::string_view category, std::string_view extension,
                             const std::function<Status(File&)>& fill);

// Does nothing for a file that is not one of these.
void tempfile_release(const Path& path);

void tempfile_release_purpose(std::string_view category, const Path& keep = {});
void tempfile_release_all();

// Deletes what runs that crashed have left behind, and nothing that a running Kesh holds.
void tempfile_cleanup_stale();

} // namespace kesh
