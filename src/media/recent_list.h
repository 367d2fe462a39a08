// The files last opened, the most recent first. Unused entries are empty.
#pragma once

#include <algorithm>
#include <span>
#include <string>

namespace kesh {

// `name` is a copy, since it often comes from the list itself.
inline void recent_list_add(std::span<std::string> list, std::string name) {
    const auto entry = std::find(list.begin(), list.end() - 1, name);
    std::rotate(list.begin(), entry, entry + 1);
    list.front() = std::move(name);
}

} // namespace kesh
