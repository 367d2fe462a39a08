// In a template, '*' stands for an operand byte and '#' for an operand word.
#include "tools/disasm/z80_disassembler.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "machine/bus_z80.h"

namespace kesh {
namespace {

// The address with its colon and blank takes 6 characters and the longest instruction 4 bytes, or
// 8 digits, so at least 4 blanks remain before the mnemonic.
constexpr std::size_t mnemonic_column = 18;

constexpr u8 prefix_bits = 0xCB;
constexpr u8 prefix_ix = 0xDD;
constexpr u8 prefix_extended = 0xED;
constexpr u8 prefix_iy = 0xFD;
constexpr u8 opcode_halt = 0x76;
constexpr u8 opcode_ex_de_hl = 0xEB;

// clang-format off
constexpr std::array<std::string_view, 64> opcodes_00{
    "NOP",       "LD BC,#h",  "LD (BC),A",  "INC BC", "INC B",    "DEC B",    "LD B,*h",    "RLCA",
    "EX AF,AF'", "ADD HL,BC", "LD A,(BC)",  "DEC BC", "INC C",    "DEC C",    "LD C,*h",    "RRCA",
    "DJNZ *h",   "LD DE,#h",  "LD (DE),A",  "INC DE", "INC D",    "DEC D",    "LD D,*h",    "RLA",
    "JR *h",     "ADD HL,DE", "LD A,(DE)",  "DEC DE", "INC E",    "DEC E",    "LD E,*h",    "RRA",
    "JR NZ,*h",  "LD HL,#h",  "LD (#h),HL", "INC HL", "INC H",    "DEC H",    "LD H,*h",    "DAA",
    "JR Z,*h",   "ADD HL,HL", "LD HL,(#h)", "DEC HL", "INC L",    "DEC L",    "LD L,*h",    "CPL",
    "JR NC,*h",  "LD SP,#h",  "LD (#h),A",  "INC SP", "INC (HL)", "DEC (HL)", "LD (HL),*h", "SCF",
    "JR C,*h",   "ADD HL,SP", "LD A,(#h)",  "DEC SP", "INC A",    "DEC A",    "LD A,*h",    "CCF",
};

// Entry 0 is opcode 0xC0. take_template() deals with a leading prefix before any lookup, so a PFX
// name shows up for a second prefix after DD or FD.
constexpr std::array<std::string_view, 64> opcodes_c0{
    "RET NZ", "POP BC",   "JP NZ,#h", "JP #h",      "CALL NZ,#h", "PUSH BC", "ADD *h", "RST 00h",
    "RET Z",  "RET",      "JP Z,#h",  "PFX_CB",     "CALL Z,#h",  "CALL #h", "ADC *h", "RST 08h",
    "RET NC", "POP DE",   "JP NC,#h", "OUTA (*h)",  "CALL NC,#h", "PUSH DE", "SUB *h", "RST 10h",
    "RET C",  "EXX",      "JP C,#h",  "INA (*h)",   "CALL C,#h",  "PFX_DD",  "SBC *h", "RST 18h",
    "RET PO", "POP HL",   "JP PO,#h", "EX HL,(SP)", "CALL PO,#h", "PUSH HL", "AND *h", "RST 20h",
    "RET PE", "LD PC,HL", "JP PE,#h", "EX DE,HL",   "CALL PE,#h", "PFX_ED",  "XOR *h", "RST 28h",
    "RET P",  "POP AF",   "JP P,#h",  "DI",         "CALL P,#h",  "PUSH AF", "OR *h",  "RST 30h",
    "RET M",  "LD SP,HL", "JP M,#h",  "EI",         "CALL M,#h",  "PFX_FD",  "CP *h",  "RST 38h",
};

// For ED followed by 0x40 to 0x7F; entry 0 is 0x40.
constexpr std::array<std::string_view, 64> extended_40{
    "IN B,(C)", "OUT (C),B", "SBC HL,BC", "LD (#h),BC", "NEG", "RETN", "IM 0", "LD I,A",
    "IN C,(C)", "OUT (C),C", "ADC HL,BC", "LD BC,(#h)", "NEG", "RETI", "IM 0", "LD R,A",
    "IN D,(C)", "OUT (C),D", "SBC HL,DE", "LD (#h),DE", "NEG", "RETN", "IM 1", "LD A,I",
    "IN E,(C)", "OUT (C),E", "ADC HL,DE", "LD DE,(#h)", "NEG", "RETN", "IM 2", "LD A,R",
    "IN H,(C)", "OUT (C),H", "SBC HL,HL", "LD (#h),HL", "NEG", "RETN", "IM 0", "RRD",
    "IN L,(C)", "OUT (C),L", "ADC HL,HL", "LD HL,(#h)", "NEG", "RETN", "IM 0", "RLD",
    "IN F,(C)", "OUT (C),0", "SBC HL,SP", "LD (#h),SP", "NEG", "RETN", "IM 1", "NOP",
    "IN A,(C)", "OUT (C),A", "ADC HL,SP", "LD SP,(#h)", "NEG", "RETN", "IM 2", "NOP",
};

// The first half of each row of eight from 0xA0.
constexpr std::array<std::string_view, 16> extended_a0{
    "LDI",  "CPI",  "INI",  "OUTI",
    "LDD",  "CPD",  "IND",  "OUTD",
    "LDIR", "CPIR", "INIR", "OTIR",
    "LDDR", "CPDR", "INDR", "OTDR",
};
// clang-format on

constexpr std::array registers{"B", "C", "D", "E", "H", "L", "(HL)", "A"};
constexpr std::array arithmetic{"ADD", "ADC", "SUB", "SBC", "AND", "XOR", "OR", "CP"};
constexpr std::array shifts{"RLC", "RRC", "RL", "RR", "SLA", "SRA", "SLL", "SRL"};
// Indexed by the quarter less one, as quarter 0 holds the shifts.
constexpr std::array bit_operations{"BIT", "RES", "SET"};

// The three fields of an opcode, from the top.
struct Fields {
    // Takes bits 7 and 6, bits 5 to 3, and bits 2 to 0: 0x46 splits into 1, 0 and 6, which
    // plain_template() reads as "LD B,(HL)".
    explicit Fields(u8 opcode) : quarter(opcode >> 6), row(opcode >> 3 & 7), column(opcode & 7) {}

