/*
 * Checks the SH-2 disassembler against objdump on every 16-bit opcode. The test writes all 65,536
 * opcodes in order to a scratch file, has objdump list it from the same origin, and walks the
 * listing with a counter that is both the opcode and its position. Each line passes through
 * translate, which rewrites the mnemonic and hands the operands to translate_operand, so that the
 * two texts must match exactly.
 */
#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "base/text.h"
#include "cpu/sh2/sh2_disassembler.h"
#include "support/files.h"

namespace kesh {
namespace {

constexpr u32 origin = 0x06000000;

// One of objdump's operands in Kesh's notation.
std::string translate_operand(std::string_view mnemonic, std::string_view text, u32 address) {
    if (text.starts_with("#")) {
        const auto value = static_cast<u8>(text_to_integer(text.substr(1)).value());
        return text_format(mnemonic == "trapa" ? "#%X" : "#%02X", value);
    }
    if (text.starts_with("0x")) {
        // objdump prints a literal's absolute address, and Kesh its distance from the instruction,
        // whose address mov.l and mova round down to a long: 0x06000008 seen from 0x06000002 is
        // (008, pc).
        const auto target = static_cast<u32>(text_to_integer(text.substr(2), 16).value());
        if (!mnemonic.starts_with("mov"))
            return text_format("%08X", target);
        return text_format("(%03X, pc)", target - (mnemonic == "mov.w" ? address : address & ~3));
    }
    if (text.starts_with("@(")) {
        // The closing bracket comes along with the second half: @(4,r1) turns into (004, r1).
        const auto halves = text_split(text.substr(2), ',');
        const auto displacement = text_to_integer(halves[0]);
        return (displacement ? text_format("(%03X, ", static_cast<u32>(*displacement)) : "(r0, ") +
               std::string(halves[1]);
    }
    if (text.starts_with("@-"))
        return "-(" + std::string(text.substr(2)) + ")";
    if (text.ends_with("+"))
        return "(" + std::string(text.substr(1, text.size() - 2)) + ")+";
    return text.starts_with("@") ? "(" + std::string(text.substr(1)) + ")" : std::string(text);
}

std::string translate(std::string_view mnemonic, std::string_view operands, u32 address) {
    if (mnemonic.starts_with(".word"))
        return "unrecognized";
    std::string text(mnemonic);
    // Only bt.s and bf.s end this way, so the dot is at index 2.
    if (text.ends_with(".s"))
        text[2] = '/';
    if (operands.empty())
        return text;
    // The comma inside @(4,r1) doesn't separate operands, so the search begins at the closing
    // bracket.
    const std::size_t comma =
        operands.find(',', operands.starts_with("@(") ? operands.find(')') : 0);
    text += " " + translate_operand(mnemonic, operands.substr(0, comma), address);
    if (comma != std::string_view::npos)
        text += ", " + translate_operand(mnemonic, operands.substr(comma + 1), address);
    return text;
}

TEST(Sh2Disassembler, EveryOpcodeAgreesWithObjdump) {
    Bytes code(2 * 0x10000);
    for (u32 opcode = 0; opcode < 0x10000; ++opcode)
        store_be<u16>(&code[2 * opcode], static_cast<u16>(opcode));
    const test::ScratchDirectory directory;
    const std::string listing =
        test::run_tool("sh-elf-objdump -D -z -b binary -m sh2 -EB --adjust-vma=0x06000000 '" +
                       directory.write("all.bin", code).string() + "'");

    u32 opcode = 0;
    for (const std::string_view line : text_lines(listing)) {
        const auto columns = text_split(line, '\t');
        if (columns.size() < 3)
            continue;
        const u32 address = origin + 2 * opcode;
        const std::string_view operands = columns.size() > 3 ? text_trim(columns[3]) : "";
        ASSERT_EQ(sh2_disassemble(address, static_cast<u16>(opcode)),
                  text_format("%08X:%04X   ", address, opcode) +
                      translate(text_trim(columns[2]), operands, address));
        ++opcode;
    }
    // A listing that is empty or cut short would otherwise pass.
    EXPECT_EQ(opcode, 0x10000U);
}

} // namespace
} // namespace kesh
