/*
 * Gathers text in memory and appends it to the file in blocks of at least 4096 bytes, with the
 * rest written on closing.
 */
#include "tools/trace/log_file.h"

#include <utility>

#include "base/text.h"

namespace kesh {
namespace {

constexpr std::size_t flush_size = 4096;

} // namespace

Status LogFile::open(const Path& path) {
    auto file = File::open(path, file_exists(path) ? File::Mode::update : File::Mode::create_new);
    if (!file)
        return file.error();
    file_ = std::move(*file);
    return {};
}

void LogFile::write(std::string_view text) {
    if (!file_)
        return;
    pending_ += text;
    if (pending_.size() >= flush_size)
        flush();
}

Status LogFile::close() {
    // Has to come before the reset, since without a file flush just drops the text.
    flush();
    file_.reset();
    return std::exchange(status_, {});
}

void LogFile::flush() {
    if (file_ && status_)
        status_ = file_->append(text_as_bytes(pending_));
    pending_.clear();
}

} // namespace kesh
