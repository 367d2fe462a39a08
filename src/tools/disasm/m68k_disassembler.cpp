// Users keep traces and search them with their own scripts, so every spelling here is to stay, odd
// ones such as ULNK included.
#include "tools/disasm/m68k_disassembler.h"

#include <algorithm>
#include <optional>

#include "base/text.h"

namespace kesh {
namespace {

// Where an instruction's size comes from.
enum class Size : u8 {
    // The first three values equal the codes that an opcode keeps in bits 7 and 6: size() casts
    // those bits straight to a Size, and mnemonic() uses the value as an index into size_suffixes.
    // Their order is therefore fixed, and new kinds belong after them.
    byte,
    word,
    longword,
    bits_7_6, // a row with this size doesn't match where both bits are set
    bit_6,    // word or long
    bit_8,    // the same
};

// Register x is bits 11 to 9 of the opcode, and register y bits 2 to 0.
enum class Operand : u8 {
    none,
    ea,
    move_destination,
    dx,
    dy,
    ax,
    ay,
    ax_predecrement,
    ay_predecrement,
    ax_postincrement,
    ay_postincrement,
    ay_peripheral,
    immediate,
    bit_number,
    quick,
    low_byte,
    trap_number,
    one,
    // Formatting either branch operand also stores the signed displacement, from which
    // disasm_m68k_decode() works out the target.
    short_branch,
    word_branch,
    // Two kinds, because the mask follows the opcode in both directions, but a loaded list is the
    // second operand and is shown after the source, whose own words come behind the mask.
    stored_list,
    loaded_list,
    ccr,
    sr,
    usp,
};

// Sixteen digits in groups, of which a dot stands for either value.
struct Pattern {
    // Shifts one digit at a time into both values, so a pattern needs exactly sixteen digits. A
    // dot puts 0 in both, which keeps `bits` free of anything outside `mask`; otherwise matches()
    // could not hold. "0110 .... 0000 0000" gives a mask of 0xF0FF and bits of 0x6000.
    consteval Pattern(const char* digits) {
        for (const char digit : std::string_view(digits)) {
            if (digit != ' ') {
                mask = mask << 1 | (digit != '.');
                bits = bits << 1 | (digit == '1');
            }
        }
    }

    u16 mask = 0;
    u16 bits = 0;
};

// One line of the opcode table. A narrow pattern has to stand above a wider one that covers it:
// the BRA with a zero low byte, which takes a displacement word, comes before the BRA that keeps
// its displacement in that byte.
struct Row {
    Pattern pattern;

    // A last '*' stands for the size suffix, and a last '?' for the condition. The operands start
    // in the ninth column, unless the mnemonic brings its own blank.
    std::string_view mnemonic;
    // Governs the suffix and also how many words an immediate takes, even where the mnemonic shows
    // no suffix: LINK and STOP read one word because their size is word.
    Size size = Size::word;
    Operand first = Operand::none;
    Operand second = Operand::none;
    char separator = ',';
    // ILLEGAL is one word, though its text reads as TAS of the immediate byte that follows.
    bool takes_extension_words = true;

