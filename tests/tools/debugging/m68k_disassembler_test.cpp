/*
 * Checks the 68000 disassembler against a table of texts and lengths, against the longest length
 * an instruction may have, and against GNU objdump for the opcodes below 0xF000. The two
 * disassemblers write the same instruction differently, so the comparison goes in steps:
 * gnu_spellings() turns a mnemonic into those GNU may use and tells how the operands differ, and
 * same_operands() evens out that difference before it compares both sides as Operands, which keep
 * registers, marks and numbers but no notation.
 */
#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "tools/debugging/objdump.h"
#include "tools/disasm/m68k_disassembler.h"

namespace kesh {
namespace {

TEST(M68kDisassembler, SpellsEveryFormOfOperand) {
    const struct {
        M68kCode code;
        const char* text;
        u32 length;
    } cases[] = {
        {{0x3E3C, 0x1234}, "MOVE.W  #$1234,D7", 4},
        {{0x2F00}, "MOVE.L  D0,-(SP)", 2},
        {{0x2E5E}, "MOVE.L  (A6)+,SP", 2},
        {{0x23F9, 1, 2, 0xFF, 4}, "MOVE.L  ($00010002),($00FF0004)", 10},
        {{0x1FAA, 0xFFFE, 0xF8F0}, "MOVE.B  $FFFE(A2),$F0(SP,SP)", 6},
        {{0x4FFB, 0x3004}, "LEA     $04(PC,D3),A7", 4},
        {{0x4EBA, 0x0010}, "JSR     $0010(PC)", 4},
        {{0x0838, 0x000D, 0x1234}, "BTST    #13,($1234)", 6},
        {{0x0C10, 0x1234}, "CMPI.B  #$34,(A0)", 4},
        {{0x03CF, 0x0004}, "MOVEP.L D1,#$0004(A7)", 4},
        {{0x48E7, 0xFFFE}, "MOVEM.L {d0-a7}[ff fe],-(SP)", 4},
        {{0x4CA8, 0x0A03, 0x0040}, "MOVEM.W $0040(A0),{a7-d0}[0a 03]", 6},
        {{0x4E56, 0xFFF8}, "LINK    A6,#$FFF8", 4},
        {{0x4E4F}, "TRAP    #$F", 2},
        {{0x4AD0}, "TAS.B (A0)", 2},
        {{0x8300}, "SBCD D0,D1", 2},
        {{0x8340}, "OR.W    D1;D0", 2},
        {{0xC38A}, "EXG.L   A2,D1", 2},
        {{0xE148}, "LSL.W   #8,D0", 2},
        {{0xE068}, "LSR.W   D0,D0", 2},
        {{0xE5D0}, "ROXL.W  #1,(A0)", 2},
        {{0x71FF}, "MOVEQ   #$FF,D0", 2},
        {{0x57C0}, "STEQ    D0", 2},

        {{0x6700, 0x0010}, "BEQ     #$0010 [01:0212]", 4},
        {{0x66FE}, "BNE     #$FE [01:0200]", 2},
        {{0x51C8, 0xFC00}, "DBFa    D0,#$FC00 [00:FE02]", 4},

        {{0x003C, 0x0001}, "ORI.B   #$01,CCR", 4},
        {{0x027C, 0xF8FF}, "ANDI.W  #$F8FF,SR", 4},
        {{0x033C, 0x0055}, "BTST    D1,#$55", 4},
        {{0x4AFC, 0x1234}, "TAS.B #$34", 2},

        {{0x4E74}, "Bad Opcode", 2},
        {{0x4C00}, "Bad Opcode", 2},
        {{0xA000}, "Bad Opcode", 2},
        {{0xF000}, "Bad Opcode", 2},
        {{0x4E7A}, "Unknown Opcode", 2},
        {{0x00C0}, "Unknown Opcode", 2},
        {{0x4A3F}, "TST.B   ???", 2},
    };
    for (const auto& [code, text, length] : cases) {
        // The address matters to branches, whose target counts from the word after the opcode:
        // 0x10202 + 0x10 shows as [01:0212], and 0x10202 - 0x400 as [00:FE02].
        const M68kDisassembly result = disasm_m68k_decode(code, 0x10200);
        EXPECT_EQ(result.text, text);
        EXPECT_EQ(result.length, length) << text;
    }
    // Without an address there is no target to show, so the brackets are left out.
    EXPECT_EQ(disasm_m68k({0x66FE}).text, "BNE     #$FE");
}

TEST(M68kDisassembler, StaysWithinTheLongestInstructionWhateverTheOpcode) {
    // Both sides are in bytes. MOVE.L between two absolute long addresses reaches the limit with
    // 10.
    for (u32 opcode = 0; opcode <= 0xFFFF; ++opcode)
        ASSERT_LE(disasm_m68k({static_cast<u16>(opcode)}).length, sizeof(M68kCode)) << opcode;
}

// Operands without their notation: the registers and the marks of -(An) and (An)+ in their order,
// and the low byte of each number.
struct Operands {
    std::vector<std::string> registers;
    std::string marks;
    std::vector<u8> numbers;

