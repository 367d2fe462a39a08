/*
 * Turns the bit patterns of the rows into entries of both dispatch tables. A pattern is parsed
 * into fixed and free bits, combined with an addressing mode if it has one, and its handlers are
 * written to each opcode of that set. Either public builder fills both tables, and later calls do
 * nothing.
 */
#include "cpu/m68k/encoding.h"

namespace kesh {
namespace m68k {
namespace {

// A set of opcodes: `fixed` with any combination of the bits of `free`.
struct Opcodes {
    u32 fixed = 0;
    u32 free = 0;
};

// The bits that a pattern marks with one of `letters`.
u32 field(std::string_view pattern, std::string_view letters) {
    // Spaces take no bit. For "0100 0010 ss eeeeee" and "s" the mask is 0xC0.
    u32 mask = 0;
    for (const char letter : pattern) {
        if (letter != ' ')
            mask = mask << 1 | (letters.find(letter) != std::string_view::npos ? 1 : 0);
    }
    return mask;
}

Opcodes parse(std::string_view pattern, std::size_t size) {
    constexpr std::array<u32, 5> size_codes{0, 0, 1, 0, 2};
    constexpr std::array<u32, 5> move_size_codes{0, 1, 3, 0, 2};
    const auto place = [&](std::string_view letter, u32 code) {
        const u32 mask = field(pattern, letter);
        // Multiplying by the lowest bit of the mask shifts the code into place: a long's 2 times
        // 0x40 is 0x80. An absent letter adds 0.
        return code * (mask & -mask);
    };
    return {field(pattern, "1") | place("s", size_codes[size]) | place("S", move_size_codes[size]),
            0xFFFF & ~field(pattern, "01sSe")};
}

Opcodes with_mode(Opcodes opcodes, u32 mode) {
    constexpr u32 first_form = static_cast<u32>(Mode::absw);
    // Modes below `absw` leave the register bits free; the others share mode field 7 and are told
    // apart by those bits.
    if (mode < first_form)
        return {opcodes.fixed | mode << 3, opcodes.free | 7};
    return {opcodes.fixed | 7 << 3 | (mode - first_form), opcodes.free};
}

void fill(Opcodes opcodes, Form handlers) {
    u32 bits = 0;
    do {
        MainCpu::dispatch_table[opcodes.fixed | bits] = handlers.main;
        SubCpu::dispatch_table[opcodes.fixed | bits] = handlers.sub;
        // With free bits 101 it goes 0, 1, 4, 5 and back to 0. Without free bits, the one opcode
        // is still written.
        bits = (bits - opcodes.free) & opcodes.free; // counts through the free bits
    } while (bits != 0);
}

void build_tables() {
    if (MainCpu::dispatch_table[0] != nullptr)
        return;
    add_system_rows(); // first, since it starts by making every opcode illegal
    add_move_rows();
    add_transfer_rows();
    add_binary_rows();
    add_arithmetic_rows();
    add_bit_rows();
    add_shift_rows();
    add_flow_rows();
}

} // namespace

void install(std::string_view pattern, Form handlers) {
    fill(parse(pattern, 0), handlers);
}

void install(std::string_view pattern, const FormsByMode& forms, std::size_t size) {
    const Opcodes opcodes = parse(pattern, size);
    const bool has_address = field(pattern, "e") != 0;
    for (u32 mode = 0; mode < mode_count; ++mode) {
        // A mode without handlers leaves the entries of earlier rows untouched.
        if (forms[mode].main != nullptr)
            fill(has_address ? with_mode(opcodes, mode) : opcodes, forms[mode]);
    }
}

} // namespace m68k

void m68k_main_build_table() {
    m68k::build_tables();
}

void m68k_sub_build_table() {
    m68k::build_tables();
}

} // namespace kesh
