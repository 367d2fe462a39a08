#include "segacd/disc/cue_sheet.h"

#include <algorithm>

#include "base/path.h"
#include "base/text.h"

namespace kesh {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view skip_blanks(std::string_view text) {
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    return text;
}

// The next word, and what follows it.
std::string_view take_word(std::string_view& text) {
    text = skip_blanks(text);
    std::size_t end = 0;
    while (end < text.size() && !blank(text[end]))
        ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

// A name is quoted when it holds blanks.
std::optional<std::string_view> take_name(std::string_view& text) {
    text = skip_blanks(text);
    if (text.empty() || text.front() != '"')
        return take_word(text);
    const std::size_t close = text.find('"', 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = text.substr(1, close - 1);
    text.remove_prefix(close + 1);
    return name;
}

std::optional<CueFileType> file_type(std::string_view word) {
    if (text_equal_nocase(word, "BINARY") || text_equal_nocase(word, "ISO"))
        return CueFileType::binary;
    if (text_equal_nocase(word, "MP3"))
        return CueFileType::mp3;
    if (text_equal_nocase(word, "WAVE") || text_equal_nocase(word, "WAV"))
        return CueFileType::wave;
    return std::nullopt;
}

// What a file's extension tells of its type.
std::optional<CueFileType> extension_type(std::string_view name) {
    const std::string extension = path_extension(name);
    if (extension == "bin" || extension == "iso")
        return CueFileType::binary;
    if (extension == "mp3")
        return CueFileType::mp3;
    if (extension == "wav")
        return CueFileType::wave;
    return std::nullopt;
}

// Lines end with LF, CR LF or a CR alone, as editors on every system save them.
std::vector<std::string_view> sheet_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + (text.substr(end).starts_with("\r\n") ? 2 : 1));
    }
    return lines;
}

// A text in UTF-16 or UTF-32 rather than in 8 bits a character, as UTF-8 is.
enum class WideText { no, utf16, utf32 };

// The text's ASCII characters in that form and byte order, and a byte of 0x80 for each other one.
std::string ascii_of(std::string_view text, std::size_t width, bool big_endian) {
    std::string ascii;
    for (std::size_t at = 0; at + width <= text.size(); at += width) {
        u32 unit = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const auto byte = static_cast<u8>(text[at + (big_endian ? i : width - 1 - i)]);
            unit = unit << 8 | byte;
        }
        ascii += unit < 0x80 ? static_cast<char>(unit) : '\x80';
    }
    return ascii;
}

// Text of 8 bits a character holds no zero byte, and the wider forms give one to each ASCII
// character, in which every sheet writes its words: whatever else a text holds, and however little
// ASCII it starts with, the form in which its words read tells what it is.
WideText wide_text(std::string_view text) {
    using namespace std::string_view_literals;
    if (text.starts_with("\xFF\xFE\0\0"sv) || text.starts_with("\0\0\xFE\xFF"sv))
        return WideText::utf32;
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
        return WideText::utf16;
    if (text.find('\0') == std::string_view::npos)
        return WideText::no;
    for (const std::size_t width : {4u, 2u}) {
        for (const bool big_endian : {false, true}) {
            const std::string words = text_upper(ascii_of(text, width, big_endian));
            if (words.find("FILE") != std::string::npos || words.find("TRACK") != std::string::npos)
                return width == 4 ? WideText::utf32 : WideText::utf16;
        }
    }
    return WideText::no;
}

// MODE1/2048, MODE2/2336 and the like give it after the slash; AUDIO and the rest are raw.
u32 sector_size(std::string_view mode) {
    const std::size_t slash = mode.find('/');
    if (slash == std::string_view::npos)
        return cd_raw_sector_size;
    const std::optional<s64> size = text_to_integer(mode.substr(slash + 1));
    return size && *size >= cd_data_sector_size && *size <= cd_raw_sector_size
               ? static_cast<u32>(*size)
               : cd_raw_sector_size;
}

// mm:ss:ff, in sectors.
std::optional<s32> parse_time(std::string_view text) {
    const std::vector<std::string_view> parts = text_split(text, ':');
    if (parts.size() != 3)
        return std::nullopt;
    const std::optional<s64> minute = text_to_integer(parts[0]);
    const std::optional<s64> second = text_to_integer(parts[1]);
    const std::optional<s64> frame = text_to_integer(parts[2]);
    if (!minute || !second || !frame || *minute < 0 || *minute > 99 || *second < 0 ||
        *second > 59 || *frame < 0 || *frame >= cd_frames_per_second)
        return std::nullopt;
    return static_cast<s32>(*minute * cd_frames_per_minute + *second * cd_frames_per_second +
                            *frame);
}

Path beside(const Path& sheet, std::string_view name) {
    std::string joined(name);
    if (!joined.empty() && joined.front() != '/')
        joined = std::string(path_directory(sheet.native())) + joined;
    return path_resolve(joined);
}

class Parser {
public:
    Parser(const Path& sheet) : sheet_(sheet) {}

