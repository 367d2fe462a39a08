/*
 * Writes the watch list as text and reads it back. Reading is strict about the second line, whose
 * count it needs, and lenient about the entries: a malformed one is left out and counted. Notes
 * pass through note_text in both directions, so that none can break up its line when it is
 * written.
 */
#include "tools/ram_watch/format.h"

#include <algorithm>
#include <cstdio>

#include "base/text.h"

namespace kesh {
namespace {

constexpr char segacd_mark = '1';
constexpr char sega32x_mark = '2';

// Of a line quoted in an error, which may be a whole file of something else.
constexpr std::size_t quoted_length = 40;

// A pasted note can hold what would end its field or its line, and a note read from a file a NUL,
// which the text routines take for its end: each becomes a blank.
bool separates(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == '\0';
}

std::string note_text(std::string note) {
    std::ranges::replace_if(note, separates, ' ');
    return note;
}

std::optional<RamWatchEntry> parse_entry(const std::string& line) {
    u32 address = 0;
    char size = 0;
    char type = 0;
    // Skipped fields don't count towards the 3. If the size field is empty, its closing tab is
    // read as the size, and the comparison with a blank refuses it.
    if (std::sscanf(line.c_str(), "%*5X%*c%8X%*c%c%*c%c", &address, &size, &type) != 3 ||
        size <= ' ' || type <= ' ')
        return std::nullopt;
    // The writer leaves no tab within a note, so the last tab is the one before it. A line can
    // pass the scan without tabs, as any single character separates there, and then has no note.
    const std::size_t last_tab = line.rfind('\t');
    return RamWatchEntry{address, DataSize{size}, DataType{type},
                         last_tab == line.npos ? "" : note_text(line.substr(last_tab + 1))};
}

} // namespace

std::string ramwatch_format(SystemMode mode, std::span<const RamWatchEntry> entries) {
    const char mark = mode == SystemMode::segacd    ? segacd_mark
                      : mode == SystemMode::sega32x ? sega32x_mark
                                                    : '0';
    std::string text = text_format("%c\n%zu\n", mark, entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const RamWatchEntry& entry = entries[index];
        // A full list ends at index 003FF, well within the five digits that parse_entry skips.
        text += text_format("%05zX\t%08X\t%c\t%c\t0\t%s\n", index, entry.address,
                            static_cast<char>(entry.size), static_cast<char>(entry.type),
                            note_text(entry.note).c_str());
    }
    return text;
}

Result<WatchFile> ramwatch_parse(std::string_view text) {
    const std::vector<std::string_view> lines = text_lines(text);
    if (lines.size() < 2)
        return Error{"It ends before its second line, which counts its watches."};
    const std::optional<s64> announced = text_to_integer(text_trim(lines[1]));
    if (!announced || *announced < 0) {
        return Error{text_format("Its second line, \"%s\", is no count of watches.",
                                 text_printable(lines[1].substr(0, quoted_length)).c_str())};
    }

    WatchFile file;
    // Any other first line leaves the mode at Genesis.
    if (lines[0].starts_with(segacd_mark))
        file.mode = SystemMode::segacd;
    else if (lines[0].starts_with(sega32x_mark))
        file.mode = SystemMode::sega32x;

    s64 left = *announced;
    for (const std::string_view line : std::span(lines).subspan(2)) {
        if (line.empty())
            continue;
        // Blank lines use up no place, but malformed ones do. If 3 are announced and two lines
        // follow, one of them malformed, one entry is kept and 2 are unreadable.
        if (left-- == 0)
            break;
        if (std::optional<RamWatchEntry> entry = parse_entry(std::string(line)))
            file.entries.push_back(std::move(*entry));
    }
    file.unreadable = *announced - file.entries.size();
    return file;
}

} // namespace kesh