    // Both bits set is no size but the mark of another instruction, so the row steps aside for a
    // later one. 0x80C1 fits the pattern of OR, but its bits 7 and 6 are set, and the search goes
    // on to DIVU: "DIVU.W  D1,D0".
    bool matches(u16 opcode) const {
        return (opcode & pattern.mask) == pattern.bits &&
               !(size == Size::bits_7_6 && (opcode >> 6 & 3) == 3);
    }
};

using enum Size;
using enum Operand;

// The first row that matches holds.
constexpr Row rows[] = {
    {"0000 0000 0011 1100", "ORI*", byte, immediate, ccr},
    {"0000 0000 0111 1100", "ORI*", word, immediate, sr},
    {"0000 0010 0011 1100", "ANDI*", byte, immediate, ccr},
    {"0000 0010 0111 1100", "ANDI*", word, immediate, sr},
    {"0000 1010 0011 1100", "EORI*", byte, immediate, ccr},
    {"0000 1010 0111 1100", "EORI*", word, immediate, sr},
    {"0000 0000 .... ....", "ORI*", bits_7_6, immediate, ea},
    {"0000 0010 .... ....", "ANDI*", bits_7_6, immediate, ea},
    {"0000 0100 .... ....", "SUBI*", bits_7_6, immediate, ea},
    {"0000 0110 .... ....", "ADDI*", bits_7_6, immediate, ea},
    {"0000 1010 .... ....", "EORI*", bits_7_6, immediate, ea},
    {"0000 1100 .... ....", "CMPI*", bits_7_6, immediate, ea},
    {"0000 1000 00.. ....", "BTST", byte, bit_number, ea},
    {"0000 1000 01.. ....", "BCHG", byte, bit_number, ea},
    {"0000 1000 10.. ....", "BCLR", byte, bit_number, ea},
    {"0000 1000 11.. ....", "BSET", byte, bit_number, ea},
    {"0000 ...1 0.00 1...", "MOVEP*", bit_6, ay_peripheral, dx},
    {"0000 ...1 1.00 1...", "MOVEP*", bit_6, dx, ay_peripheral},
    {"0000 ...1 00.. ....", "BTST", byte, dx, ea},
    {"0000 ...1 01.. ....", "BCHG", longword, dx, ea},
    {"0000 ...1 10.. ....", "BCLR", longword, dx, ea},
    {"0000 ...1 11.. ....", "BSET", longword, dx, ea},

    {"0001 .... .... ....", "MOVE*", byte, ea, move_destination},
    {"0010 .... .... ....", "MOVE*", longword, ea, move_destination},
    {"0011 .... .... ....", "MOVE*", word, ea, move_destination},

    {"0100 ...1 .1.. ....", "LEA", longword, ea, ax},
    {"0100 ...1 .0.. ....", "CHK*", word, ea, dx},
    {"0100 0000 .... ....", "NEGX*", bits_7_6, ea},
    {"0100 0010 .... ....", "CLR*", bits_7_6, ea},
    {"0100 0100 .... ....", "NEG*", bits_7_6, ea},
    {"0100 0110 .... ....", "NOT*", bits_7_6, ea},
    {"0100 1010 .... ....", "TST*", bits_7_6, ea},
    {"0100 0000 11.. ....", "MOVE", word, sr, ea},
    {"0100 0100 11.. ....", "MOVE", word, ea, ccr},
    {"0100 0110 11.. ....", "MOVE", word, ea, sr},
    {"0100 1000 00.. ....", "NBCD", byte, ea},
    {"0100 1000 0100 0...", "SWAP*", word, dy},
    {"0100 1000 01.. ....", "PEA", longword, ea},
    {"0100 1000 1.00 0...", "EXT*", bit_6, dy},
    {"0100 1000 1... ....", "MOVEM*", bit_6, stored_list, ea},
    {"0100 1010 1111 1100", "TAS.B ", byte, ea, none, ',', false},
    {"0100 1010 11.. ....", "TAS.B ", byte, ea},
    {"0100 1100 0... ....", "Bad Opcode"},
    {"0100 1100 1... ....", "MOVEM*", bit_6, ea, loaded_list},
    {"0100 1110 0100 ....", "TRAP", word, trap_number},
    {"0100 1110 0101 0...", "LINK", word, ay, immediate},
    {"0100 1110 0101 1...", "ULNK", word, ay},
    {"0100 1110 0110 0...", "MOVE", longword, ay, usp},
    {"0100 1110 0110 1...", "MOVE", longword, usp, ay},
    {"0100 1110 0111 0000", "RESET"},
    {"0100 1110 0111 0001", "NOP"},
    {"0100 1110 0111 0010", "STOP", word, immediate},
    {"0100 1110 0111 0011", "RTE"},
    {"0100 1110 0111 0100", "Bad Opcode"},
    {"0100 1110 0111 0101", "RTS"},
    {"0100 1110 0111 0110", "TRAPV"},
    {"0100 1110 0111 0111", "RTR"},
    {"0100 1110 10.. ....", "JSR", longword, ea},
    {"0100 1110 11.. ....", "JMP", longword, ea},

    {"0101 ...0 .... ....", "ADDQ*", bits_7_6, quick, ea},
    {"0101 ...1 .... ....", "SUBQ*", bits_7_6, quick, ea},
    {"0101 .... 1100 1...", "DB?", word, dy, word_branch},
    {"0101 .... 11.. ....", "ST?", byte, ea},

    {"0110 0000 0000 0000", "BRA", word, word_branch},
    {"0110 0001 0000 0000", "BSR", word, word_branch},
    {"0110 .... 0000 0000", "B?", word, word_branch},
    {"0110 0000 .... ....", "BRA", byte, short_branch},
    {"0110 0001 .... ....", "BSR", byte, short_branch},
    {"0110 .... .... ....", "B?", byte, short_branch},

    {"0111 .... .... ....", "MOVEQ", longword, low_byte, dx},

    {"1000 ...1 0000 0...", "SBCD ", byte, dy, dx},
    {"1000 ...1 0000 1...", "SBCD ", byte, ay_predecrement, ax_predecrement},
    {"1000 ...0 .... ....", "OR*", bits_7_6, ea, dx},
    {"1000 ...1 .... ....", "OR*", bits_7_6, dx, ea, ';'},
    {"1000 ...0 11.. ....", "DIVU*", word, ea, dx},
    {"1000 ...1 11.. ....", "DIVS*", word, ea, dx},

    {"1001 .... 11.. ....", "SUBA*", bit_8, ea, ax},
    {"1001 ...0 .... ....", "SUB*", bits_7_6, ea, dx},
    {"1001 ...1 ..00 0...", "SUBX*", bits_7_6, dy, dx},
    {"1001 ...1 ..00 1...", "SUBX*", bits_7_6, ay_predecrement, ax_predecrement},
    {"1001 ...1 .... ....", "SUB*", bits_7_6, dx, ea},

    {"1010 .... .... ....", "Bad Opcode"},

    {"1011 .... 11.. ....", "CMPA*", bit_8, ea, ax},
    {"1011 ...0 .... ....", "CMP*", bits_7_6, ea, dx},
    {"1011 ...1 ..00 1...", "CMPM*", bits_7_6, ay_postincrement, ax_postincrement},
    {"1011 ...1 .... ....", "EOR*", bits_7_6, dx, ea},

    {"1100 ...1 0000 0...", "ABCD", byte, dy, dx},
    {"1100 ...1 0000 1...", "ABCD", byte, ay_predecrement, ax_predecrement},
    {"1100 ...1 0100 0...", "EXG*", longword, dy, dx},
    {"1100 ...1 0100 1...", "EXG*", longword, ay, ax},
    {"1100 ...1 1000 1...", "EXG*", longword, ay, dx},
    {"1100 ...0 .... ....", "AND*", bits_7_6, ea, dx},
    {"1100 ...1 .... ....", "AND*", bits_7_6, dx, ea},
    {"1100 ...0 11.. ....", "MULU*", word, ea, dx},
    {"1100 ...1 11.. ....", "MULS*", word, ea, dx},

    {"1101 .... 11.. ....", "ADDA*", bit_8, ea, ax},
    {"1101 ...0 .... ....", "ADD*", bits_7_6, ea, dx},
    {"1101 ...1 ..00 0...", "ADDX*", bits_7_6, dy, dx},
    {"1101 ...1 ..00 1...", "ADDX*", bits_7_6, ay_predecrement, ax_predecrement},
    {"1101 ...1 .... ....", "ADD*", bits_7_6, dx, ea},

    {"1110 .000 11.. ....", "ASR*", word, one, ea},
    {"1110 .001 11.. ....", "ASL*", word, one, ea},
    {"1110 .010 11.. ....", "LSR*", word, one, ea},
    {"1110 .011 11.. ....", "LSL*", word, one, ea},
    {"1110 .100 11.. ....", "ROXR*", word, one, ea},
    {"1110 .101 11.. ....", "ROXL*", word, one, ea},
    {"1110 .110 11.. ....", "ROR*", word, one, ea},
    {"1110 .111 11.. ....", "ROL*", word, one, ea},
    {"1110 ...0 ..00 0...", "ASR*", bits_7_6, quick, dy},
    {"1110 ...1 ..00 0...", "ASL*", bits_7_6, quick, dy},
    {"1110 ...0 ..00 1...", "LSR*", bits_7_6, quick, dy},
    {"1110 ...1 ..00 1...", "LSL*", bits_7_6, quick, dy},
    {"1110 ...0 ..01 0...", "ROXR*", bits_7_6, quick, dy},
    {"1110 ...1 ..01 0...", "ROXL*", bits_7_6, quick, dy},
    {"1110 ...0 ..01 1...", "ROR*", bits_7_6, quick, dy},
    {"1110 ...1 ..01 1...", "ROL*", bits_7_6, quick, dy},
    {"1110 ...0 ..10 0...", "ASR*", bits_7_6, dx, dy},
    {"1110 ...1 ..10 0...", "ASL*", bits_7_6, dx, dy},
    {"1110 ...0 ..10 1...", "LSR*", bits_7_6, dx, dy},
    {"1110 ...1 ..10 1...", "LSL*", bits_7_6, dx, dy},
    {"1110 ...0 ..11 0...", "ROXR*", bits_7_6, dx, dy},
    {"1110 ...1 ..11 0...", "ROXL*", bits_7_6, dx, dy},
    {"1110 ...0 ..11 1...", "ROR*", bits_7_6, dx, dy},
    {"1110 ...1 ..11 1...", "ROL*", bits_7_6, dx, dy},

    {"1111 .... .... ....", "Bad Opcode"},
    {".... .... .... ....", "Unknown Opcode"},
};

constexpr std::array size_suffixes{".B", ".W", ".L"};
// Indexed by bits 11 to 8 of the opcode. The first two show up with ST? and DB? alone, as in DBFa
// for 0x51C8, since the BRA and BSR rows catch these conditions before B? is reached.
constexpr std::array condition_names{"Tr", "Fa", "HI", "LS", "CC", "CS", "NE", "EQ",
                                     "VC", "VS", "PL", "MI", "GE", "LT", "GT", "LE"};
// The padding is done with resize(), which would cut a longer name. Mnemonics that take operands
// have at most seven characters with their suffix, such as MOVEM.L; the longer "Bad Opcode" and
// "Unknown Opcode" take none.
constexpr std::size_t operand_column = 8;

// Within an effective address, A7 goes by its other name.
std::string address_register(unsigned number) {
    // The operands ax, ay and their variants print the number themselves, so LINK shows A7 where
    // an effective address shows SP.
    return number == 7 ? "SP" : text_format("A%u", number);
}

// Decodes one instruction, taking its words in the order in which they are stored.
class Decoder {
public:
    // Keeps a reference to the code, so the array must outlive the decoder. The search finds a row
    // for every opcode, because the last one has sixteen dots and a fixed size, so its result can
    // be dereferenced without a check.
    explicit Decoder(const M68kCode& code)
        : code_(code), opcode_(code[0]),
          row_(*std::ranges::find_if(rows, [&](const Row& row) { return row.matches(code[0]); })) {}