    Result<CueSheet> parse(std::string_view text) {
        if (const WideText wide = wide_text(text); wide != WideText::no)
            return Error{text_format(
                "The cue sheet \"%s\" is not text that Kesh reads: it is saved "
                "as %s. Please save it as UTF-8.",
                printable_sheet().c_str(), wide == WideText::utf16 ? "UTF-16" : "UTF-32")};
        // As some editors save a text in UTF-8.
        if (text.starts_with("\xEF\xBB\xBF"))
            text.remove_prefix(3);
        for (const std::string_view raw : sheet_lines(text)) {
            ++line_;
            if (const Status status = parse_line(skip_blanks(raw)); !status)
                return status.error();
        }
        if (cue_.tracks.empty())
            return Error{
                text_format("The cue sheet \"%s\" names no tracks.", printable_sheet().c_str())};
        if (missing_index())
            return fault(line_,
                         text_format("track %02u has no INDEX 01.", cue_.tracks.back().number));
        return std::move(cue_);
    }

private:
    Error fault(int line, const std::string& what) const {
        return {text_format("The cue sheet \"%s\" is damaged at line %d: %s",
                            printable_sheet().c_str(), line, what.c_str())};
    }

    std::string printable_sheet() const { return text_printable(sheet_.native()); }

    bool missing_index() const { return !cue_.tracks.empty() && !has_index_; }

    Status parse_line(std::string_view line) {
        if (line.starts_with('#') || line.starts_with("//"))
            return {};
        std::string_view rest = line;
        const std::string_view keyword = take_word(rest);
        if (text_equal_nocase(keyword, "FILE"))
            return parse_file(rest);
        if (text_equal_nocase(keyword, "TRACK"))
            return parse_track(rest);
        if (text_equal_nocase(keyword, "INDEX"))
            return parse_index(rest);
        return {}; // REM, PREGAP, FLAGS, TITLE and the like
    }

    Status parse_file(std::string_view rest) {
        const std::optional<std::string_view> name = take_name(rest);
        if (!name)
            return fault(line_, "the file name has no closing quote.");
        if (name->empty())
            return {};
        // A type that isn't known, or none, leaves the one before, which places the tracks as
        // they always were placed. Read as that type, a file of another would play as noise.
        const std::optional<CueFileType> type = file_type(take_word(rest));
        if (type)
            type_ = *type;
        const bool typed = type || extension_type(*name) == type_;
        cue_.files.push_back({std::string(*name), beside(sheet_, *name), type_, typed});
        return {};
    }

    Status parse_track(std::string_view rest) {
        const std::string_view number_text = take_word(rest);
        const std::optional<s64> number = text_to_integer(number_text);
        if (!number || *number < 1 || *number > static_cast<s64>(cd_last_track))
            return fault(line_, text_format("\"%s\" is no track number from 1 to %u.",
                                            text_printable(number_text).c_str(), cd_last_track));
        const u32 expected = static_cast<u32>(cue_.tracks.size()) + 1;
        if (*number != expected)
            return fault(line_, text_format("track %02lld stands where track %02u should.",
                                            static_cast<long long>(*number), expected));
        if (cue_.files.empty())
            return fault(line_, "a track comes before any FILE.");
        if (missing_index())
            return fault(line_, text_format("track %02u has no INDEX 01.", expected - 1));
        const std::string_view mode = take_word(rest);
        cue_.tracks.push_back({static_cast<u32>(*number), text_equal_nocase(mode, "AUDIO"),
                               sector_size(mode), cue_.files.size() - 1, 0});
        has_index_ = false;
        return {};
    }

    Status parse_index(std::string_view rest) {
        const std::optional<s64> number = text_to_integer(take_word(rest));
        if (number != 1 || cue_.tracks.empty())
            return {};
        const std::string_view time_text = take_word(rest);
        const std::optional<s32> time = parse_time(time_text);
        if (!time)
            return fault(line_, text_format("\"%s\" is no time of the form mm:ss:ff.",
                                            text_printable(time_text).c_str()));
        // A track whose pregap ends the file before it starts where its INDEX 01 lies.
        CueTrack& track = cue_.tracks.back();
        track.file = cue_.files.size() - 1;
        track.index1 = *time;
        has_index_ = true;
        return {};
    }

    const Path& sheet_;
    CueSheet cue_;
    CueFileType type_ = CueFileType::binary;
    bool has_index_ = false;
    int line_ = 0;
};

} // namespace

Result<CueSheet> cue_parse(std::string_view text, const Path& sheet) {
    return Parser(sheet).parse(text);
}

Result<CueSheet> cue_read(const Path& sheet) {
    const Result<std::string> text = file_read_text(sheet);
    if (!text)
        return text.error();
    return cue_parse(*text, sheet);
}

Result<Path> cdimage_find_data_file(const Path& sheet) {
    const Result<CueSheet> cue = cue_read(sheet);
    if (!cue)
        return cue.error();
    Path iso = sheet;
    iso.replace_extension(".iso");
    iso = path_resolve(iso.native());
    for (const CueFile& file : cue->files) {
        if (file.type != CueFileType::binary)
            continue;
        if (path_extension(file.name) == "cue" || !file_exists(file.path))
            return file_exists(iso) ? iso : file.path;
        return file.path;
    }
    return Error{text_format("The cue sheet \"%s\" names no BINARY file for the data track.",
                             text_printable(sheet.native()).c_str())};
}

} // namespace kesh
