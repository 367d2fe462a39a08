/*
 * Moves data between the buffer and the caller's variables, the direction being set by which
 * pointer the record has. The methods that copy note their position and then claim their bytes
 * with advance(), which refuses what does not fit before any of it is touched.
 */
#include "base/record.h"

#include <algorithm>

namespace kesh {

void Record::bytes(std::span<u8> data) {
    const std::size_t at = position_;
    if (!advance(data.size()))
        return;
    if (reading())
        std::copy_n(from_ + at, data.size(), data.data());
    else
        std::copy_n(data.data(), data.size(), to_ + at);
}

void Record::swapped_words(std::span<u8> data) {
    const std::size_t at = position_;
    if (!advance(data.size()))
        return;
    if (reading())
        copy_swapping_words(data.data(), from_ + at, data.size());
    else
        copy_swapping_words(to_ + at, data.data(), data.size());
}

void Record::text(std::string& value, std::size_t width) {
    const std::size_t at = position_;
    if (!advance(width))
        return;
    if (reading()) {
        // A text that fills the width has no zero after it, and then all of the width is taken.
        value.assign(from_ + at, std::find(from_ + at, from_ + at + width, 0));
    } else {
        std::fill_n(to_ + at, width, 0);
        std::copy_n(value.data(), std::min(value.size(), width), to_ + at);
    }
}

void Record::signature(std::string_view expected) {
    const std::size_t at = position_;
    if (!advance(expected.size()))
        return;
    if (reading())
        require(std::memcmp(from_ + at, expected.data(), expected.size()) == 0);
    else
        std::memcpy(to_ + at, expected.data(), expected.size());
}

void Record::reserved(std::size_t size) {
    const std::size_t at = position_;
    // Reading must advance too, to stay in step with what was written.
    if (advance(size) && !reading())
        std::fill_n(to_ + at, size, 0);
}

void Record::seek(std::size_t offset) {
    // Starting from 0 makes advance() measure the offset against the whole buffer.
    position_ = 0;
    advance(offset);
}

} // namespace kesh