    // To be called once per decoder, as words_taken_ and displacement_ carry the state of a single
    // pass. The text and the length come from the same walk through the words: 0x33FC 0x1234
    // 0x00FF 0x0000 becomes "MOVE.W  #$1234,($00FF0000)" with a length of 8.
    M68kDisassembly decode() {
        // Skipped here so that the source reads its words from code[2] on; loaded_list later looks
        // at code[1] directly. 0x4CDF 0x7FFF gives "MOVEM.L (SP)+,{a7-d0}[7f ff]", 4 bytes long.
        if (row_.second == loaded_list) // its mask comes before the source's words
            next_word();

        std::string text = mnemonic();
        if (row_.first != none) {
            if (!text.ends_with(' '))
                text.resize(operand_column, ' ');
            text += operand(row_.first);
        }
        // Has to stay a statement after the first operand's: joined in one expression, the two
        // could be evaluated in either order and take each other's words.
        if (row_.second != none)
            text += row_.separator + operand(row_.second);
        return {text, row_.takes_extension_words ? 2 * words_taken_ : 2};
    }

    // Of a branch that has been decoded, from the word after the opcode.
    std::optional<s32> displacement() const { return displacement_; }

private:
    // There is no bounds check. The longest form is an opcode with two long operands, 1 + 2 + 2
    // words, which just fills M68kCode; a new operand that takes words has to keep within that.
    unsigned next_word() { return code_[words_taken_++]; }

