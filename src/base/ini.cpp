/*
 * Keeps the text as lines grouped by section and finds keys by scanning those lines at each call,
 * so there is no second copy of the values to keep in step. get, set and remove share the matcher
 * that assigns() makes. Where names repeat, find_section gives the first section, and get and set
 * use the first matching line in it.
 */
#include "base/ini.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "base/text.h"

namespace kesh {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool is_quoted(std::string_view value) {
    return value.size() >= 2 && value.front() == value.back() &&
           (value.front() == '"' || value.front() == '\'');
}

// The matcher keeps a view of the key, whose text must outlive it. A line such as "; a=1" has the
// key "; a" and so does not match "a".
auto assigns(std::string_view key) {
    return [key = text_trim(key)](std::string_view line) {
        const std::size_t equals = line.find('=');
        return equals != std::string_view::npos &&
               text_equal_nocase(text_trim(line.substr(0, equals)), key);
    };
}

// A value must read back as it was set, and a line break in it must not start a key of its own.
std::string assignment(std::string_view key, std::string_view value) {
    // get strips one pair of quotes, so a value with quotes or outer blanks of its own is given
    // another pair to lose.
    const std::string_view quote = is_quoted(value) || text_trim(value) != value ? "\"" : "";
    std::string line = std::string(key).append("=").append(quote).append(value).append(quote);
    std::ranges::replace(line, '\n', ' ');
    return line;
}

} // namespace

Ini::Ini(std::string_view text) {
    if (text.starts_with(byte_order_mark))
        text.remove_prefix(byte_order_mark.size());
    for (const std::string_view line : text_lines(text)) {
        const std::string_view trimmed = text_trim(line);
        // In "[Sound]" the closing bracket is at 6, so 5 characters are taken from 1 on. Without a
        // closing bracket the count is huge and the rest of the line is the name.
        if (trimmed.starts_with('['))
            sections_.push_back(
                {std::string(text_trim(trimmed.substr(1, trimmed.find(']') - 1))), {}});
        sections_.back().lines.emplace_back(line);
    }
}

std::string Ini::text() const {
    std::string result;
    for (const Section& section : sections_) {
        for (const std::string& line : section.lines)
            result.append(line).append("\n");
    }
    return result;
}

std::vector<std::string> Ini::section_names() const {
    std::vector<std::string> names;
    for (const Section& section : std::span(sections_).subspan(1))
        names.push_back(section.name);
    return names;
}

std::optional<std::string> Ini::get(std::string_view section, std::string_view key) const {
    const Section* const found = find_section(section);
    if (!found)
        return std::nullopt;
    const auto line = std::ranges::find_if(found->lines, assigns(key));
    if (line == found->lines.end())
        return std::nullopt;
    const std::string_view value = text_trim(std::string_view(*line).substr(line->find('=') + 1));
    return std::string(is_quoted(value) ? value.substr(1, value.size() - 2) : value);
}

std::optional<int> Ini::get_int(std::string_view section, std::string_view key) const {
    const std::optional<std::string> value = get(section, key);
    if (!value)
        return std::nullopt;
    using Limits = std::numeric_limits<int>;
    // 9999999999 comes out as 2147483647.
    return std::clamp<long>(std::strtol(value->c_str(), nullptr, 10), Limits::min(), Limits::max());
}

void Ini::set(std::string_view section, std::string_view key, std::string_view value) {
    if (!find_section(section))
        sections_.push_back({std::string(section), {"[" + std::string(section) + "]"}});
    // Searched for again because push_back may have moved the sections. The const pointer is
    // turned into an index to reach the lines for writing.
    std::vector<std::string>& lines = sections_[find_section(section) - sections_.data()].lines;

    auto line = std::ranges::find_if(lines, assigns(key));
    if (line == lines.end()) {
        // The new key goes above the blank lines that close the section, so they still part it
        // from the next heading.
        while (line != lines.begin() && text_trim(line[-1]).empty())
            --line;
        line = lines.emplace(line);
    }
    *line = assignment(key, value);
}

// Every matching line goes, or get would find a later duplicate.
void Ini::remove(std::string_view section, std::string_view key) {
    if (const Section* const found = find_section(section))
        std::erase_if(sections_[found - sections_.data()].lines, assigns(key));
}

const Ini::Section* Ini::find_section(std::string_view name) const {
    const auto found = std::ranges::find_if(
        sections_, [&](const Section& section) { return text_equal_nocase(section.name, name); });
    return found == sections_.end() ? nullptr : &*found;
}

} // namespace kesh