    // Keeps registers, marks and numbers in separate lists, so -(SP) and GNU's %sp@- come out
    // equal although the mark changes sides. $FFFE(A2) and %a2@(-2) also agree: both have a2 and
    // the low byte FE. Characters with no meaning here, such as brackets, commas and percent
    // signs, are passed over.
    explicit Operands(std::string_view written) {
        const std::string text = text_lower(written);
        for (const char* at = text.c_str(); *at != 0;) {
            const bool hexadecimal = *at == '$';
            // A minus before a digit is a sign and belongs to the number; any other is the mark of
            // -(An). Base 0 lets strtoll take both GNU's decimal numbers and those with 0x.
            if (hexadecimal || std::isdigit(*at) || (*at == '-' && std::isdigit(at[1]))) {
                char* end = nullptr;
                numbers.push_back(std::strtoll(at + hexadecimal, &end, hexadecimal ? 16 : 0));
                at = end;
            } else if (std::isalpha(*at)) {
                const char* const start = at;
                while (std::isalnum(*at))
                    ++at;
                const std::string name(start, at);
                // GNU calls A7 sp and A6 fp, so both names are brought to one.
                if (name != "w") // the size of an index
                    registers.push_back(name == "sp" ? "a7" : name == "fp" ? "a6" : name);
            } else if (const char mark = *at++; mark == '-' || mark == '+') {
                marks += mark;
            }
        }
    }

