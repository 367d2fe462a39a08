// A text file that grows by a great many short lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/file.h"

namespace kesh {

class LogFile {
public:
    LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile() { flush(); }

    // What the file holds already stays. Its directory isn't made.
    Status open(const Path& path);
    bool is_open() const { return file_.has_value(); }

    // Does nothing while the file is closed. Nothing is added after a write that failed.
    void write(std::string_view text);

    // Tells of the write that failed, if one did.
    Status close();

private:
    void flush();

    std::optional<File> file_;
    std::string pending_;
    Status status_;
};

} // namespace kesh
