// Small text routines. Case means ASCII case, whatever the locale.
#pragma once

#include <cstdarg>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

namespace kesh {

[[gnu::format(printf, 1, 2)]] std::string text_format(const char* format, ...);
[[gnu::format(printf, 1, 0)]] std::string text_format_list(const char* format,
                                                           std::va_list arguments);

std::string text_lower(std::string_view text);
std::string text_upper(std::string_view text);
bool text_equal_nocase(std::string_view a, std::string_view b);

// Without the white space at either end.
std::string_view text_trim(std::string_view text);

// The pieces between separators, empty ones included.
std::vector<std::string_view> text_split(std::string_view text, char separator);

// The lines of a file, without their LF or CR LF.
std::vector<std::string_view> text_lines(std::string_view text);

// Text taken from outside, such as the bytes of a file, as a message may quote it: each control
// character but those in `kept` as \n, \r, \t or \xNN, and so is each byte that is not part of
// UTF-8, so that nothing of it can act on a terminal or be lost in a box.
std::string text_printable(std::string_view text, std::string_view kept = {});

// The number that is the whole of the text, with an optional minus sign and no prefix.
std::optional<s64> text_to_integer(std::string_view text, int base = 10);

inline ByteView text_as_bytes(std::string_view text) {
    return {reinterpret_cast<const u8*>(text.data()), text.size()};
}

inline std::string_view bytes_as_text(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace kesh