    unsigned next_long() {
        // In a variable of its own, since the two sides of | may be evaluated in either order and
        // the high word is stored first.
        const unsigned high = next_word();
        return high << 16 | next_word();
    }

    // Three bits, so 0 to 7: a register number, an addressing mode or a quick count.
    unsigned field(unsigned lowest_bit) const { return opcode_ >> lowest_bit & 7; }

    // Resolves the row's size to byte, word or longword. Bits 7 and 6 can't both be set in the
    // first case, as matches() has turned such a row down, so the cast stays within those three.
    Size size() const {
        switch (row_.size) {
        case bits_7_6: return static_cast<Size>(opcode_ >> 6 & 3);
        case bit_6: return opcode_ >> 6 & 1 ? longword : word;
        case bit_8: return opcode_ >> 8 & 1 ? longword : word;
        default: return row_.size;
        }
    }

    // The last character decides, so no row may have an empty mnemonic. The shortened stem is used
    // where that character is a placeholder; otherwise the name is returned whole, with its
    // closing blank if it has one.
    std::string mnemonic() const {
        const std::string stem(row_.mnemonic.substr(0, row_.mnemonic.size() - 1));
        switch (row_.mnemonic.back()) {
        case '*': return stem + size_suffixes[static_cast<std::size_t>(size())];
        case '?': return stem + condition_names[opcode_ >> 8 & 15];
        default: return std::string(row_.mnemonic);
        }
    }