    // The template functions unpack these members by position, so their order has to stay.
    unsigned quarter;
    unsigned row;
    unsigned column;
};

std::string plain_template(u8 opcode) {
    const auto [quarter, row, column] = Fields(opcode);
    // Has to come before the switch: by its fields 0x76 would read "LD (HL),(HL)", whose place
    // HALT takes.
    if (opcode == opcode_halt)
        return "HALT";
    switch (quarter) {
    case 0: return std::string(opcodes_00[opcode]);
    case 1: return text_format("LD %s,%s", registers[row], registers[column]);
    case 2: return text_format("%s %s", arithmetic[row], registers[column]);
    // Brings 0xC0 to 0xFF down to 0 to 63. In quarter 0 the opcode is below 64 already and needs
    // no such step.
    default: return std::string(opcodes_c0[opcode % 64]);
    }
}

std::string bits_template(u8 opcode) {
    const auto [quarter, row, column] = Fields(opcode);
    // In quarter 0 the row picks the shift; in the others it is the number of the bit, so 0x7E is
    // "BIT 7,(HL)".
    if (quarter == 0)
        return text_format("%s %s", shifts[row], column == 6 ? "xHL" : registers[column]);
    return text_format("%s %u,%s", bit_operations[quarter - 1], row, registers[column]);
}

std::string extended_template(u8 opcode) {
    const auto [quarter, row, column] = Fields(opcode);
    if (quarter == 1)
        return std::string(extended_40[opcode % 64]);
    // The block instructions fill rows 4 to 7, but just the first four columns. 0xB0 has row 6 and
    // column 0, hence entry 2 * 4 + 0 = 8, LDIR.
    if (quarter == 2 && row >= 4 && column < 4)
        return std::string(extended_a0[row % 4 * 4 + column]);
    // The remaining opcodes are shown as data. Both bytes have been taken by now, so the listing
    // goes on after them.
    return text_format("DB ED,%.2X", opcode);
}

// The plain template, with the index register in the place of HL.
std::string indexed_template(u8 opcode, const std::string& index) {
    std::string plain = plain_template(opcode);
    // Beside a memory operand H and L keep their names, as in "LD H,(IX+*h)", hence the early
    // return. The added '*' makes disasm_z80() take the displacement, ahead of an immediate
    // further right: DD 36 05 0A becomes "LD (IX+5h),Ah".
    if (const std::size_t at = plain.find("(HL)"); at != std::string::npos)
        return plain.replace(at + 1, 2, index + "+*h");
    const std::size_t blank = plain.find(' ');
    if (blank == std::string::npos || opcode == opcode_ex_de_hl) // which ignores the prefix
        return plain;

    std::string text = plain.substr(0, blank);
    char separator = ' ';
    // Operands are compared whole, so the letters H and L inside a longer one, or the 'h' after a
    // number, stay as they are. DD 65, a prefixed "LD H,L", becomes "LD IXh,IXl".
    for (const auto operand : text_split(std::string_view(plain).substr(blank + 1), ',')) {
        text += separator;
        if (operand == "HL")
            text += index;
        else if (operand == "H" || operand == "L")
            text += index + text_lower(operand);
        else
            text += operand;
        separator = ',';
    }
    return text;
}

// Takes an instruction's bytes, and lists them at the start of its line.
class Listing {
public:
    explicit Listing(u16 address) : address_(address), text_(text_format("%.4X: ", address)) {}

