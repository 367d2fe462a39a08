// Fills the dispatch tables of both instances from rows such as
//
//     sized_row<Clr, data_alterable>("0100 0010 ss eeeeee");
//
// A row names a family, the addressing modes that it accepts and its sixteen bits:
//
//     0, 1     fixed
//     ss       the size: 00 byte, 01 word, 10 long
//     SS       the size as MOVE has it: 01 byte, 11 word, 10 long
//     eeeeee   the effective address: its mode, and its register or form
//     others   any value, which the family reads from the opcode
//
// A family is a struct whose `run` carries out one instruction and returns its cycles. It is a
// template over the size and the mode as far as the row has them, so each combination becomes a
// handler of its own that decodes nothing but register numbers. A later row overrides an earlier.
#pragma once

#include <string_view>

#include "cpu/m68k/operands.h"

namespace kesh::m68k {

struct Opcode {
    u32 bits;

    unsigned x() const { return bits >> 9 & 7; }
    unsigned y() const { return bits & 7; }
    unsigned quick() const { return ((x() - 1) & 7) + 1; } // 1 to 8
    s32 low_byte() const { return sign_extend<u8>(bits); }
};

using Modes = unsigned;

constexpr Modes only(std::same_as<Mode> auto... modes) {
    return ((1U << static_cast<unsigned>(modes)) | ...);
}

constexpr Modes all_modes = (1U << mode_count) - 1;
constexpr Modes data_modes = all_modes & ~only(Mode::an);
constexpr Modes alterable = all_modes & ~only(Mode::pcdisp, Mode::pcindex, Mode::imm);
constexpr Modes data_alterable = data_modes & alterable;
constexpr Modes memory_alterable = data_alterable & ~only(Mode::dn);
constexpr Modes control_modes =
    data_modes & ~only(Mode::dn, Mode::postinc, Mode::predec, Mode::imm);

// Inlining all of `run` keeps `cpu` in registers. With the sanitizers it would only slow the build.
template <typename Cpu, auto run>
#ifndef __SANITIZE_ADDRESS__
[[gnu::flatten]]
#endif
Cpu handler(Cpu cpu, u32 opcode) {
    const int cycles = run(cpu, Opcode{opcode});
    cpu.budget -= cycles;
    return cpu;
}

// One family in one size and mode. Without handlers it serves nothing.
struct Form {
    MainCpu::Handler main = nullptr;
    SubCpu::Handler sub = nullptr;
};

template <auto run_main, auto run_sub>
constexpr Form form{handler<MainCpu, run_main>, handler<SubCpu, run_sub>};

// The argument `T` is void for a family without sizes.
template <typename Family, typename T, Modes modes, Mode mode>
consteval Form form_in_mode() {
    if constexpr ((modes & only(mode)) == 0)
        return {};
    else if constexpr (std::is_void_v<T>)
        return form<&Family::template run<mode, MainCpu>, &Family::template run<mode, SubCpu>>;
    else
        return form<&Family::template run<T, mode, MainCpu>,
                    &Family::template run<T, mode, SubCpu>>;
}

using FormsByMode = std::array<Form, mode_count>;

template <typename Family, typename T, Modes modes, std::size_t... index>
consteval FormsByMode forms_in_modes(std::index_sequence<index...>) {
    return {form_in_mode<Family, T, modes, static_cast<Mode>(index)>()...};
}

template <typename Family, typename T, Modes modes>
constexpr FormsByMode
    forms_by_mode = forms_in_modes<Family, T, modes>(std::make_index_sequence<mode_count>());

// `size` is 1, 2 or 4 where the pattern has a size field.
void install(std::string_view pattern, Form handlers);
void install(std::string_view pattern, const FormsByMode& forms, std::size_t size = 0);

template <typename Family>
void row(std::string_view pattern) {
    install(pattern, form<&Family::template run<MainCpu>, &Family::template run<SubCpu>>);
}

// A pattern without an effective address takes a single mode.
template <typename Family, Modes modes>
void row(std::string_view pattern) {
    install(pattern, forms_by_mode<Family, void, modes>);
}

template <typename Family, Modes modes, Modes byte_modes = modes& data_modes>
void sized_row(std::string_view pattern) {
    install(pattern, forms_by_mode<Family, u8, byte_modes>, 1);
    install(pattern, forms_by_mode<Family, u16, modes>, 2);
    install(pattern, forms_by_mode<Family, u32, modes>, 4);
}

// The rows of each ops_*.cpp.
void add_system_rows();
void add_move_rows();
void add_transfer_rows();
void add_binary_rows();
void add_arithmetic_rows();
void add_bit_rows();
void add_shift_rows();
void add_flow_rows();

} // namespace kesh::m68k