    // A byte takes a whole word, of which the low half is shown. The size is the instruction's, so
    // immediate data as an effective address takes two words in a longword instruction and one in
    // the others.
    std::string immediate_data() {
        switch (size()) {
        case byte: return text_format("#$%.2X", next_word() & 0xFF);
        case word: return text_format("#$%.4X", next_word());
        default: return text_format("#$%.8X", next_long());
        }
    }

    // The size of the index is not shown.
    std::string indexed(const std::string& base) {
        // Bit 15 tells an address register from a data register, bits 14 to 12 give its number,
        // and the low byte is the displacement, shown unsigned: 0xD0FE with base A0 reads
        // "$FE(A0,A5)".
        const unsigned extension = next_word();
        const unsigned number = extension >> 12 & 7;
        const std::string index =
            extension & 0x8000 ? address_register(number) : text_format("D%u", number);
        return text_format("$%.2X(%s,%s)", extension & 0xFF, base.c_str(), index.c_str());
    }

    std::string effective_address(unsigned mode, unsigned number) {
        std::string base = address_register(number);
        switch (mode < 7 ? mode : mode + number) {
        case 0: return text_format("D%u", number);
        case 1: return base;
        case 2: return text_format("(%s)", base.c_str());
        case 3: return text_format("(%s)+", base.c_str());
        case 4: return text_format("-(%s)", base.c_str());
        // Displacements are shown as they are stored, here and relative to the PC: -2 reads $FFFE,
        // and no target is worked out.
        case 5: return text_format("$%.4X(%s)", next_word(), base.c_str());
        case 6: return indexed(base);
        case 7: return text_format("($%.4X)", next_word());
        case 8: return text_format("($%.8X)", next_long());
        case 9: return text_format("$%.4X(PC)", next_word());
        case 10: return indexed("PC");
        case 11: return immediate_data();
        default: return "???";
        }
    }