    // The RAM appears twice. Beyond it the Z80 runs NOPs.
    u8 next() {
        // With 8 KB of RAM, 0x2005 reads the byte at 0x0005, and 0x4000 reads 0.
        const u8 byte = address_ < 2 * z80_ram.size() ? z80_ram[address_ % z80_ram.size()] : 0;
        // Wraps from 0xFFFF to 0, as the address has 16 bits.
        ++address_;
        text_ += text_format("%.2X", byte);
        return byte;
    }

    u16 address() const { return address_; }
    const std::string& text() const { return text_; }

private:
    u16 address_;
    std::string text_;
};

// Takes the prefixes and the opcode and leaves the operand bytes to disasm_z80(), which takes them
// as it meets the placeholders.
std::string take_template(Listing& listing) {
    const u8 first = listing.next();
    if (first == prefix_bits)
        return bits_template(listing.next());
    if (first == prefix_extended)
        return extended_template(listing.next());
    if (first != prefix_ix && first != prefix_iy)
        return plain_template(first);

    const char* const index = first == prefix_ix ? "IX" : "IY";
    if (const u8 second = listing.next(); second != prefix_bits)
        return indexed_template(second, index);
    // After an index prefix and CB the displacement stands before the opcode, so it has to be
    // taken first. It goes into the text at once and leaves no placeholder: DD CB 05 06 is "RLC
    // xHL, (IX+05)".
    const u8 displacement = listing.next();
    return bits_template(listing.next()) + text_format(", (%s+%.2X)", index, displacement);
}

} // namespace

std::string disasm_z80(u16& address) {
    Listing listing(address);
    std::string mnemonic;
    // The template is built once, before the loop, so the opcode bytes come first. Placeholders
    // are then filled from left to right, and their order in a template has to be the order in
    // which the operands are stored.
    for (const char character : take_template(listing)) {
        if (character == '*') {
            // Shown as stored and without padding. A relative jump therefore shows its
            // displacement and not its target: 18 FE is "JR FEh".
            mnemonic += text_format("%X", listing.next());
        } else if (character == '#') {
            // The low byte is stored first, and a variable of its own fixes the order of the two
            // reads: 21 34 12 is "LD HL,1234h".
            const u8 low = listing.next();
            mnemonic += text_format("%X", listing.next() << 8 | low);
        } else {
            mnemonic += character;
        }
    }
    // Set after the last operand byte has been taken, so that the caller can list the next
    // instruction by calling again.
    address = listing.address();

    std::string line = listing.text();
    // The maximum makes sure that resize() can pad the line but not cut it.
    line.resize(std::max(line.size(), mnemonic_column), ' ');
    return line + mnemonic;
}

} // namespace kesh
