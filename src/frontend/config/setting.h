// A setting: a key of the configuration file, and how it gets to its variable and back.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kesh {

// What the file has for a key. Both are empty when it is missing.
struct StoredValue {
    std::optional<std::string> text;
    std::optional<int> number;
};

struct Setting {
    std::string key;
    std::function<void(const StoredValue&)> read;
    // Giving nothing removes the key. Without this routine, the file keeps what it has.
    std::function<std::optional<std::string>()> write;
};

// Settings are read and written in the order of their rows.
struct SettingSection {
    std::string_view name;
    std::vector<Setting> settings;
};

// All of them but the hotkeys.
const std::vector<SettingSection>& config_sections();

// A missing key gives the default, and so does a number that isn't valid.
using Validity = std::function<bool(int)>;
Validity setting_range(int lowest, int highest);

Setting setting_flag(std::string key, bool& variable, bool default_value);
Setting setting_number(std::string key, int& variable, int default_value, Validity valid = {});
Setting setting_text(std::string key, std::string& variable, std::string default_value = {});
// For a number that isn't kept as a plain int.
Setting setting_converted(std::string key, int default_value, std::function<void(int)> set,
                          std::function<int()> get, Validity valid = {});
// Read, but only ever written by the user.
Setting setting_read_only(Setting setting);

// Appends "`name` 1", "`name` 2" and so on.
void setting_add_list(std::vector<Setting>& settings, std::string_view name,
                      std::span<std::string> list);

} // namespace kesh
