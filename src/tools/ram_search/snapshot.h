// The search's record of one memory.
#pragma once

#include "tools/memory_access.h"

namespace kesh {

// The offsets from `begin` up to, but without, `end`.
struct OffsetRange {
    u32 begin = 0;
    u32 end = 0;
};

class Snapshot {
public:
    // Both values are the memory's of this moment, and no change has been counted.
    explicit Snapshot(const ToolMemory& memory);

    u32 start() const { return start_; }
    u32 size() const { return static_cast<u32>(changes_.size()); }

    // The bytes of a value that lie beyond the memory are zero.
    u32 current(u32 offset, u32 byte_count) const { return value(current_, offset, byte_count); }
    u32 previous(u32 offset, u32 byte_count) const { return value(previous_, offset, byte_count); }
    u16 changes(u32 offset) const { return changes_[offset]; }

    void copy_to_previous(OffsetRange bytes);
    void clear_changes();

    // Compares `bytes` with the memory, and counts one change for each value of `byte_count` bytes
    // that starts before `counted_end` and holds a byte that differs. It takes over the bytes
    // before `stored_end` only, and leaves the rest for the next region to find changed as well.
    void update(ByteView memory, OffsetRange bytes, u32 byte_count, u32 counted_end,
                u32 stored_end);

private:
    u32 value(const Bytes& bytes, u32 offset, u32 byte_count) const {
        u32 bits = bytes[offset ^ swap_];
        for (u32 next = 1; next < byte_count; ++next)
            bits = bits << 8 | bytes[(offset + next) ^ swap_];
        return bits;
    }

    u32 start_;
    u32 swap_; // the copies keep the memory's layout, so that whole blocks can be compared
    Bytes current_;
    Bytes previous_;
    std::vector<u16> changes_;
};

} // namespace kesh