    // Prints the mask as two hex bytes, the high one first, without spelling out the registers.
    // `order` is a fixed text from the caller and isn't derived from the mask.
    static std::string register_list(const char* order, unsigned mask) {
        return text_format("{%s}[%02x %02x]", order, mask >> 8, mask & 0xFF);
    }

    std::string operand(Operand kind) {
        const unsigned x = field(9);
        const unsigned y = field(0);
        switch (kind) {
        case ea: return effective_address(field(3), y);
        // MOVE keeps its destination the other way round from its source: the mode in bits 8 to 6
        // and the register in bits 11 to 9.
        case move_destination: return effective_address(field(6), x);
        case dx: return text_format("D%u", x);
        case dy: return text_format("D%u", y);
        case ax: return text_format("A%u", x);
        case ay: return text_format("A%u", y);
        case ax_predecrement: return text_format("-(A%u)", x);
        case ay_predecrement: return text_format("-(A%u)", y);
        case ax_postincrement: return text_format("(A%u)+", x);
        case ay_postincrement: return text_format("(A%u)+", y);
        case ay_peripheral: return text_format("#$%.4X(A%u)", next_word(), y);
        case immediate: return immediate_data();
        // The low byte as stored, not reduced to the number of bits that the operand has.
        case bit_number: return text_format("#%u", next_word() & 0xFF);
        // Three bits can't hold 8, so 0 stands for it: 0x5048 is "ADDQ.W  #8,A0".
        case quick: return text_format("#%u", x == 0 ? 8 : x);
        case low_byte: return text_format("#$%.2X", opcode_ & 0xFF);
        case trap_number: return text_format("#$%X", opcode_ & 0xF);
        case one: return "#1";
        // The text shows the byte as stored, while the displacement is sign-extended: 0x60FE reads
        // "#$FE" and keeps -2.
        case short_branch: displacement_ = static_cast<s8>(opcode_); return operand(low_byte);
        // Looks at the word without taking it, which immediate_data() then does for the text. It
        // is code[1] in DB? as well, since the register before it takes no word.
        case word_branch: displacement_ = static_cast<s16>(code_[1]); return immediate_data();
        case stored_list: return register_list("d0-a7", next_word());
        case loaded_list: return register_list("a7-d0", code_[1]);
        case ccr: return "CCR";
        case sr: return "SR";
        case usp: return "USP";
        case none: break;
        }
        return {};
    }

    const M68kCode& code_;
    unsigned opcode_;
    const Row& row_;
    // Both the number of words so far and the index of the next one. It starts at 1 for the opcode
    // itself.
    u32 words_taken_ = 1;
    // Stays empty unless a branch operand has been formatted.
    std::optional<s32> displacement_;
};

} // namespace

M68kDisassembly disasm_m68k(const M68kCode& code) {
    return Decoder(code).decode();
}

M68kDisassembly disasm_m68k_decode(const M68kCode& code, u32 address) {
    Decoder decoder(code);
    // Has to run before displacement() is asked, which is empty until then.
    M68kDisassembly result = decoder.decode();
    if (const auto displacement = decoder.displacement()) {
        // Both branch lengths count from the word after the opcode. 0x6010 at 0x200 leads to 0x200
        // + 2 + 0x10 = 0x212; a negative displacement works through unsigned wrap-around, so
        // 0x60FE at 0x200 leads back to 0x200.
        const u32 target = address + 2 + *displacement;
        result.text += text_format(" [%02X:%04X]", target >> 16, target & 0xFFFF);
    }
    return result;
}

// Reads five words however short the instruction is, so peek_word is also asked for addresses up
// to 8 bytes beyond the start and has to cope with the end of a memory.
M68kCode disasm_m68k_fetch(u16 (*peek_word)(u32 address), u32 address) {
    M68kCode code;
    for (u16& next : code) {
        next = peek_word(address);
        address += 2;
    }
    return code;
}

} // namespace kesh
