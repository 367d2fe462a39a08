// An INI file in memory. Names are matched in any case, and whatever isn't changed, comments and
// unknown keys among it, is written back as it was read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesh {

class Ini {
public:
    Ini() = default;
    explicit Ini(std::string_view text);

    std::string text() const;
    std::vector<std::string> section_names() const;

    // Without the blanks, and then the one pair of quotes, around it.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;

    // The value's leading digits, after an optional sign; 0 when it has none.
    std::optional<int> get_int(std::string_view section, std::string_view key) const;

    // A new key goes to the end of its section, and a new section to the end of the file.
    void set(std::string_view section, std::string_view key, std::string_view value);
    void remove(std::string_view section, std::string_view key);

private:
    struct Section {
        std::string name;
        std::vector<std::string> lines; // the first is the heading, but for the nameless section
    };

    const Section* find_section(std::string_view name) const;

    std::vector<Section> sections_{1}; // the first is nameless and holds what precedes any heading
};

} // namespace kesh