    bool operator==(const Operands&) const = default;
};

enum class Form { same, exchanged, with_count, register_list, branch };

// Wherever Kesh's text is not GNU's mnemonic in capitals, with a dot before the size. A '?' is the
// condition.
const struct Difference {
    std::string_view ours;
    std::vector<std::string_view> theirs;
    Form form = Form::same;
} differences[] = {
    {"MOVE.W", {"movew", "moveaw"}},
    {"MOVE.L", {"movel", "moveal"}},
    {"MOVE", {"movew", "movel"}},
    {"MOVEM.W", {"movemw"}, Form::register_list},
    {"MOVEM.L", {"moveml"}, Form::register_list},
    {"LINK", {"linkw"}},
    {"ULNK", {"unlk"}},
    {"SWAP.W", {"swap"}},
    {"TAS.B", {"tas"}},
    {"EXG.L", {"exg"}, Form::exchanged},
    {"ASL.W", {"aslw"}, Form::with_count},
    {"ASR.W", {"asrw"}, Form::with_count},
    {"LSL.W", {"lslw"}, Form::with_count},
    {"LSR.W", {"lsrw"}, Form::with_count},
    {"ROL.W", {"rolw"}, Form::with_count},
    {"ROR.W", {"rorw"}, Form::with_count},
    {"ROXL.W", {"roxlw"}, Form::with_count},
    {"ROXR.W", {"roxrw"}, Form::with_count},
    {"STOP", {"stop"}}, // no condition
    {"STTr", {"st"}},
    {"STFa", {"sf"}},
    {"ST?", {"s?"}},
    {"DBTr", {"dbt"}, Form::branch},
    {"DBFa", {"dbf"}, Form::branch},
    {"DB?", {"db?"}, Form::branch},
    {"B?", {"b?s", "b?w"}, Form::branch},
};

// The mnemonics that GNU may have for one of Kesh's, and how the operands differ.
std::pair<std::vector<std::string>, Form> gnu_spellings(const std::string& mnemonic) {
    // The last two letters are tried as the condition. For STEQ that is EQ: "ST?" becomes STEQ and
    // fits, and "s?" becomes seq. BEQ fits "B?" and may be beqs or beqw.
    const std::string condition = mnemonic.substr(mnemonic.size() - 2);
    for (const Difference& difference : differences) {
        const auto filled = [&](std::string_view pattern) {
            std::string text(pattern);
            return text.find('?') == std::string::npos ? text
                                                       : text.replace(text.find('?'), 1, condition);
        };
        if (filled(difference.ours) != mnemonic)
            continue;
        std::vector<std::string> spellings;
        for (const std::string_view theirs : difference.theirs)
            spellings.push_back(text_lower(filled(theirs)));
        return {spellings, difference.form};
    }
    // With no entry in the table, ADD.W simply becomes addw.
    std::string plain = text_lower(mnemonic);
    std::erase(plain, '.');
    return {{plain}, Form::same};
}

bool same_operands(std::string_view our_text, std::string_view their_text, Form form, u32 address) {
    // GNU gives only the target, so Kesh's bracketed target is compared with it and the
    // displacement is left out. What stands before the '#' is the counter of a DBcc, or nothing.
    if (form == Form::branch) {
        const std::string target(their_text.substr(their_text.find("0x")));
        const u32 value = std::stoul(target, nullptr, 16);
        return our_text.ends_with(text_format("[%02X:%04X]", value >> 16, value & 0xFFFF)) &&
               Operands(our_text.substr(0, our_text.find('#'))).registers ==
                   Operands(their_text).registers;
    }
    if (form == Form::register_list) { // Kesh shows the mask, so only the address can be compared
        // A list in front means registers going to memory. GNU's list has no comma, so it ends at
        // the first one; in a load the address may contain commas, so the last one divides it from
        // the list.
        const bool stores = text_trim(our_text).starts_with('{');
        our_text =
            stores ? our_text.substr(our_text.find(']')) : our_text.substr(0, our_text.find('{'));
        their_text = stores ? their_text.substr(their_text.find(','))
                            : their_text.substr(0, their_text.rfind(','));
    }

    Operands ours(our_text);
    Operands theirs(their_text);
    if (form == Form::exchanged)
        std::ranges::reverse(ours.registers);
    // A shift of memory is by one, which Kesh writes and GNU leaves out: ROXL.W #1,(A0) has a
    // number more. It goes in front, because the count comes before the address.
    if (form == Form::with_count && ours.numbers.size() > theirs.numbers.size())
        theirs.numbers.insert(theirs.numbers.begin(), 1);
    // GNU adds the PC to the displacement. Only a source, or a bit's place, can be relative to it.
    if (std::ranges::count(ours.registers, "pc") != 0) {
        // The PC counts from the displacement word itself. That is 2 bytes after the opcode, or 4
        // when a bit number or a register mask comes between.
        const bool second_word =
            form == Form::register_list || text_trim(our_text).starts_with('#');
        const bool after_number = second_word && form != Form::register_list;
        // The flag serves as the index: the bit number is number 0 and the displacement number 1,
        // while a register mask has been cut off already. Only the low byte stays: $0010(PC) at
        // 0x10200 gives 0x12, as does GNU's 0x10212.
        ours.numbers.at(after_number) += address + (second_word ? 4 : 2);
    }
    return ours == theirs;
}

TEST(M68kDisassembler, AgreesWithObjdump) {
    // Each word is a valid index word, and an instruction by itself where it is left over.
    // GNU writes the displacement of an index word in bare hexadecimal, so that stays below ten.
    M68kCode code{0, 0x7002, 0x9003, 0x7005, 0x7007};
    // Five words of code and a NOP, 12 bytes for each opcode, so that no instruction reaches into
    // the next slot and an address divided by 12 is the opcode: 0x4EBA stands at 0x3B0B8.
    constexpr u32 slot = sizeof code + 2;
    constexpr u32 first_of_line_f = 0xF000;

    Bytes image(first_of_line_f * slot);
    for (u32 opcode = 0; opcode < first_of_line_f; ++opcode) {
        code[0] = opcode;
        for (u32 word = 0; word < slot / 2; ++word)
            store_be<u16>(&image[opcode * slot + 2 * word],
                          word < code.size() ? code[word] : 0x4E71);
    }

    int compared = 0;
    int wrong = 0;
    for (const auto& [address, theirs] :
         test::objdump("m68k-linux-gnu-objdump -m m68k:68000", image, slot)) {
        // The second is a mark that compilers put before a jump table.
        if (theirs.mnemonic == ".short" || theirs.mnemonic == "swbegl")
            continue;
        code[0] = address / slot;
        const M68kDisassembly ours = disasm_m68k_decode(code, address);
        // Kesh names ILLEGAL as the TAS that it resembles, but takes no word after it.
        if (theirs.mnemonic == "illegal") {
            EXPECT_EQ(ours.length, theirs.length);
            continue;
        }
        const std::string mnemonic = ours.text.substr(0, ours.text.find(' '));
        const auto [spellings, form] = gnu_spellings(mnemonic);

        ++compared;
        // The order matters: the operands are looked at only once length and mnemonic agree,
        // because same_operands() expects the notation that belongs to the form, such as a target
        // with 0x for a branch.
        if (ours.length != theirs.length || std::ranges::count(spellings, theirs.mnemonic) == 0 ||
            !same_operands(ours.text.substr(mnemonic.size()), theirs.operands, form, address)) {
            ADD_FAILURE() << text_format("%04X: ", code[0]) << ours.text << " (" << ours.length
                          << ") against " << theirs.mnemonic << ' ' << theirs.operands << " ("
                          << theirs.length << ')';
            // The twentieth difference ends the test, so that one mistake in a common operand does
            // not flood the log.
            ASSERT_LT(++wrong, 20);
        }
    }
    // An empty or broken listing would give no differences either, so the number of comparisons is
    // checked as well.
    EXPECT_GT(compared, 45000);
}

} // namespace
} // namespace kesh
