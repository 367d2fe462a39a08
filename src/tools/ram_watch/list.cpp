/*
 * Holds the watch list and tells the windows when it changes. Adding, replacing, removing and
 * swapping end in note_change, which marks the list as unsaved and calls the hook. A refreshed
 * value does neither, since values are not written to the file.
 */
#include "tools/ram_watch/list.h"

#include <algorithm>
#include <utility>

#include "tools/memory_access.h"
#include "tools/tools_hooks.h"

namespace kesh {
namespace {

constexpr std::size_t separator_length = 28;

std::vector<RamWatchEntry> entries;

u32 read_value(const RamWatchEntry& entry) {
    return ramsearch_read_address(entry.address, value_byte_count(entry.size));
}

void note_change() {
    ramwatch_changed = true;
    tools_hooks.watches_changed();
}

} // namespace

const std::vector<RamWatchEntry>& ramwatch_entries() {
    return entries;
}

bool ramwatch_is_duplicate(const RamWatchEntry& entry) {
    const auto same = [&entry](const RamWatchEntry& other) {
        return other.address == entry.address && other.size == entry.size &&
               other.type == entry.type;
    };
    // Separators share one address, size and type, so without this exception a second one would be
    // refused.
    if (entry.size == DataSize::separator || std::ranges::none_of(entries, same))
        return false;
    tools_hooks.already_watched();
    return true;
}

bool ramwatch_insert(std::size_t index, RamWatchEntry entry) {
    entry.value = read_value(entry);
    // A replacement skips the test for duplicates, or an entry whose note alone was edited would
    // be refused as its own duplicate.
    if (index < entries.size())
        entries[index] = std::move(entry);
    else if (!ramwatch_is_duplicate(entry) && ramwatch_has_room())
        entries.push_back(std::move(entry));
    else
        return false;
    note_change();
    return true;
}

bool ramwatch_append(RamWatchEntry entry) {
    return ramwatch_insert(entries.size(), std::move(entry));
}

bool ramwatch_append_separator() {
    return ramwatch_append(
        {0, DataSize::separator, DataType::separator, std::string(separator_length, '-')});
}

void ramwatch_remove(std::size_t index, std::size_t count) {
    if (index >= entries.size())
        return;
    const auto first = entries.begin() + index;
    // With 5 entries, index 3 and a count of 1024 remove the last two.
    entries.erase(first, first + std::min(count, entries.size() - index));
    note_change();
}

bool ramwatch_swap(std::size_t first, std::size_t second) {
    if (std::max(first, second) >= entries.size())
        return false;
    std::swap(entries[first], entries[second]);
    note_change();
    return true;
}

bool ramwatch_refresh_value(std::size_t index) {
    // The index must lie within the list; it isn't tested here.
    RamWatchEntry& entry = entries[index];
    const u32 value = read_value(entry);
    return std::exchange(entry.value, value) != value;
}

} // namespace kesh
