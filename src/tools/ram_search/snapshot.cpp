/*
 * Keeps two copies of one memory, the current and the previous values, and counts changes for each
 * offset. Offsets are those of the emulated memory; where the bytes of each word are stored
 * swapped, the lowest bit is flipped to find a byte in a copy. An update refreshes the current
 * copy alone.
 */
#include "tools/ram_search/snapshot.h"

#include <algorithm>
#include <cstring>

namespace kesh {
namespace {

// Room for the zeros of a long that starts in the last byte.
constexpr u32 spare_bytes = 4;

// A frame changes little, so most of a memory is passed over in blocks.
constexpr u32 block_size = 32;

} // namespace

Snapshot::Snapshot(const ToolMemory& memory)
    : start_(memory.start), swap_(memory.swapped ? 1 : 0),
      current_(memory.bytes.begin(), memory.bytes.end()), changes_(memory.bytes.size()) {
    // Four zeros are needed, not three: with swapping, a long in the last byte of an even-sized
    // memory reads up to index size + 3.
    current_.resize(current_.size() + spare_bytes);
    previous_ = current_;
}

void Snapshot::copy_to_previous(OffsetRange bytes) {
    const auto copy_byte = [this](u32 offset) {
        previous_[offset ^ swap_] = current_[offset ^ swap_];
    };
    // Only whole words are the same range in either layout.
    if (bytes.begin % 2 != 0)
        copy_byte(bytes.begin++);
    // With swapping, the range 3 to 7 takes offset 3 from index 2 and offset 6 from index 7, and
    // leaves 4 to 6 for the plain copy.
    if (bytes.end % 2 != 0)
        copy_byte(--bytes.end);
    std::copy(current_.begin() + bytes.begin, current_.begin() + bytes.end,
              previous_.begin() + bytes.begin);
}

void Snapshot::clear_changes() {
    std::ranges::fill(changes_, 0);
}

void Snapshot::update(ByteView memory, OffsetRange bytes, u32 byte_count, u32 counted_end,
                      u32 stored_end) {
    const u32 end = std::min(bytes.end, static_cast<u32>(memory.size()));
    u8* const known = current_.data();
    const u32 swap = swap_;

    u32 uncounted = bytes.begin;
    for (u32 offset = bytes.begin; offset < end;) {
        const u32 block_end = std::min((offset / block_size + 1) * block_size, end);
        // Flipping the lowest bit stays within an aligned block, so a whole one compares without
        // it.
        if (block_end - offset == block_size &&
            std::memcmp(&memory[offset], known + offset, block_size) == 0) {
            offset = block_end;
            continue;
        }
        for (; offset < block_end; ++offset) {
            const u8 byte = memory[offset ^ swap];
            if (byte == known[offset ^ swap])
                continue;
            if (offset < stored_end)
                known[offset ^ swap] = byte;
            // A changed byte touches the values that start up to byte_count - 1 before it. For
            // longs, a change at 10 counts starts 7 to 10, and a further one at 12 just 11 and 12,
            // so no value counts twice in a call.
            if (uncounted + byte_count <= offset)
                uncounted = offset + 1 - byte_count;
            for (; uncounted <= offset && uncounted < counted_end; ++uncounted)
                ++changes_[uncounted];
        }
    }
}

} // namespace kesh
