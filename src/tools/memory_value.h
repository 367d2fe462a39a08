// How the RAM tools read, show and accept numbers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/types.h"

namespace kesh {

// Watch files store these characters, and may bring others: those mean one byte, in hexadecimal.
enum class DataSize : char { byte = 'b', word = 'w', dword = 'd', separator = 'S' };
enum class DataType : char { signed_int = 's', unsigned_int = 'u', hex = 'h', separator = 'S' };

constexpr u32 value_byte_count(DataSize size) {
    return size == DataSize::dword ? 4 : size == DataSize::word ? 2 : 1;
}

// The number that the low `byte_count` bytes stand for.
constexpr s64 value_extend(u32 bits, u32 byte_count, bool is_signed) {
    const u32 spare = 32 - 8 * byte_count;
    bits <<= spare;
    return is_signed ? s64{static_cast<s32>(bits) >> spare} : s64{bits >> spare};
}

std::string value_text(u32 bits, DataSize size, DataType type);

// The number that the text begins with, cut to 32 bits. The letter O counts as a zero.
std::optional<u32> value_scan(std::string_view text, int base);

} // namespace kesh
