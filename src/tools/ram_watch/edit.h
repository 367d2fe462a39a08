// Watches from what the user types: one, a range or an array of them.
#pragma once

#include <functional>
#include <optional>

#include "tools/ram_watch/list.h"

namespace kesh {

// The texts are as they were typed. The address is hexadecimal and the other numbers are decimal.
struct WatchEdit {
    std::string address{};
    std::string note{};
    std::optional<DataSize> size{};
    std::optional<DataType> type{};
    std::string length{}; // a watch for each value in so many bytes
    std::string offset{};
    std::string step{}; // `step_count` watches, so far apart
    std::string step_count{};
};

// Replaces the entry at `index`, or appends when there is none. It tells the user what it can't
// read or watch, and carries on as far as it can. False means that the size or the type is missing
// and nothing was done. Either way the list counts as changed.
bool ramwatch_apply_edit(std::size_t index, const WatchEdit& edit);

// Asks for the note, and appends. A duplicate is refused before the question, and nothing is added
// when the question gives no answer.
using WatchNameQuestion = std::function<std::optional<std::string>()>;
bool ramwatch_add_with_name(RamWatchEntry entry, const WatchNameQuestion& ask_name);

} // namespace kesh
