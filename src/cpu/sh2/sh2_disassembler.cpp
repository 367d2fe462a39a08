/*
 * Turns an opcode into a line of text by filling in the syntax that the instruction table holds
 * for it. sh2_disassemble copies the plain parts and replaces each name in braces with a number
 * cut from the opcode.
 */
#include "cpu/sh2/sh2_disassembler.h"

#include "base/text.h"
#include "cpu/sh2/sh2_internal.h"

namespace kesh {

namespace {

// Displacements count in units of what is moved; MOVA's are longs.
u32 displacement_unit(std::string_view syntax) {
    if (syntax.starts_with("mov.b"))
        return 1;
    return syntax.starts_with("mov.w") ? 2 : 4;
}

std::string operand_text(std::string_view name, u32 address, u32 opcode, u32 unit) {
    const u32 low8 = opcode & 0xFF;
    const u32 pc = address + sh2_pc_lead;
    if (name == "n")
        return std::to_string(opcode >> 8 & 0xF);
    if (name == "m")
        return std::to_string(opcode >> 4 & 0xF);
    if (name == "imm")
        return text_format("%02X", low8);
    if (name == "trap")
        return text_format("%X", low8);
    if (name == "disp4")
        return text_format("%03X", (opcode & 0xF) * unit);
    if (name == "disp8")
        return text_format("%03X", low8 * unit);
    if (name == "literal")
        return text_format("%03X", low8 * unit + sh2_pc_lead);
    // Names not handled above count as branch targets. The shifts extend the sign of 8 or 12 bits:
    // AFFE gives -2, and so the address of the branch itself.
    const int unused_bits = name == "near" ? 24 : 20;
    return text_format("%08X", pc + 2 * (static_cast<s32>(opcode << unused_bits) >> unused_bits));
}

} // namespace

std::string sh2_disassemble(u32 address, u16 opcode) {
    std::string line = text_format("%08X:%04X   ", address, opcode);
    std::string_view syntax = sh2_syntax(opcode);
    if (syntax.empty())
        return line + "unrecognized";

    // Worked out before the loop, which eats the mnemonic away from the front of the syntax.
    const u32 unit = displacement_unit(syntax);
    for (std::size_t open = 0; (open = syntax.find('{')) != std::string_view::npos;) {
        const std::size_t close = syntax.find('}');
        line += syntax.substr(0, open);
        line += operand_text(syntax.substr(open + 1, close - open - 1), address, opcode, unit);
        syntax.remove_prefix(close + 1);
    }
    return line += syntax;
}

} // namespace kesh
