// The watch list: the addresses whose values the user keeps an eye on.
#pragma once

#include <vector>

#include "tools/memory_value.h"

namespace kesh {

struct RamWatchEntry {
    u32 address = 0;
    DataSize size = DataSize::byte;
    DataType type = DataType::signed_int;
    std::string note;
    u32 value = 0; // as last read

    bool operator==(const RamWatchEntry&) const = default;
};

constexpr std::size_t ramwatch_capacity = 1024;
constexpr int ramwatch_note_limit = 79; // for typed notes

inline bool ramwatch_window_open = false;

// The list differs from its file.
inline bool ramwatch_changed = false;

// In the order in which they are shown.
const std::vector<RamWatchEntry>& ramwatch_entries();

inline bool ramwatch_has_room() {
    return ramwatch_entries().size() < ramwatch_capacity;
}

// Whether the address is watched with that size and type; if so the window comes to the front.
bool ramwatch_is_duplicate(const RamWatchEntry& entry);

// Replaces an entry, or with an index past the last appends one. Only appending can be refused: for
// a duplicate or a full list.
bool ramwatch_insert(std::size_t index, RamWatchEntry entry);
bool ramwatch_append(RamWatchEntry entry);
bool ramwatch_append_separator();

// These do nothing with an index outside the list.
void ramwatch_remove(std::size_t index, std::size_t count);
bool ramwatch_swap(std::size_t first, std::size_t second);

// Reads an entry's value anew. Returns whether it has changed.
bool ramwatch_refresh_value(std::size_t index);

} // namespace kesh
