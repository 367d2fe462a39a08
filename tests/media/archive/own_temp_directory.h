/*
 * Points TMPDIR at a fresh scratch directory, lists the temporary files in it, and puts the old
 * setting back at the end.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <vector>

#include <unistd.h>

#include "media/archive/tempfile.h"
#include "support/files.h"

namespace kesh::test {

// While it lives, temporary files go to a directory that no other process uses.
class OwnTempDirectory {
public:
    OwnTempDirectory() {
        if (const char* before = std::getenv("TMPDIR"))
            before_ = before;
        setenv("TMPDIR", root_.path().c_str(), 1);
    }

    ~OwnTempDirectory() {
        // Comes first, while TMPDIR still points at the directory of these files.
        tempfile_release_all();
        if (before_)
            setenv("TMPDIR", before_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    Path path() const { return root_ / ("kesh-" + std::to_string(geteuid())); }

    std::vector<Path> files() const {
        std::error_code missing;
        // Before anything is created the directory may not exist. The error code then gives an end
        // iterator and so an empty list instead of an exception.
        return {std::filesystem::directory_iterator(path(), missing), {}};
    }

private:
    ScratchDirectory root_;
    std::optional<std::string> before_;
};

} // namespace kesh::test
