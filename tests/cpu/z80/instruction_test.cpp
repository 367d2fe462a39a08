/*
 * Checks single Z80 instructions, or short runs of them, for their effect on registers, flags,
 * memory and time. Tables of cases written as text go through one checker that compares the whole
 * machine, so a stray change fails as surely as a missing one. Where a table would be too long,
 * loops cover conditions, opcode timings, 8-bit arithmetic and decimal adjustment, and compare the
 * core with results worked out separately in plain integers.
 */
#include <bit>

#include "cpu/z80/z80_fixture.h"

namespace kesh {
namespace {

// State is written as name=hex pairs. A register takes a value, an address takes bytes in memory
// order, so 8000=3412 puts the little-endian word 1234 at 8000. Registers that are not named start
// at 0, and PC at 0100.
struct Case {
    const char* name;
    const char* code;
    const char* before;
    const char* changes; // PC is after the code unless it is among them
    u32 cycles;
};

class Z80Instructions : public Z80Test {
protected:
    // Each case is set up twice. The first time nothing runs: the changes are laid over the
    // starting state to build the expected machine. The second time the code runs from the same
    // start. Whatever a case leaves out of its changes must therefore come through untouched.
    void check(std::initializer_list<Case> cases) {
        for (const Case& test : cases) {
            SCOPED_TRACE(test.name);
            start(test.code);
            set(test.before);
            z80.pc += std::string_view(test.code).size() / 2;
            set(test.changes);
            const std::string expected_registers = registers();
            const Bytes expected_memory = memory;

            start(test.code);
            set(test.before);
            // The case's cycles are also the slice's target. An instruction that takes too long
            // overshoots it, and one that is too quick lets the next one start, so either way the
            // odometer or the state gives it away.
            z80_exec(z80, test.cycles);
            EXPECT_EQ(z80.odometer, test.cycles);
            EXPECT_EQ(registers(), expected_registers);
            EXPECT_TRUE(memory == expected_memory);
        }
    }
};

// The flags, from bit 7 down: S Z 5 H 3 P/V N C.

TEST_F(Z80Instructions, LoadAndExchange) {
    // A word at FFFF takes its high byte from 0000. For ld a,i the flags AD are A8 from the value
    // itself, 04 from the interrupt gate in iff2 and the old carry, 01. R is worked out from the
    // time: 9 cycles after the load 9 / 4 = 2 is added to 80, and bit 7 drops out of what A
    // receives.
    check({
        {"ld b,l", "45", "hl=1234", "bc=3400", 4},
        {"ld e,d", "5A", "de=1234", "de=1212", 4},
        {"ld h,(hl)", "66", "hl=8000 8000=56", "hl=5600", 7},
        {"ld (hl),c", "71", "hl=8000 bc=1234", "8000=34", 7},
        {"ld a,n", "3E56", "af=00FF", "af=56FF", 7},
        {"ld (hl),n", "3656", "hl=8000", "8000=56", 10},
        {"ld a,(de)", "1A", "de=8000 8000=56", "af=5600", 7},
        {"ld (bc),a", "02", "af=5600 bc=8000", "8000=56", 7},
        {"ld a,(nn)", "3A0180", "8001=56", "af=5600", 13},
        {"ld (nn),a", "320180", "af=5600", "8001=56", 13},
        {"ld sp,nn", "313412", "", "sp=1234", 10},
        {"ld hl,(nn) wraps", "2AFFFF", "FFFF=34 0000=12", "hl=1234", 16},
        {"ld (nn),hl", "220080", "hl=1234", "8000=3412", 16},
        {"ld de,(nn)", "ED5B0080", "8000=3412", "de=1234", 20},
        {"ld (nn),sp", "ED730080", "sp=1234", "8000=3412", 20},
        {"ld sp,hl", "F9", "hl=1234", "sp=1234", 6},
        {"push de", "D5", "de=1234", "sp=FFFE FFFE=3412", 11},
        {"pop bc", "C1", "sp=8000 8000=3412", "bc=1234 sp=8002", 10},
        {"pop af, push af", "F1F5", "sp=8000 8000=FF12", "af=12FF", 21},
        {"ex de,hl", "EB", "de=1111 hl=2222", "de=2222 hl=1111", 4},
        {"ex af,af'", "08", "af=1128 af'=22D7", "af=22D7 af'=1128", 4},
        {"exx", "D9", "bc=0001 de=0002 hl=0003 hl'=0004",
         "bc=0000 de=0000 hl=0004 bc'=0001 de'=0002 hl'=0003", 4},
        {"ex (sp),hl", "E3", "hl=1234 sp=8000 8000=7856", "hl=5678 8000=3412", 19},
        {"ld i,a", "ED47", "af=5600", "i=56", 9},
        {"ld a,i shows the gate", "ED57", "af=0013 i=A8 iff2=04", "af=A8AD", 9},
        {"ld r,a, ld a,r", "ED4FED5F", "af=8000", "r=80 af=0200", 18},
    });
}

TEST_F(Z80Instructions, Arithmetic) {
    // Flags that an instruction leaves alone start out set, to show that they stay. inc b goes
    // from 03 to 95: sign, half carry and overflow for 80, the old carry kept, N cleared. The
    // 16-bit add keeps S, Z and P/V, while adc and sbc work them out. scf takes bits 3 and 5 from
    // A, 28; ccf has A at 0 and keeps them from F.
    check({
        {"add a,(hl)", "86", "af=7F00 hl=8000 8000=01", "af=8094", 7},
        {"sub n", "D601", "", "af=FFBB", 7},
        {"inc b", "04", "af=0003 bc=7FFF", "af=0095 bc=80FF", 4},
        {"inc l", "2C", "hl=12FF", "af=0050 hl=1200", 4},
        {"dec (hl)", "35", "hl=8000 8000=80", "af=003E 8000=7F", 11},
        {"dec a", "3D", "af=0101", "af=0043", 4},
        {"cpl", "2F", "af=55C5", "af=AAFF", 4},
        {"neg", "ED44", "af=8000", "af=8087", 8},
        {"neg of 0", "ED7C", "af=0001", "af=0042", 8},
        {"scf", "37", "af=28D6", "af=28ED", 4},
        {"ccf keeps bits 3 and 5", "3F", "af=002B", "af=0038", 4},
        {"add hl,de", "19", "af=00C6 hl=FFFF de=2801", "af=00FD hl=2800", 11},
        {"adc hl,bc", "ED4A", "af=0001 hl=7FFF", "af=0094 hl=8000", 15},
        {"adc hl,hl to 0", "ED6A", "hl=8000", "af=0045 hl=0000", 15},
        {"sbc hl,de", "ED52", "af=0001 hl=8000", "af=003E hl=7FFF", 15},
        {"sbc hl,sp borrows", "ED72", "af=0001 hl=1234 sp=FFFF", "af=0013", 15},
        {"inc de", "13", "de=00FF", "de=0100", 6},
        {"dec sp", "3B", "", "sp=FFFF", 6},
    });
}

TEST_F(Z80Instructions, ShiftsAndBits) {
    // The one-byte rotates of A keep S, Z and P/V, the CB forms set them from the result. rld
    // turns A=12 and 34 in memory into 13 and 42: the high digit of memory goes to A, the low one
    // moves up, and A's old low digit fills the gap.
    check({
        {"rlca", "07", "af=94D6", "af=29ED", 4},
        {"rrca", "0F", "af=0100", "af=8001", 4},
        {"rla", "17", "af=8000", "af=0001", 4},
        {"rra", "1F", "af=0201", "af=8100", 4},
        {"rlc b", "CB00", "bc=8100", "af=0005 bc=0300", 8},
        {"rrc c", "CB09", "bc=0001", "af=0081 bc=0080", 8},
        {"rl d", "CB12", "af=0001 de=4000", "af=0084 de=8100", 8},
        {"rr e", "CB1B", "de=0001", "af=0045 de=0000", 8},
        {"sla h", "CB24", "af=0001 hl=1400", "af=002C hl=2800", 8},
        {"sra (hl)", "CB2E", "hl=8000 8000=81", "af=0085 8000=C0", 15},
        {"sll b", "CB30", "bc=8000", "af=0045 bc=0100", 8},
        {"sll always sets p/v", "CB37", "af=0100", "af=0304", 8},
        {"srl l", "CB3D", "hl=0081", "af=0001 hl=0040", 8},
        {"rld", "ED6F", "af=1201 hl=8000 8000=34", "af=1301 8000=42", 18},
        {"rrd", "ED67", "af=1200 hl=8000 8000=34", "af=1404 8000=23", 18},
        {"bit 7,a", "CB7F", "af=FF01", "af=FF91", 8},
        {"bit 0,c clear", "CB41", "af=00AA bc=00FE", "af=0054", 8},
        {"bit 5,b", "CB68", "bc=2800", "af=0038", 8},
        {"bit 3,(hl) shows the address", "CB5E", "hl=2800 2800=08", "af=0018", 12},
        {"res 1,d", "CB8A", "de=FFFF", "de=FDFF", 8},
        {"set 6,(hl)", "CBF6", "hl=8000 8000=01", "8000=41", 15},
    });
}

TEST_F(Z80Instructions, Blocks) {
    // A repeated turn takes 21 cycles and the last one 16, so ldir over three bytes takes 58. With
    // DE one above HL it copies what it has just written, spreading one byte. A slice may end
    // between turns: PC then stays on the instruction, at 0100, and BC, DE and HL hold the
    // progress for the next slice.
    check({
        {"ldi", "EDA0", "af=00FB bc=0002 de=9000 hl=8000 8000=56",
         "af=00ED bc=0001 de=9001 hl=8001 9000=56", 16},
        {"ldir fills", "EDB0", "af=0004 bc=0003 de=8001 hl=8000 8000=56",
         "af=0000 bc=0000 de=8004 hl=8003 8001=565656", 58},
        {"lddr, cut short", "EDB8", "bc=0003 de=9002 hl=8002 8000=010203",
         "bc=0001 de=9000 hl=8000 9001=0203 pc=0100", 42},
        {"cpd", "EDA9", "af=1001 bc=0001 hl=8000 8000=11", "af=1093 bc=0000 hl=7FFF", 16},
        {"cpir finds", "EDB1", "af=5600 bc=0005 hl=8000 8000=0056", "af=5646 bc=0003 hl=8002", 39},
        {"ini", "EDA2", "af=003B bc=0400 hl=8000 8000=FF", "af=002C bc=0300 hl=8001 8000=00", 16},
        {"indr", "EDBA", "af=00FF bc=0200 hl=8001 8000=FFFF", "af=0044 bc=0000 hl=7FFF 8000=0000",
         37},
        {"outi", "EDA3", "bc=0200 hl=807F 807F=80", "af=0013 bc=0100 hl=8080", 16},
        {"otir, cut short", "EDB3", "bc=A900 hl=8000", "af=00A8 bc=A800 hl=8001 pc=0100", 21},
    });
}

TEST_F(Z80Instructions, ControlAndPorts) {
    // iff2 is the gate here and iff1 the copy kept for a return, so reti carries iff1 into iff2.
    // Port reads give 0. An undefined ED costs 4 cycles and the byte after it runs as a plain
    // opcode: ED3E05 is a pause and then ld a,5, 11 cycles in all.
    check({
        {"jp", "C33412", "", "pc=1234", 10},
        {"jp (hl)", "E9", "hl=1234", "pc=1234", 4},
        {"jr back", "1880", "", "pc=0082", 12},
        {"jr c", "3810", "af=0001", "pc=0112", 12},
        {"jr z, not taken", "2810", "", "", 7},
        {"djnz", "10FE", "", "bc=FF00 pc=0100", 13},
        {"djnz, not taken", "10FE", "bc=0100", "bc=0000", 10},
        {"call", "CD3412", "sp=8002", "pc=1234 sp=8000 8000=0301", 17},
        {"call m, not taken", "FC3412", "", "", 10},
        {"ret", "C9", "sp=8000 8000=3412", "pc=1234 sp=8002", 10},
        {"ret pe", "E8", "af=0004 sp=8000 8000=3412", "pc=1234 sp=8002", 17},
        {"rst 28", "EF", "sp=8002", "pc=0028 sp=8000 8000=0101", 11},
        {"reti", "ED4D", "iff1=04 sp=8000 8000=3412", "iff2=04 pc=1234 sp=8002", 14},
        {"im 0", "ED6E", "im=02", "im=00", 8},
        {"im 1", "ED56", "", "im=01", 8},
        {"im 2", "ED7E", "", "im=02", 8},
        {"di", "F300", "iff1=04 iff2=04", "iff1=00 iff2=00", 8},
        {"in a,(n)", "DB12", "af=56FF", "af=00FF", 11},
        {"in b,(c)", "ED40", "af=00BB bc=1234", "af=0045 bc=0034", 12},
        {"in (c)", "ED70", "hl=8000 8000=56", "af=0044", 12},
        {"out (c),a", "ED79", "af=56FF", "", 12},
        {"undefined ED is a nop", "ED3E05", "", "af=0500", 11},
        {"so is ED 77", "ED77", "af=5600 hl=8000", "8000=56", 11},
    });
}

TEST_F(Z80Instructions, Indexed) {
    // A prefix that has nothing to change costs 4 cycles, and of several only the last counts.
    // With a displacement H and L are the real registers, without one they become the halves of IX
    // or IY. DDCB shifts and sets store their result in memory and in the register that the opcode
    // names. In the last case the byte 41 serves twice, as bit 0,c and then as ld b,c.
    check({
        {"ld ix,nn", "DD213412", "", "ix=1234", 14},
        {"ld (nn),iy", "FD220080", "iy=1234", "8000=3412", 20},
        {"add ix,ix", "DD29", "ix=8001 hl=1111", "af=0001 ix=0002", 15},
        {"dec iy", "FD2B", "", "iy=FFFF", 10},
        {"ex (sp),ix", "DDE3", "ix=1234 sp=8000 8000=7856", "ix=5678 8000=3412", 23},
        {"push iy, pop ix", "FDE5DDE1", "iy=1234", "ix=1234 FFFE=3412", 29},
        {"jp (iy)", "FDE9", "iy=1234", "pc=1234", 8},
        {"ld h,(ix+d)", "DD66FF", "ix=8001 8000=56", "hl=5600", 19},
        {"ld (iy+d),l wraps", "FD7502", "iy=FFFF hl=1234", "0001=34", 19},
        {"ld (ix+d),n", "DD360156", "ix=8000", "8001=56", 19},
        {"inc (ix+d)", "DD3401", "ix=8000", "8001=01", 26},
        {"xor (iy+d)", "FDAE01", "af=0100 iy=8000 8001=01", "af=0044", 19},
        {"ld ixh,ixl", "DD65", "ix=1234 hl=5678", "ix=3434", 8},
        {"ld iyl,n", "FD2E56", "", "iy=0056", 11},
        {"inc ixh", "DD24", "", "ix=0100", 8},
        {"or iyh", "FDB4", "iy=0100", "af=0100", 8},
        {"inc e is unaffected", "DD1C", "", "de=0001", 8},
        {"so is ex de,hl", "DDEB", "ix=1111 hl=2222", "de=2222 hl=0000", 8},
        {"and ED", "DDED6B0080", "8000=3412", "hl=1234", 24},
        {"the last prefix counts", "DDFD23", "", "iy=0001", 14},
        {"rlc (ix+d),h", "DDCB0104", "ix=8000 8001=81", "af=0005 hl=0300 8001=03", 27},
        {"bit 1,(iy+d)", "FDCBFF4E", "iy=8001 8000=02", "af=0010", 20},
        {"set 0,(ix+d),a", "DDCB00C7", "ix=8000 8000=10", "af=1100 8000=11", 23},
        {"bit 0,c, then ld b,c", "DDCB0241", "bc=0001", "af=0010 bc=0101", 16},
    });
}

TEST_F(Z80Instructions, ConditionsTestTheirFlag) {
    constexpr std::array<u8, 4> flags{0x40, 0x01, 0x04, 0x80};
    for (int condition = 0; condition < 8; ++condition) {
        for (const bool set : {false, true}) {
            start(text_format("%02X3412", 0xC2 + 8 * condition));
            // Either the tested flag alone is set or every other one is, so a condition that looks
            // at the wrong flag fails. Conditions come in pairs, the odd one jumping when the flag
            // is set: 3 is jp c and uses flags[1], 0x01.
            z80_set_af(z80, set ? flags[condition / 2] : 0xFF ^ flags[condition / 2]);
            step();
            EXPECT_EQ(z80.pc, set == (condition % 2 == 1) ? 0x1234 : origin + 3) << condition;
        }
    }
}

// With F and B at 0. A 0 stands for HALT, DI, EI and the prefixes.
TEST_F(Z80Instructions, EveryOpcodeTakesItsCycles) {
    constexpr std::array<u8, 256> cycles{
        4,  10, 7,  6,  4,  4,  7,  4,  4,  11, 7,  6,  4,  4,  7, 4,  //
        13, 10, 7,  6,  4,  4,  7,  4,  12, 11, 7,  6,  4,  4,  7, 4,  //
        12, 10, 16, 6,  4,  4,  7,  4,  7,  11, 16, 6,  4,  4,  7, 4,  //
        12, 10, 13, 6,  11, 11, 10, 4,  7,  11, 13, 6,  4,  4,  7, 4,  //
        4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  //
        4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  //
        4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  //
        7,  7,  7,  7,  7,  7,  0,  7,  4,  4,  4,  4,  4,  4,  7, 4,  //
        4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  //
        4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  //
        4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  //
        4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,  //
        17, 10, 10, 10, 17, 11, 7,  11, 5,  10, 10, 0,  10, 17, 7, 11, //
        17, 10, 10, 11, 17, 11, 7,  11, 5,  4,  10, 11, 10, 0,  7, 11, //
        17, 10, 10, 19, 17, 11, 7,  11, 5,  4,  10, 4,  10, 0,  7, 11, //
        17, 10, 10, 0,  17, 11, 7,  11, 5,  6,  10, 0,  10, 0,  7, 11,
    };
    for (int op = 0; op < 256; ++op) {
        if (cycles[op] == 0)
            continue;
        start(text_format("%02X", op));
        EXPECT_EQ(step(), cycles[op]) << std::hex << op;
    }
}

// AF after an operation, worked out in whole numbers.
int expected_af(int operation, int a, int operand, int carry) {
    constexpr int compare = 7;
    int result = 0;
    int flags = 0;
    if (operation < 4 || operation == compare) {
        const int sign = operation < 2 ? 1 : -1;
        const int extra = operation == 1 || operation == 3 ? carry : 0;
        // Leaves its sum in result, so the unsigned call has to come last: that is the one the
        // code below masks to 8 bits. For 7F + 01 the digits give 16, beyond 15, for a half carry;
        // the signed view gives 128, beyond 127, for an overflow; the unsigned view stays within
        // 255.
        const auto outside = [&](int left, int right, int low, int high) {
            result = left + sign * (right + extra);
            return result < low || result > high;
        };
        flags |= outside(a % 16, operand % 16, 0, 15) ? 0x10 : 0;
        flags |= outside(static_cast<s8>(a), static_cast<s8>(operand), -128, 127) ? 0x04 : 0;
        flags |= outside(a, operand, 0, 255) ? 0x01 : 0;
        flags |= sign < 0 ? 0x02 : 0;
        result &= 0xFF;
    } else {
        result = std::array{a & operand, a ^ operand, a | operand}[operation - 4];
        flags |= std::popcount(static_cast<u8>(result)) % 2 == 0 ? 0x04 : 0;
        flags |= operation == 4 ? 0x10 : 0;
    }
    flags |= (result & 0x80) | (result == 0 ? 0x40 : 0);
    // A compare leaves A alone and shows bits 3 and 5 of its operand instead of the result.
    return operation == compare ? a << 8 | flags | (operand & 0x28)
                                : result << 8 | flags | (result & 0x28);
}

TEST_F(Z80Instructions, OperationsOnAFollowArithmetic) {
    for (int operation = 0; operation < 8; ++operation) {
        start(text_format("%02X", 0x81 + 8 * operation));
        // Bits 0 to 7 are A, 8 to 15 the operand and 16 the carry. A stride of 3 is odd, so it
        // still brings up each value of either byte while running a third of the combinations.
        for (int inputs = 0; inputs < 0x20000; inputs += 3) {
            const int a = inputs & 0xFF;
            const int operand = inputs >> 8 & 0xFF;
            const int carry = inputs >> 16;
            z80.pc = origin;
            z80.bc = operand;
            // All flags but the carry start set, so one that the operation should clear shows up
            // if it is left over.
            z80_set_af(z80, a << 8 | 0xFE | carry);
            step();
            ASSERT_EQ(z80_get_af(z80), expected_af(operation, a, operand, carry))
                << operation << " on " << a << ", " << operand << ", " << carry;
        }
    }
}

TEST_F(Z80Instructions, DaaMakesSumsAndDifferencesDecimal) {
    const auto packed = [](int number) { return number / 10 << 4 | number % 10; };
    for (const int sign : {1, -1}) {
        // add a,c or sub c, each followed by daa. For 12 - 34 the result is -22, which must appear
        // as 78 with the carry set.
        start(sign > 0 ? "8127" : "9127");
        for (int inputs = 0; inputs < 100 * 100; ++inputs) {
            z80.pc = origin;
            z80.a = packed(inputs / 100);
            z80.bc = packed(inputs % 100);
            step();
            step();
            const int result = inputs / 100 + sign * (inputs % 100);
            ASSERT_EQ(z80.a, packed((result + 100) % 100)) << sign * inputs;
            ASSERT_EQ(z80.f & 1, result < 0 || result > 99) << sign * inputs;
        }
    }
    check({
        {"after 09 + 09", "27", "af=1210", "af=180C", 4},
        {"a digit above 9", "27", "af=9A00", "af=0055", 4},
        {"after a subtraction", "27", "af=1512", "af=0F1E", 4},
    });
    EXPECT_EQ(z80.f, 0x1E);
    EXPECT_EQ(z80.xy, 0x1E);
}

} // namespace
} // namespace kesh
