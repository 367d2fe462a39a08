/*
 * Turns the text of a patch code into the address and the word that it stands for.
 * cheat_normalise_code only completes the punctuation, while cheat_decode picks the format by the
 * dash, reads the symbols and folds the address. A symbol outside the format's alphabet makes the
 * whole code fail.
 */
#include "tools/patch/code.h"

#include <algorithm>

#include "base/text.h"
#include "cpu/m68k/m68k.h"

namespace kesh {
namespace {

constexpr std::string_view genie_alphabet = "ABCDEFGHJKLMNPRSTVWXYZ0123456789";
constexpr std::string_view hex_alphabet = "0123456789ABCDEF";
constexpr std::size_t genie_half = 4;
constexpr std::size_t address_digits = 6;
constexpr std::size_t value_digits = 4;

// The number that the symbols spell, with the alphabet's size as its base.
std::optional<u64> read_symbols(std::string_view symbols, std::string_view alphabet) {
    u64 number = 0;
    for (const char symbol : symbols) {
        const std::size_t digit = alphabet.find(symbol);
        if (digit == alphabet.npos)
            return std::nullopt;
        // The first symbol weighs most: hex "1F" gives 1 * 16 + 15 = 31. The callers pass at most
        // eight symbols of five bits or six of four, so 64 bits hold the number.
        number = number * alphabet.size() + digit;
    }
    return number;
}

// Eight letters of five bits make forty, which are these, from the top:
//   D7-D0  A15-A8  A23-A16  D12-D8  D15-D13  A7-A0
std::optional<Patch> cheat_decode_game_genie(std::string letters) {
    // The alphabet has neither O nor I, so a code typed with them would otherwise be refused.
    std::ranges::replace(letters, 'O', '0');
    std::ranges::replace(letters, 'I', '1');
    const std::optional<u64> bits = read_symbols(letters, genie_alphabet);
    if (!bits)
        return std::nullopt;
    const auto field = [&bits](int lowest, int width) {
        return static_cast<u32>(*bits >> lowest & ((1U << width) - 1));
    };
    return Patch{field(16, 8) << 16 | field(24, 8) << 8 | field(0, 8),
                 static_cast<u16>(field(8, 3) << 13 | field(11, 5) << 8 | field(32, 8))};
}

std::optional<Patch> cheat_decode_raw(std::string_view code) {
    const auto read = [](std::string_view digits, std::size_t most) {
        // Empty digits would otherwise read as 0. Fewer than the most are accepted: FF:1 is the
        // word 1 at address 0xFF.
        return digits.empty() || digits.size() > most ? std::nullopt
                                                      : read_symbols(digits, hex_alphabet);
    };
    const std::size_t colon = code.find(':');
    if (colon == code.npos)
        return std::nullopt;
    const std::optional<u64> address = read(code.substr(0, colon), address_digits);
    const std::optional<u64> value = read(code.substr(colon + 1), value_digits);
    if (!address || !value)
        return std::nullopt;
    return Patch{static_cast<u32>(*address), static_cast<u16>(*value)};
}

} // namespace

u32 cheat_fold_address(u32 address) {
    // The low 16 bits stay as they are: the mirror address 0xE01234 becomes 0xFF1234.
    return address >= m68k_work_ram_start ? address | 0xFF0000 : address;
}

std::optional<Patch> cheat_decode(std::string_view code) {
    std::string upper = text_upper(code);
    const bool is_genie = upper.size() == 2 * genie_half + 1 && upper[genie_half] == '-';
    std::optional<Patch> patch =
        is_genie ? cheat_decode_game_genie(upper.erase(genie_half, 1)) : cheat_decode_raw(upper);
    if (patch)
        patch->address = cheat_fold_address(patch->address);
    return patch;
}

std::optional<std::string> cheat_normalise_code(std::string_view text) {
    std::string code(text);
    switch (code.size()) {
    case 2 * genie_half: return code.insert(genie_half, "-");
    case address_digits + value_digits: return code.insert(address_digits, ":");
    // These lengths already have room for the separator. Whether it is really there is left to
    // cheat_decode.
    case 2 * genie_half + 1:
    case address_digits + value_digits + 1: return code;
    default: return std::nullopt;
    }
}

} // namespace kesh
