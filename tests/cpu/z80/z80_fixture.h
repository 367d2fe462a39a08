// A Z80 on a flat 64 KB, and its state as text.
#pragma once

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include "base/text.h"
#include "cpu/z80/z80.h"

namespace kesh {

// Tests write a program and the starting state as text, run it with step(), and compare what
// registers() returns. The two maps point into z80, so set() writes straight to its fields, and
// z80 must stay a member of the same object as they do.
class Z80Test : public testing::Test {
protected:
    static constexpr u16 origin = 0x0100;

    // The empty program leaves zeros in memory, which are NOPs, so a test may call set() and
    // step() without calling start() first.
    Z80Test() { start(""); }

    // Clears everything, and puts PC on the code, which is in hexadecimal.
    void start(std::string_view code) {
        // A test may call start() again, so the old program has to go. The code is poked in last,
        // or this fill would wipe it.
        std::ranges::fill(memory, 0);
        z80_init(z80);
        z80_set_ram(z80, memory, memory.size());
        z80_add_fetch(z80, 0x00, 0xFF, memory);
        z80_set_pc(z80, origin);
        poke(origin, code);
    }

    void poke(u16 address, std::string_view bytes) {
        // Two digits make a byte: "34FF" at 8000 puts 0x34 at 0x8000 and 0xFF at 0x8001. The
        // address has 16 bits, so it wraps from 0xFFFF to 0.
        for (std::size_t at = 0; at < bytes.size(); at += 2)
            memory[address++] = hex(bytes.substr(at, 2));
    }

    // Takes text such as "af=1200 hl=8000 8000=34FF": registers, and bytes at addresses.
    void set(std::string_view assignments) {
        // Register names are tried before addresses. "bc" is also a hexadecimal number, so memory
        // at 0x00BC has to be written as "00BC=12".
        for (const std::string_view word : text_split(assignments, ' ')) {
            if (word.empty())
                continue;
            const auto sides = text_split(word, '=');
            if (sides[0] == "af")
                z80_set_af(z80, hex(sides[1]));
            else if (sides[0] == "af'")
                z80_set_af2(z80, hex(sides[1]));
            else if (pairs_.contains(sides[0]))
                *pairs_.at(sides[0]) = hex(sides[1]);
            else if (bytes_.contains(sides[0]))
                *bytes_.at(sides[0]) = hex(sides[1]);
            else
                poke(hex(sides[0]), sides[1]);
        }
    }

    std::string registers() const {
        std::string text = text_format("af=%04X af'=%04X", z80_get_af(z80), z80_get_af2(z80));
        // The maps sort by name, which fixes the order of the text: bc, bc', de and so on. The
        // keys are string literals, so data() ends in the null that %s needs.
        for (const auto& [name, pair] : pairs_)
            text += text_format(" %s=%04X", name.data(), *pair);
        for (const auto& [name, byte] : bytes_)
            text += text_format(" %s=%02X", name.data(), *byte);
        return text;
    }

    // Runs one instruction and returns its cycles.
    u32 step() {
        // Clearing it first makes the odometer count this step alone.
        z80_clear_odometer(z80);
        z80_exec(z80, 1);
        return z80.odometer;
    }

    Bytes memory = Bytes(0x10000);
    Z80Context z80;

private:
    static u16 hex(std::string_view digits) { return text_to_integer(digits, 16).value(); }

    const std::map<std::string_view, u16*> pairs_{
        {"bc", &z80.bc},   {"de", &z80.de}, {"hl", &z80.hl}, {"bc'", &z80.bc2}, {"de'", &z80.de2},
        {"hl'", &z80.hl2}, {"ix", &z80.ix}, {"iy", &z80.iy}, {"sp", &z80.sp},   {"pc", &z80.pc},
    };
    const std::map<std::string_view, u8*> bytes_{
        {"i", &z80.i},       {"im", &z80.im},    {"iff1", &z80.iff1},
        {"iff2", &z80.iff2}, {"r", &z80.r_base},
    };
};

} // namespace kesh
