/*
 * Checks the Z80 disassembler in two ways: against lines written out by hand, and against GNU
 * objdump over an image of opcodes behind seven prefixes, the empty one included. A helper copies
 * bytes into Z80 RAM at 0x100 and takes the length from how far the address moved. For the
 * comparison Kesh's mnemonic is rewritten in GNU's spelling, since the two differ in notation. Z80
 * RAM is shared and not cleared between calls.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "machine/bus_z80.h"
#include "tools/debugging/objdump.h"
#include "tools/disasm/z80_disassembler.h"

namespace kesh {
namespace {

// Six characters of address, eight for up to four bytes in hexadecimal, and four blanks.
constexpr std::size_t mnemonic_column = 18;

// The line and the length of these bytes at 0x100.
std::pair<std::string, u32> disassemble(ByteView bytes) {
    u16 address = 0x100;
    std::ranges::copy(bytes, &z80_ram[address]);
    std::string line = disasm_z80(address);
    return {line, address - 0x100};
}

TEST(Z80Disassembler, ListsTheBytesAndThenTheMnemonic) {
    const std::pair<Bytes, const char*> cases[] = {
        {{0x3E, 0x0F}, "0100: 3E0F        LD A,Fh"},
        {{0x20, 0xFE}, "0100: 20FE        JR NZ,FEh"},
        {{0xDD, 0x21, 0x34, 0x02}, "0100: DD213402    LD IX,234h"},
        {{0xFD, 0x36, 0x05, 0x7F}, "0100: FD36057F    LD (IY+5h),7Fh"},
        {{0xDD, 0xCB, 0x05, 0x46}, "0100: DDCB0546    BIT 0,(HL), (IX+05)"},
        {{0xFD, 0xCB, 0xFE, 0x00}, "0100: FDCBFE00    RLC B, (IY+FE)"},
        {{0xFD, 0x7D}, "0100: FD7D        LD A,IYl"},
        {{0xDD, 0xEB}, "0100: DDEB        EX DE,HL"},
        {{0xDD, 0x06, 0x01}, "0100: DD0601      LD B,1h"},
        {{0xDD, 0xDD}, "0100: DDDD        PFX_DD"},
        {{0xED, 0x00}, "0100: ED00        DB ED,00"},
        {{0xED, 0xA4}, "0100: EDA4        DB ED,A4"},
        {{0xED, 0x7C}, "0100: ED7C        NEG"},
    };
    for (const auto& [bytes, line] : cases)
        EXPECT_EQ(disassemble(bytes), std::pair(std::string(line), static_cast<u32>(bytes.size())));
}

TEST(Z80Disassembler, FollowsTheMirrorAndThenFindsNothing) {
    z80_ram.fill(0x01);
    u16 address = 0x3FFE;
    // The RAM's mirror ends below 0x4000: 3FFE and 3FFF read 01 and 4000 reads 0, so the operand
    // is 0001.
    EXPECT_EQ(disasm_z80(address), "3FFE: 010100      LD BC,1h");
    address = 0xFFFF;
    EXPECT_EQ(disasm_z80(address), "FFFF: 00          NOP");
    EXPECT_EQ(address, 0);
}

// Kesh's text in lower case becomes GNU's with these replacements, in this order. The operand bytes
// are 0x12 and 0x34 throughout, and a relative jump's target is not compared.
const std::pair<std::string_view, std::string_view> differences[] = {
    {"+12h", "+18"},
    {"3412h", "0x3412"},
    {"12h", "0x12"},
    {"34h", "0x34"},
    {"xhl", "(hl)"},
    {"(hl), (ix+12)", "(ix+18)"},
    {"(hl), (iy+12)", "(iy+18)"},
    {"sll", "sli"},
    {"ld pc,hl", "jp (hl)"},
    {"ld pc,ix", "jp (ix)"},
    {"ld pc,iy", "jp (iy)"},
    {"ex hl,(sp)", "ex (sp),hl"},
    {"ex ix,(sp)", "ex (sp),ix"},
    {"ex iy,(sp)", "ex (sp),iy"},
    {"outa (0x12)", "out (0x12),a"},
    {"ina ", "in a,"},
};

std::string in_gnu_spelling(std::string_view mnemonic) {
    std::string text = text_lower(mnemonic);
    // Each pair is tried once and replaces its first match. Order matters: +12h has to become the
    // decimal +18 before the plain 12h is looked for, and 3412h contains 12h too.
    for (const auto& [ours, theirs] : differences) {
        if (const std::size_t at = text.find(ours); at != std::string::npos)
            text.replace(at, ours.size(), theirs);
    }
    if (text.starts_with("rst"))
        return "rst 0x" + text.substr(4, 2);
    // Kesh leaves out the accumulator.
    if ((text.starts_with("ad") || text.starts_with("sbc")) && text.find(',') == std::string::npos)
        text.insert(4, "a,");
    return text;
}

TEST(Z80Disassembler, AgreesWithObjdump) {
    constexpr u32 slot = 8;
    Bytes image;
    for (const Bytes& prefix : {Bytes{}, Bytes{0xCB}, Bytes{0xED}, Bytes{0xDD}, Bytes{0xFD},
                                Bytes{0xDD, 0xCB, 0x12}, Bytes{0xFD, 0xCB, 0x12}}) {
        for (int opcode = 0; opcode < 0x100; ++opcode) {
            // Those that also copy their result to a register are known by other names.
            const bool is_prefix =
                opcode == 0xCB || opcode == 0xDD || opcode == 0xED || opcode == 0xFD;
            // With a three-byte prefix just the opcodes whose low three bits are 6 stay, 32 of
            // 256. Otherwise bytes that are prefixes themselves are left out, except after CB,
            // where each of the 256 is an opcode of its own.
            if (prefix.size() == 3 ? opcode % 8 != 6 : is_prefix && prefix != Bytes{0xCB})
                continue;
            Bytes bytes = prefix;
            bytes.insert(bytes.end(), {static_cast<u8>(opcode), 0x12, 0x34});
            // At most six bytes are used. The zeros after them are NOPs, so objdump is back in
            // step when the next slot begins.
            bytes.resize(slot);
            image.insert(image.end(), bytes.begin(), bytes.end());
        }
    }

    int compared = 0;
    for (const auto& [address, theirs] :
         test::objdump("z80-unknown-coff-objdump -m z80-full", image, slot)) {
        if (theirs.mnemonic == "defb")
            continue;
        // The bytes move to 0x100 whatever their address in the image, so jump targets differ, and
        // the raw offset 0x12 replaces GNU's target below.
        const auto [line, length] = disassemble(std::span(image).subspan(address, slot));
        const std::string ours = in_gnu_spelling(line.substr(mnemonic_column));
        std::string expected(text_trim(theirs.mnemonic + ' ' + theirs.operands));
        if (theirs.mnemonic == "jr" || theirs.mnemonic == "djnz")
            expected = expected.substr(0, expected.find("0x")) + "0x12";

        ++compared;
        EXPECT_EQ(ours, expected) << line;
        EXPECT_EQ(length, theirs.length) << line;
    }
    // Without a lower bound, a listing with nothing usable in it would pass with no comparison
    // made.
    EXPECT_GT(compared, 750);
}

} // namespace
} // namespace kesh
