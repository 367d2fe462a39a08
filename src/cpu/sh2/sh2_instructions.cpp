// The instruction set as one table, from which the decoder, the interpreter and the
// disassembler's texts all come.
#include <functional>
#include <utility>

#include "cpu/sh2/sh2_operations.h"

namespace kesh {

namespace {

using namespace sh2_operations;
using S = Sh2Step&;

// One row of the table, with three readers: row_of_opcode spreads the encoding over the opcodes,
// execute_row charges the cycles and calls the operation, and sh2_syntax hands out the text. A row
// is known by its position, which is what the decoder stores.
struct Instruction {
    // Sixteen characters, the highest bit first. 0 and 1 must match; whatever else stands there,
    // the x of the first row included, accepts both values. The decoder doesn't tell one letter
    // from another.
    std::string_view encoding; // letters are operand bits
    // Names in braces are replaced by the disassembler's operand_text, so a new name needs a case
    // there, or it is printed as a branch target. An empty text marks the undefined opcode.
    std::string_view syntax;
    // The fixed part of the cost. An operation may charge more by itself, as TRAPA does, whose row
    // says 0.
    int cycles; // recorded movies rely on these; the chip's pipeline is quicker
    // A plain function pointer, which takes a lambda without captures as well as a named
    // operation. All that it works on is reached through the step.
    void (*execute)(S);
    // False for the rows that move the program counter themselves. In a slot the branch before
    // them has yet to set it, and the two would collide.
    bool allowed_in_slot = true;
};

constexpr bool no_slot = false;

// Where rows overlap, the later one holds.
// clang-format off
constexpr auto instructions = std::to_array<Instruction>({
    // An undefined opcode raises no exception: it stops the CPU where it stands.
    {"xxxxxxxxxxxxxxxx", "", 0, [](S s) { s.next -= 2; s.halt(sh2_stopped); }, no_slot},

    // Moves. Literals come from the program's own memory, past the bus and its wait cycles.
    {"1110nnnniiiiiiii", "mov #{imm}, r{n}",             1, [](S s) { s.rn() = s.signed8(); }},
    {"0110nnnnmmmm0011", "mov r{m}, r{n}",               1, [](S s) { s.rn() = s.rm(); }},
    {"1001nnnndddddddd", "mov.w ({literal}, pc), r{n}",  2,
     [](S s) { s.rn() = s.program.read<s16>(s.pc() + 2 * s.low8()); }},
    {"1101nnnndddddddd", "mov.l ({literal}, pc), r{n}",  2,
     [](S s) { s.rn() = s.program.read<u32>(s.long_literal_address()); }},
    {"11000111dddddddd", "mova ({literal}, pc), r0",     1,
     [](S s) { s.r0() = s.long_literal_address(); }},
    {"0010nnnnmmmm0000", "mov.b r{m}, (r{n})",           2,
     [](S s) { s.store<u8>(s.rn(), s.rm()); }},
    {"0010nnnnmmmm0001", "mov.w r{m}, (r{n})",           2,
     [](S s) { s.store<u16>(s.rn(), s.rm()); }},
    {"0010nnnnmmmm0010", "mov.l r{m}, (r{n})",           2,
     [](S s) { s.store<u32>(s.rn(), s.rm()); }},
    {"0110nnnnmmmm0000", "mov.b (r{m}), r{n}",           2,
     [](S s) { s.rn() = s.load<u8>(s.rm()); }},
    {"0110nnnnmmmm0001", "mov.w (r{m}), r{n}",           2,
     [](S s) { s.rn() = s.load<u16>(s.rm()); }},
    {"0110nnnnmmmm0010", "mov.l (r{m}), r{n}",           2,
     [](S s) { s.rn() = s.load<u32>(s.rm()); }},
    {"0010nnnnmmmm0100", "mov.b r{m}, -(r{n})",          2,
     [](S s) { s.push<u8>(s.rn(), s.rm()); }},
    {"0010nnnnmmmm0101", "mov.w r{m}, -(r{n})",          2,
     [](S s) { s.push<u16>(s.rn(), s.rm()); }},
    {"0010nnnnmmmm0110", "mov.l r{m}, -(r{n})",          2,
     [](S s) { s.push<u32>(s.rn(), s.rm()); }},
    {"0110nnnnmmmm0100", "mov.b (r{m})+, r{n}",          2,
     [](S s) { s.rn() = s.pop<u8>(s.rm()); }},
    {"0110nnnnmmmm0101", "mov.w (r{m})+, r{n}",          2,
     [](S s) { s.rn() = s.pop<u16>(s.rm()); }},
    {"0110nnnnmmmm0110", "mov.l (r{m})+, r{n}",          2,
     [](S s) { s.rn() = s.pop<u32>(s.rm()); }},
    {"0000nnnnmmmm0100", "mov.b r{m}, (r0, r{n})",       2,
     [](S s) { s.store<u8>(s.rn() + s.r0(), s.rm()); }},
    {"0000nnnnmmmm0101", "mov.w r{m}, (r0, r{n})",       2,
     [](S s) { s.store<u16>(s.rn() + s.r0(), s.rm()); }},
    {"0000nnnnmmmm0110", "mov.l r{m}, (r0, r{n})",       2,
     [](S s) { s.store<u32>(s.rn() + s.r0(), s.rm()); }},
    {"0000nnnnmmmm1100", "mov.b (r0, r{m}), r{n}",       2,
     [](S s) { s.rn() = s.load<u8>(s.rm() + s.r0()); }},
    {"0000nnnnmmmm1101", "mov.w (r0, r{m}), r{n}",       2,
     [](S s) { s.rn() = s.load<u16>(s.rm() + s.r0()); }},
    {"0000nnnnmmmm1110", "mov.l (r0, r{m}), r{n}",       2,
     [](S s) { s.rn() = s.load<u32>(s.rm() + s.r0()); }},
    {"10000000mmmmdddd", "mov.b r0, ({disp4}, r{m})",    2,
     [](S s) { s.store<u8>(s.rm() + s.low4(), s.r0()); }},
    {"10000001mmmmdddd", "mov.w r0, ({disp4}, r{m})",    2,
     [](S s) { s.store<u16>(s.rm() + 2 * s.low4(), s.r0()); }},
    {"0001nnnnmmmmdddd", "mov.l r{m}, ({disp4}, r{n})",  2,
     [](S s) { s.store<u32>(s.rn() + 4 * s.low4(), s.rm()); }},
    {"10000100mmmmdddd", "mov.b ({disp4}, r{m}), r0",    2,
     [](S s) { s.r0() = s.load<u8>(s.rm() + s.low4()); }},
    {"10000101mmmmdddd", "mov.w ({disp4}, r{m}), r0",    2,
     [](S s) { s.r0() = s.load<u16>(s.rm() + 2 * s.low4()); }},
    {"0101nnnnmmmmdddd", "mov.l ({disp4}, r{m}), r{n}",  2,
     [](S s) { s.rn() = s.load<u32>(s.rm() + 4 * s.low4()); }},
    {"11000000dddddddd", "mov.b r0, ({disp8}, gbr)",     2,
     [](S s) { s.store<u8>(s.cpu.gbr + s.low8(), s.r0()); }},
    {"11000001dddddddd", "mov.w r0, ({disp8}, gbr)",     2,
     [](S s) { s.store<u16>(s.cpu.gbr + 2 * s.low8(), s.r0()); }},
    {"11000010dddddddd", "mov.l r0, ({disp8}, gbr)",     2,
     [](S s) { s.store<u32>(s.cpu.gbr + 4 * s.low8(), s.r0()); }},
    {"11000100dddddddd", "mov.b ({disp8}, gbr), r0",     2,
     [](S s) { s.r0() = s.load<u8>(s.cpu.gbr + s.low8()); }},
    {"11000101dddddddd", "mov.w ({disp8}, gbr), r0",     2,
     [](S s) { s.r0() = s.load<u16>(s.cpu.gbr + 2 * s.low8()); }},
    {"11000110dddddddd", "mov.l ({disp8}, gbr), r0",     2,
     [](S s) { s.r0() = s.load<u32>(s.cpu.gbr + 4 * s.low8()); }},
    {"0000nnnn00101001", "movt r{n}",                    1, [](S s) { s.rn() = s.cpu.t; }},
    {"0110nnnnmmmm1000", "swap.b r{m}, r{n}",            1,
     [](S s) { s.rn() = (s.rm() & 0xFFFF0000) | swap_bytes<u16>(s.rm()); }},
    {"0110nnnnmmmm1001", "swap.w r{m}, r{n}",            1,
     [](S s) { s.rn() = std::rotl(s.rm(), 16); }},
    {"0010nnnnmmmm1101", "xtrct r{m}, r{n}",             1,
     [](S s) { s.rn() = s.rm() << 16 | s.rn() >> 16; }},

    // Arithmetic
    {"0011nnnnmmmm1100", "add r{m}, r{n}",               1, [](S s) { s.rn() += s.rm(); }},
    {"0111nnnniiiiiiii", "add #{imm}, r{n}",             1, [](S s) { s.rn() += s.signed8(); }},
    {"0011nnnnmmmm1110", "addc r{m}, r{n}",              1, add_with_carry},
    {"0011nnnnmmmm1111", "addv r{m}, r{n}",              1,
     [](S s) { set_with_overflow(s, s64{s.signed_rn()} + s.signed_rm()); }},
    {"0011nnnnmmmm1000", "sub r{m}, r{n}",               1, [](S s) { s.rn() -= s.rm(); }},
    {"0011nnnnmmmm1010", "subc r{m}, r{n}",              1,
     [](S s) { subtract_with_borrow(s, s.rn()); }},
    {"0011nnnnmmmm1011", "subv r{m}, r{n}",              1,
     [](S s) { set_with_overflow(s, s64{s.signed_rn()} - s.signed_rm()); }},
    {"0110nnnnmmmm1011", "neg r{m}, r{n}",               1, [](S s) { s.rn() = -s.rm(); }},
    {"0110nnnnmmmm1010", "negc r{m}, r{n}",              1,
     [](S s) { subtract_with_borrow(s, 0); }},
    {"0100nnnn00010000", "dt r{n}",                      1, [](S s) { s.cpu.t = --s.rn() == 0; }},
    {"0110nnnnmmmm1110", "exts.b r{m}, r{n}",            1,
     [](S s) { s.rn() = static_cast<s8>(s.rm()); }},
    {"0110nnnnmmmm1111", "exts.w r{m}, r{n}",            1,
     [](S s) { s.rn() = static_cast<s16>(s.rm()); }},
    {"0110nnnnmmmm1100", "extu.b r{m}, r{n}",            1, [](S s) { s.rn() = s.rm() & 0xFF; }},
    {"0110nnnnmmmm1101", "extu.w r{m}, r{n}",            1, [](S s) { s.rn() = s.rm() & 0xFFFF; }},

    // Comparisons
    {"10001000iiiiiiii", "cmp/eq #{imm}, r0",            1,
     [](S s) { s.cpu.t = s.r0() == s.signed8(); }},
    {"0011nnnnmmmm0000", "cmp/eq r{m}, r{n}",            1,
     [](S s) { s.cpu.t = s.rn() == s.rm(); }},
    {"0011nnnnmmmm0010", "cmp/hs r{m}, r{n}",            1,
     [](S s) { s.cpu.t = s.rn() >= s.rm(); }},
    {"0011nnnnmmmm0110", "cmp/hi r{m}, r{n}",            1, [](S s) { s.cpu.t = s.rn() > s.rm(); }},
    {"0011nnnnmmmm0011", "cmp/ge r{m}, r{n}",            1,
     [](S s) { s.cpu.t = s.signed_rn() >= s.signed_rm(); }},
    {"0011nnnnmmmm0111", "cmp/gt r{m}, r{n}",            1,
     [](S s) { s.cpu.t = s.signed_rn() > s.signed_rm(); }},
    {"0100nnnn00010001", "cmp/pz r{n}",                  1,
     [](S s) { s.cpu.t = s.signed_rn() >= 0; }},
    {"0100nnnn00010101", "cmp/pl r{n}",                  1,
     [](S s) { s.cpu.t = s.signed_rn() > 0; }},
    {"0010nnnnmmmm1100", "cmp/str r{m}, r{n}",           2,
     [](S s) { s.cpu.t = has_zero_byte(s.rn() ^ s.rm()); }},

    // Multiplication and division
    {"0000nnnnmmmm0111", "mul.l r{m}, r{n}",             4,
     [](S s) { s.cpu.macl = s.rn() * s.rm(); }},
    {"0010nnnnmmmm1111", "muls.w r{m}, r{n}",            3,
     [](S s) { s.cpu.macl = static_cast<s16>(s.rn()) * static_cast<s16>(s.rm()); }},
    {"0010nnnnmmmm1110", "mulu.w r{m}, r{n}",            3,
     [](S s) { s.cpu.macl = (s.rn() & 0xFFFF) * (s.rm() & 0xFFFF); }},
    {"0011nnnnmmmm1101", "dmuls.l r{m}, r{n}",           4,
     [](S s) { set_mac(s, s64{s.signed_rn()} * s.signed_rm()); }},
    {"0011nnnnmmmm0101", "dmulu.l r{m}, r{n}",           4,
     [](S s) { set_mac(s, u64{s.rn()} * s.rm()); }},
    {"0100nnnnmmmm1111", "mac.w (r{m})+, (r{n})+",       4, multiply_accumulate<u16>},
    {"0000nnnnmmmm1111", "mac.l (r{m})+, (r{n})+",       5, multiply_accumulate<u32>},
    {"0000000000101000", "clrmac",                       1, [](S s) { set_mac(s, 0); }},
    {"0010nnnnmmmm0111", "div0s r{m}, r{n}",             1,
     [](S s) { start_division(s, s.signed_rn() < 0, s.signed_rm() < 0); }},
    {"0000000000011001", "div0u",                        1,
     [](S s) { start_division(s, false, false); }},
    {"0011nnnnmmmm0100", "div1 r{m}, r{n}",              1, division_step},

    // Logic
    {"0010nnnnmmmm1001", "and r{m}, r{n}",               1, [](S s) { s.rn() &= s.rm(); }},
    {"0010nnnnmmmm1011", "or r{m}, r{n}",                1, [](S s) { s.rn() |= s.rm(); }},
    {"0010nnnnmmmm1010", "xor r{m}, r{n}",               1, [](S s) { s.rn() ^= s.rm(); }},
    {"0010nnnnmmmm1000", "tst r{m}, r{n}",               1,
     [](S s) { s.cpu.t = (s.rn() & s.rm()) == 0; }},
    {"0110nnnnmmmm0111", "not r{m}, r{n}",               1, [](S s) { s.rn() = ~s.rm(); }},
    {"11001001iiiiiiii", "and #{imm}, r0",               1, [](S s) { s.r0() &= s.low8(); }},
    {"11001011iiiiiiii", "or #{imm}, r0",                1, [](S s) { s.r0() |= s.low8(); }},
    {"11001010iiiiiiii", "xor #{imm}, r0",               1, [](S s) { s.r0() ^= s.low8(); }},
    {"11001000iiiiiiii", "tst #{imm}, r0",               1,
     [](S s) { s.cpu.t = (s.r0() & s.low8()) == 0; }},
    {"11001101iiiiiiii", "and.b #{imm}, (r0, gbr)",      5,
     [](S s) { modify_global_byte(s, std::bit_and()); }},
    {"11001111iiiiiiii", "or.b #{imm}, (r0, gbr)",       5,
     [](S s) { modify_global_byte(s, std::bit_or()); }},
    {"11001110iiiiiiii", "xor.b #{imm}, (r0, gbr)",      5,
     [](S s) { modify_global_byte(s, std::bit_xor()); }},
    {"11001100iiiiiiii", "tst.b #{imm}, (r0, gbr)",      4,
     [](S s) { s.cpu.t = (s.load<u8>(s.cpu.gbr + s.r0()) & s.low8()) == 0; }},
    {"0100nnnn00011011", "tas.b (r{n})",                 6, test_and_set},

    // Shifts and rotations
    {"0100nnnn00000000", "shll r{n}",                    1, [](S s) { shift_left(s, 0); }},
    {"0100nnnn00100000", "shal r{n}",                    1, [](S s) { shift_left(s, 0); }},
    {"0100nnnn00000100", "rotl r{n}",                    1,
     [](S s) { shift_left(s, s.rn() >> 31); }},
    {"0100nnnn00100100", "rotcl r{n}",                   1, [](S s) { shift_left(s, s.cpu.t); }},
    {"0100nnnn00000001", "shlr r{n}",                    1, [](S s) { shift_right(s, 0); }},
    {"0100nnnn00100001", "shar r{n}",                    1,
     [](S s) { shift_right(s, s.rn() >> 31); }},
    {"0100nnnn00000101", "rotr r{n}",                    1,
     [](S s) { shift_right(s, s.rn() & 1); }},
    {"0100nnnn00100101", "rotcr r{n}",                   1, [](S s) { shift_right(s, s.cpu.t); }},
    {"0100nnnn00001000", "shll2 r{n}",                   1, [](S s) { s.rn() <<= 2; }},
    {"0100nnnn00011000", "shll8 r{n}",                   1, [](S s) { s.rn() <<= 8; }},
    {"0100nnnn00101000", "shll16 r{n}",                  1, [](S s) { s.rn() <<= 16; }},
    {"0100nnnn00001001", "shlr2 r{n}",                   1, [](S s) { s.rn() >>= 2; }},
    {"0100nnnn00011001", "shlr8 r{n}",                   1, [](S s) { s.rn() >>= 8; }},
    {"0100nnnn00101001", "shlr16 r{n}",                  1, [](S s) { s.rn() >>= 16; }},

    // Control and system registers
    {"0000000000001001", "nop",                          1, [](S) {}},
    {"0000000000001000", "clrt",                         1, [](S s) { s.cpu.t = false; }},
    {"0000000000011000", "sett",                         1, [](S s) { s.cpu.t = true; }},
    {"0000000000011011", "sleep",                        0, [](S s) { s.halt(sh2_sleeping); }},
    {"0100nnnn00001110", "ldc r{n}, sr",                 2, [](S s) { load_sr(s, s.rn()); }},
    {"0100nnnn00011110", "ldc r{n}, gbr",                1, [](S s) { s.cpu.gbr = s.rn(); }},
    {"0100nnnn00101110", "ldc r{n}, vbr",                1, [](S s) { s.cpu.vbr = s.rn(); }},
    {"0100nnnn00001010", "lds r{n}, mach",               1, [](S s) { s.cpu.mach = s.rn(); }},
    {"0100nnnn00011010", "lds r{n}, macl",               1, [](S s) { s.cpu.macl = s.rn(); }},
    {"0100nnnn00101010", "lds r{n}, pr",                 1, [](S s) { s.cpu.pr = s.rn(); }},
    {"0100nnnn00000111", "ldc.l (r{n})+, sr",            5, pop_sr},
    {"0100nnnn00010111", "ldc.l (r{n})+, gbr",           4,
     [](S s) { s.cpu.gbr = s.pop<u32>(s.rn()); }},
    {"0100nnnn00100111", "ldc.l (r{n})+, vbr",           4,
     [](S s) { s.cpu.vbr = s.pop<u32>(s.rn()); }},
    {"0100nnnn00000110", "lds.l (r{n})+, mach",          3,
     [](S s) { s.cpu.mach = s.pop<u32>(s.rn()); }},
    {"0100nnnn00010110", "lds.l (r{n})+, macl",          3,
     [](S s) { s.cpu.macl = s.pop<u32>(s.rn()); }},
    {"0100nnnn00100110", "lds.l (r{n})+, pr",            3,
     [](S s) { s.cpu.pr = s.pop<u32>(s.rn()); }},
    {"0000nnnn00000010", "stc sr, r{n}",                 1,
     [](S s) { s.rn() = sh2_get_sr(s.cpu); }},
    {"0000nnnn00010010", "stc gbr, r{n}",                1, [](S s) { s.rn() = s.cpu.gbr; }},
    {"0000nnnn00100010", "stc vbr, r{n}",                1, [](S s) { s.rn() = s.cpu.vbr; }},
    {"0000nnnn00001010", "sts mach, r{n}",               1, [](S s) { s.rn() = s.cpu.mach; }},
    {"0000nnnn00011010", "sts macl, r{n}",               1, [](S s) { s.rn() = s.cpu.macl; }},
    {"0000nnnn00101010", "sts pr, r{n}",                 1, [](S s) { s.rn() = s.cpu.pr; }},
    {"0100nnnn00000011", "stc.l sr, -(r{n})",            3,
     [](S s) { s.push<u32>(s.rn(), sh2_get_sr(s.cpu)); }},
    {"0100nnnn00010011", "stc.l gbr, -(r{n})",           3,
     [](S s) { s.push<u32>(s.rn(), s.cpu.gbr); }},
    {"0100nnnn00100011", "stc.l vbr, -(r{n})",           3,
     [](S s) { s.push<u32>(s.rn(), s.cpu.vbr); }},
    {"0100nnnn00000010", "sts.l mach, -(r{n})",          3,
     [](S s) { s.push<u32>(s.rn(), s.cpu.mach); }},
    {"0100nnnn00010010", "sts.l macl, -(r{n})",          3,
     [](S s) { s.push<u32>(s.rn(), s.cpu.macl); }},
    {"0100nnnn00100010", "sts.l pr, -(r{n})",            3,
     [](S s) { s.push<u32>(s.rn(), s.cpu.pr); }},

    // Branches. The conditional ones charge more when they are taken, and TRAPA as an exception.
    {"10001001dddddddd", "bt {near}",                    1,
     [](S s) { s.branch_if(s.cpu.t); }, no_slot},
    {"10001011dddddddd", "bf {near}",                    1,
     [](S s) { s.branch_if(!s.cpu.t); }, no_slot},
    {"10001101dddddddd", "bt/s {near}",                  1,
     [](S s) { s.delayed_branch_if(s.cpu.t); }, no_slot},
    {"10001111dddddddd", "bf/s {near}",                  1,
     [](S s) { s.delayed_branch_if(!s.cpu.t); }, no_slot},
    {"1010dddddddddddd", "bra {far}",                    3,
     [](S s) { s.delayed_branch(s.far_target()); }, no_slot},
    {"1011dddddddddddd", "bsr {far}",                    3, branch_to_subroutine, no_slot},
    {"0000nnnn00100011", "braf r{n}",                    3,
     [](S s) { s.jump(s.pc() + s.rn()); }, no_slot},
    {"0000nnnn00000011", "bsrf r{n}",                    3,
     [](S s) { s.call(s.pc() + s.rn()); }, no_slot},
    {"0100nnnn00101011", "jmp (r{n})",                   3, [](S s) { s.jump(s.rn()); }, no_slot},
    {"0100nnnn00001011", "jsr (r{n})",                   3, [](S s) { s.call(s.rn()); }, no_slot},
    {"0000000000001011", "rts",                          3, [](S s) { s.jump(s.cpu.pr); }, no_slot},
    {"0000000000101011", "rte",                          6, return_from_exception, no_slot},
    {"11000011iiiiiiii", "trapa #{trap}",                0, trap, no_slot},

    // Branches that may close an idle loop
    {"1010111111111110", "bra {far}",                    3,
     [](S s) { branch_or_sleep(s, slot_is_nop(s)); }, no_slot},
    {"1010111111111101", "bra {far}",                    3,
     [](S s) { branch_or_sleep(s, slot_is_nop(s) && previous_opcode(s) == nop); }, no_slot},
    {"1000101111111101", "bf {near}",                    1, countdown_or_branch, no_slot},
    {"1000111111111101", "bf/s {near}",                  1, countdown_or_delayed_branch, no_slot},
});
// clang-format on

u16 bits_marked(std::string_view encoding, std::string_view marks) {
    // Characters are shifted in from the right, so the first one ends up in bit 15. For
    // "0110nnnnmmmm0011" the marks "1" give 0x6003, and the marks "01" give 0xF00F.
    u16 bits = 0;
    // The encoding has to be exactly 16 characters long. With one more or one fewer the bits would
    // land in the wrong places, and nothing would report it.
    for (const char mark : encoding)
        bits = bits << 1 | (marks.find(mark) != std::string_view::npos);
    return bits;
}

// The index of a row must fit the u8 entries of row_of_opcode and the 256 labels of run_rows. Row
// 256 would be stored as 0 and run as the undefined opcode.
static_assert(instructions.size() <= 256);

// Gives for each of the 65536 opcodes the index of its row, which makes decoding a single lookup.
// The first row has no fixed bits and so fills the whole array, which leaves no opcode without a
// row; the others then write over it. 0xAFFE, for one, is written three times: as undefined, as
// the general BRA and as a possible idle loop.
const std::array<u8, 0x10000> row_of_opcode = [] {
    std::array<u8, 0x10000> rows{};
    // Going upward gives the later row the last word. A special form such as 8BFD, a BF to the
    // instruction just before it, therefore has to stand below the general BF, or it would never
    // be chosen.
    for (std::size_t row = 0; row < instructions.size(); ++row) {
        // The fixed ones alone, with every operand bit at 0. "0100nnnn00010000" gives 0x4010 here,
        // and 0x0F00 for the operand bits below.
        const u16 value = bits_marked(instructions[row].encoding, "1");
        const u16 operand_bits = ~bits_marked(instructions[row].encoding, "01");
        u16 operands = 0;
        // The test stands at the end because a row without operand bits, such as NOP, still has
        // one opcode to fill in.
        do {
            rows[value | operands] = static_cast<u8>(row);
            // Counts through the combinations of the operand bits alone: subtracting the mask adds
            // 1 at its lowest bit, and the carry passes over the fixed bits between. With 0x0F00
            // it goes from 0 to 0x0100, then to 0x0200, and after 0x0F00 back to 0, which ends the
            // loop after 16 rounds. Bits that don't lie side by side work as well.
            operands = (operands - operand_bits) & operand_bits;
        } while (operands != 0);
    }
    return rows;
}();

// Chosen at compile time. An ordinary instruction runs behind its row's own label in run_rows, and
// one in a slot through execute_fetched; only the second kind has to turn rows away.
enum class Place { ordinary, slot };

// What a slot can't hold raises no exception: the CPU sleeps at the branch's target.
template <Place place, std::size_t row>
void execute_row(S s) {
    // A constant, so that allowed_in_slot can decide the branch below while compiling and the
    // cycles become a literal in the code.
    constexpr Instruction instruction = instructions[row];
    if constexpr (place == Place::slot && !instruction.allowed_in_slot) {
        // The instruction is neither charged nor executed. The halt doesn't leave run_rows on the
        // spot: finish_branch still follows, and that is what puts the sleeping CPU at the target.
        // An interrupt lets it go on from there.
        s.halt(sh2_sleeping);
    } else {
        // Charged before the operation, so that a bus handler that asks for the time in the middle
        // of it finds this instruction counted.
        s.cycles -= instruction.cycles;
        constexpr auto execute = instruction.execute; // a constant, so that it is inlined
        execute(s);
    }
}

// The compiler turns this chain of comparisons into one jump through a table. Only slots take it.
template <Place place, std::size_t... rows>
void execute_fetched(S s, std::index_sequence<rows...>) {
    const u8 row = row_of_opcode[s.opcode];
    // The fold compares the row with 0, 1, 2 and so on. The comma makes a true out of a call that
    // returns nothing, and || stops at the first true, so exactly one row is executed.
    const bool found = ((row == rows && (execute_row<place, rows>(s), true)) || ...);
    // A match is certain as long as `rows` counts through the whole table, since row_of_opcode
    // holds nothing but indices into it. The hint spares the host a range check before the jump.
    // Were `rows` ever shorter than the table, the behavior would be undefined.
    if (!found)
        __builtin_unreachable();
}

// Every row has a label and a jump of its own to the next instruction, so that the host predicts
// each jump from the row that makes it, as it can't for one jump that all rows share. Templates
// can't make labels, so the macros stamp out one for each of the 256 rows that a u8 can name; those
// beyond the table stay empty and are never reached.
// clang-format off
#define KESH_SH2_ROW_LABEL(n) &&row_##n,
// `n` is two hexadecimal digits, pasted into the label and into a number alike: row_2A runs row
// 0x2A. The body uses `step`, `labels`, `slot` and `end` of run_rows. The test for a delayed
// branch has to come before the one for the cycles, or a slice that runs out on a branch would end
// without its slot. At exactly 0 cycles one more instruction runs, which is why sh2_exec starts a
// slice one below its length.
#define KESH_SH2_ROW(n)                                                                            \
    row_##n:                                                                                       \
    if constexpr (0x##n < row_count) {                                                             \
        execute_row<Place::ordinary, 0x##n>(step);                                                 \
        if (step.delayed != Sh2Step::Delayed::none)                                                \
            goto slot;                                                                             \
        if (step.cycles < 0) [[unlikely]]                                                          \
            goto end;                                                                              \
        step.fetch();                                                                              \
        goto *labels[row_of_opcode[step.opcode]];                                                  \
    }
// Appends each low digit to the given high one: 3 yields 30 to 3F. `stamp` is the name of another
// macro, which is expanded once the digits have been joined.
#define KESH_SH2_SIXTEEN_ROWS(stamp, high)                                                         \
    stamp(high##0) stamp(high##1) stamp(high##2) stamp(high##3)                                    \
    stamp(high##4) stamp(high##5) stamp(high##6) stamp(high##7)                                    \
    stamp(high##8) stamp(high##9) stamp(high##A) stamp(high##B)                                    \
    stamp(high##C) stamp(high##D) stamp(high##E) stamp(high##F)
// Stamps 00 to FF in ascending order. The list of addresses and the bodies in run_rows both come
// from here, so the two can't drift apart, and entry n of the list is the label of row n. The
// decoder's index is used on that list as it is, so the order must stay.
#define KESH_SH2_ALL_ROWS(stamp)                                                                   \
    KESH_SH2_SIXTEEN_ROWS(stamp, 0) KESH_SH2_SIXTEEN_ROWS(stamp, 1)                                \
    KESH_SH2_SIXTEEN_ROWS(stamp, 2) KESH_SH2_SIXTEEN_ROWS(stamp, 3)                                \
    KESH_SH2_SIXTEEN_ROWS(stamp, 4) KESH_SH2_SIXTEEN_ROWS(stamp, 5)                                \
    KESH_SH2_SIXTEEN_ROWS(stamp, 6) KESH_SH2_SIXTEEN_ROWS(stamp, 7)                                \
    KESH_SH2_SIXTEEN_ROWS(stamp, 8) KESH_SH2_SIXTEEN_ROWS(stamp, 9)                                \
    KESH_SH2_SIXTEEN_ROWS(stamp, A) KESH_SH2_SIXTEEN_ROWS(stamp, B)                                \
    KESH_SH2_SIXTEEN_ROWS(stamp, C) KESH_SH2_SIXTEEN_ROWS(stamp, D)                                \
    KESH_SH2_SIXTEEN_ROWS(stamp, E) KESH_SH2_SIXTEEN_ROWS(stamp, F)
// clang-format on

// A template, so that the rows beyond the table are discarded.
template <std::size_t row_count>
[[gnu::flatten]] void run_rows(Sh2Context& cpu) {
    // Taking the address of a label and jumping through a pointer are GNU extensions. The list has
    // an entry for all 256 labels, also for those whose bodies are empty.
    static void* const labels[] = {KESH_SH2_ALL_ROWS(KESH_SH2_ROW_LABEL)};
    // From here to `end` the step's own `next` and `cycles` are the ones that count, and cpu.pc
    // falls behind. That is why sh2_get_pc has no answer to give during a run.
    Sh2Step step(cpu);
    // Fetches without a look at the cycles, so that each call runs at least one instruction, even
    // if the interrupt just accepted has used up the slice. run_slice relies on it.
    step.fetch();
    // Enters the first row. From then on the rows jump to one another, and control doesn't come
    // back to this line.
    goto* labels[row_of_opcode[step.opcode]];

    // The bodies of all rows, one after the other. None runs on into the next: those of the table
    // end in a jump, and nothing leads to the rest.
    KESH_SH2_ALL_ROWS(KESH_SH2_ROW)

    // Neither an interrupt nor the end of the slice comes between a branch and its slot.
slot:
    // The branch has only noted where it goes, so this fetch still gets the instruction that
    // follows it.
    step.fetch();
    // Doesn't use the labels, because a row reached that way would jump on to the next instruction
    // instead of returning here. Place::slot also picks the versions that refuse branches.
    execute_fetched<Place::slot>(step, std::make_index_sequence<row_count>());
    // Goes to the target only after the slot has run, and does so even when the slot halted the
    // CPU.
    step.finish_branch();
    // Branch and slot are judged together. If a BRA of 3 cycles starts with 2 left, the count is
    // at -1 after it, yet a slot of 1 cycle still runs, and the slice ends here at -2.
    if (step.cycles < 0) [[unlikely]]
        goto end;
    step.fetch();
    goto* labels[row_of_opcode[step.opcode]];

end:
    // The first instruction that hasn't run, as Sh2Core defines its pc. An undefined opcode has
    // moved `next` back by 2, so the CPU stays in front of it.
    cpu.pc = step.next;
    // Usually negative. run_slice adds the parked cycles before it judges whether the slice is
    // over, and what then remains below 0 is counted into the odometer as time past the end.
    cpu.cycles = step.cycles;
}

#undef KESH_SH2_ALL_ROWS
#undef KESH_SH2_SIXTEEN_ROWS
#undef KESH_SH2_ROW
#undef KESH_SH2_ROW_LABEL

} // namespace

// Comes back when the cycles are below 0. That may mean that the slice is used up, that its rest
// was parked for an interrupt check, or that the CPU was halted; run_slice tells these apart by
// `cycles_parked` and `status`.
void sh2_run(Sh2Context& cpu) {
    run_rows<instructions.size()>(cpu);
}

// Accepts any opcode, since each has a row. The view refers to a string literal and stays valid
// for good. The rows for idle loops repeat the general text, so AFFE reads as a plain "bra {far}"
// in a listing.
std::string_view sh2_syntax(u16 opcode) {
    return instructions[row_of_opcode[opcode]].syntax;
}

} // namespace kesh
