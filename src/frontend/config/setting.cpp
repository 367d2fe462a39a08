/*
 * Builds settings as pairs of closures, one that puts a stored value into a program variable and
 * one that turns the variable back into text. Flags and numbers go through setting_converted(),
 * which chooses between the stored number and the default, while text has its own pair. The
 * closures refer to the variables, which must therefore outlive the settings.
 */
#include "frontend/config/setting.h"

namespace kesh {

Validity setting_range(int lowest, int highest) {
    return [=](int value) { return value >= lowest && value <= highest; };
}

Setting setting_converted(std::string key, int default_value, std::function<void(int)> set,
                          std::function<int()> get, Validity valid) {
    return {
        std::move(key),
        [default_value, set = std::move(set), valid = std::move(valid)](const StoredValue& stored) {
            // An invalid number is replaced, not clamped: with a range of 0 to 200 and a default
            // of 100, a stored 250 gives 100. An empty `valid` accepts any number.
            const bool usable = stored.number && (!valid || valid(*stored.number));
            set(usable ? *stored.number : default_value);
        },
        [get = std::move(get)] { return std::to_string(get()); }};
}

Setting setting_flag(std::string key, bool& variable, bool default_value) {
    // Any number but 0 reads as true, so a 2 in the file is written back as 1.
    return setting_converted(
        std::move(key), default_value, [&variable](int value) { variable = value != 0; },
        [&variable] { return variable; });
}

Setting setting_number(std::string key, int& variable, int default_value, Validity valid) {
    return setting_converted(
        std::move(key), default_value, [&variable](int value) { variable = value; },
        [&variable] { return variable; }, std::move(valid));
}

Setting setting_text(std::string key, std::string& variable, std::string default_value) {
    return {std::move(key),
            [&variable, default_value = std::move(default_value)](const StoredValue& stored) {
                variable = stored.text.value_or(default_value);
            },
            [&variable] { return variable; }};
}

Setting setting_read_only(Setting setting) {
    setting.write = nullptr;
    return setting;
}

void setting_add_list(std::vector<Setting>& settings, std::string_view name,
                      std::span<std::string> list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        settings.push_back(setting_text(std::string(name) + ' ' + std::to_string(i + 1), list[i]));
}

} // namespace kesh
