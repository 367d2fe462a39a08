/*
 * Prints a memory value in the chosen size and type, and reads a number back from typed text.
 */
#include "tools/memory_value.h"

#include <algorithm>
#include <cstdlib>

#include "base/text.h"

namespace kesh {

std::string value_text(u32 bits, DataSize size, DataType type) {
    const u32 byte_count = value_byte_count(size);
    const s64 value = value_extend(bits, byte_count, type == DataType::signed_int);
    if (type == DataType::signed_int || type == DataType::unsigned_int)
        return std::to_string(value);
    // Hex is extended without a sign above, so with DataSize::byte the bits 0xFFFFFF0A print as
    // 0A, two digits for each byte.
    return text_format("%0*X", static_cast<int>(2 * byte_count), static_cast<u32>(value));
}

std::optional<u32> value_scan(std::string_view text, int base) {
    std::string digits = text_lower(text);
    std::ranges::replace(digits, 'o', '0');
    char* end = nullptr;
    const auto value = static_cast<u32>(std::strtoull(digits.c_str(), &end, base));
    // Text without a leading number is a failure, unlike a typed 0.
    if (end == digits.c_str())
        return std::nullopt;
    return value;
}

} // namespace kesh
