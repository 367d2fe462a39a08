/*
 * Formats, folds, trims, splits, parses and escapes text for the rest of the program, keeping no
 * state between calls. Trimming and splitting return views into the caller's text, which must
 * outlive them; formatting, case changes and escaping build new strings. Escaping walks the text
 * one UTF-8 sequence at a time and line splitting builds on the general split.
 */
#include "base/text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace kesh {

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The length of the UTF-8 sequence that `text` begins with, or 0 where it begins with none.
std::size_t sequence_length(std::string_view text) {
    // Plain char may be signed, and a negative lead byte would pass for ASCII below. The text must
    // not be empty.
    const auto byte = [&](std::size_t i) { return static_cast<u8>(text[i]); };
    const u8 lead = byte(0);
    if (lead < 0x80)
        return 1;
    // The least and the most that the second byte may be: no form too long, no surrogate, nothing
    // beyond U+10FFFF.
    std::size_t length = 0;
    u8 least = 0x80;
    u8 most = 0xBF;
    // Leads 80 to C1 and F5 to FF match no branch, so the length stays 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = lead == 0xE0 ? 0xA0 : least;
        most = lead == 0xED ? 0x9F : most;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = lead == 0xF0 ? 0x90 : least;
        most = lead == 0xF4 ? 0x8F : most;
    }
    // The size is tested before the second byte is read, so a sequence cut short by the end of the
    // text gives 0. E0 80 80 fails here, as 80 is below A0.
    if (length == 0 || text.size() < length || byte(1) < least || byte(1) > most)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

void append_escaped(std::string& text, char c) {
    switch (c) {
    case '\n': text += "\\n"; break;
    case '\r': text += "\\r"; break;
    case '\t': text += "\\t"; break;
    // Without the cast, a negative char would widen to int and print eight digits, FFFFFF9B
    // instead of 9B.
    default: text += text_format("\\x%02X", static_cast<u8>(c));
    }
}

} // namespace

std::string text_printable(std::string_view text, std::string_view kept) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = sequence_length(text);
        const u8 first = static_cast<u8>(text[0]);
        // The controls of the second range are U+0080 to U+009F, C2 80 to C2 9F.
        const bool control = first < 0x20 || first == 0x7F ||
                             (length == 2 && first == 0xC2 && static_cast<u8>(text[1]) < 0xA0);
        if (length == 0 || (control && kept.find(text[0]) == std::string_view::npos)) {
            // An invalid byte is escaped and skipped alone, and the next one is tried as a new
            // lead: E2 41 becomes \xE2 followed by A.
            for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i)
                append_escaped(shown, text[i]);
        } else {
            shown.append(text.substr(0, length));
        }
        text.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return shown;
}

std::string text_format(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::string text = text_format_list(format, arguments);
    va_end(arguments);
    return text;
}

std::string text_format_list(const char* format, std::va_list arguments) {
    // The measuring pass uses up its list, so it gets a copy and the caller's stays fresh for the
    // second pass.
    std::va_list measuring;
    va_copy(measuring, arguments);
    const int length = vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);

    // A failed measurement is negative and gives an empty string. The + 1 below lets the
    // terminator land on the one that the string already keeps.
    std::string text(std::max(length, 0), '\0');
    vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

std::string text_lower(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), lower);
    return result;
}

std::string text_upper(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), upper);
    return result;
}

bool text_equal_nocase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, lower, lower);
}

std::string_view text_trim(std::string_view text) {
    constexpr std::string_view white = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(white);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(white) - first + 1);
}

std::vector<std::string_view> text_split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t end = text.find(separator);
        // Without a separator this takes all that is left, so even an empty text yields one piece.
        // `text_lines` relies on that when it calls `back()`.
        pieces.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return pieces;
        text.remove_prefix(end + 1);
    }
}

std::vector<std::string_view> text_lines(std::string_view text) {
    std::vector<std::string_view> lines = text_split(text, '\n');
    // Drops only the piece after a final LF: "a\n\n" still gives "a" and an empty line.
    if (lines.back().empty())
        lines.pop_back();
    for (std::string_view& line : lines) {
        if (line.ends_with('\r'))
            line.remove_suffix(1);
    }
    return lines;
}

std::optional<s64> text_to_integer(std::string_view text, int base) {
    s64 value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    // Trailing characters, as in "12x", stop the parse early and are refused, as are an empty text
    // and a number beyond 64 bits.
    if (error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

} // namespace kesh
