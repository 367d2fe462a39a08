// The operations that instructions share. `apply` gives `to op from` and sets the condition codes.
#pragma once

#include "cpu/m68k/flags.h"

namespace kesh::m68k {

template <typename T>
bool add_overflows(T to, T from, T sum) {
    return top_bit<T>((to ^ sum) & (from ^ sum));
}

template <typename T>
bool subtract_overflows(T to, T from, T difference) {
    return top_bit<T>((to ^ from) & (to ^ difference));
}

struct Or {
    template <typename T>
    static T apply(Flags& flags, T to, T from) {
        return flags.set<T>(to | from);
    }
};

struct And {
    template <typename T>
    static T apply(Flags& flags, T to, T from) {
        return flags.set<T>(to & from);
    }
};

struct Eor {
    template <typename T>
    static T apply(Flags& flags, T to, T from) {
        return flags.set<T>(to ^ from);
    }
};

struct Add {
    template <typename T>
    static T apply(Flags& flags, T to, T from) {
        const T sum = to + from;
        flags.x = sum < to;
        return flags.set(sum, add_overflows(to, from, sum), flags.x);
    }
};

// Its result is never stored.
struct Cmp {
    template <typename T>
    static T apply(Flags& flags, T to, T from) {
        const T difference = to - from;
        return flags.set(difference, subtract_overflows(to, from, difference), from > to);
    }
};

struct Sub {
    template <typename T>
    static T apply(Flags& flags, T to, T from) {
        flags.x = from > to;
        return Cmp::apply(flags, to, from);
    }
};

struct Addx {
    template <typename T>
    static T apply(Flags& flags, T to, T from) {
        const u64 wide = u64{to} + from + flags.x;
        const T sum = static_cast<T>(wide);
        return flags.set_extended(sum, add_overflows(to, from, sum), sum != wide);
    }
};

struct Subx {
    template <typename T>
    static T apply(Flags& flags, T to, T from) {
        const u64 wide = u64{to} - from - flags.x;
        const T difference = static_cast<T>(wide);
        return flags.set_extended(difference, subtract_overflows(to, from, difference),
                                  difference != wide);
    }
};

// Recorded movies rely on the decimal operations as they are here. V is always clear, where the
// chip leaves a by-product of the correction.

struct Abcd {
    static u8 apply(Flags& flags, u8 to, u8 from) {
        const int sum = to + from + flags.x;
        const bool low_carry = (to & 15) + (from & 15) + flags.x > 9;
        const bool carry = sum > 0x99;
        return flags.set_extended<u8>(sum + (low_carry ? 6 : 0) + (carry ? 0x60 : 0), false, carry);
    }
};

// Unlike the chip, this also corrects a digit above 9 that came about without a borrow.
struct Sbcd {
    static u8 apply(Flags& flags, u8 to, u8 from) {
        const int difference = to - from - flags.x;
        const int low_digit = (to & 15) - (from & 15) - flags.x;
        const bool fix_low = low_digit < 0 || low_digit > 9;
        const bool fix_high = difference < 0 || difference > 0x99;
        const int result = difference - (fix_low ? 6 : 0) - (fix_high ? 0x60 : 0);
        return flags.set_extended<u8>(result, false, fix_high || result < 0);
    }
};

} // namespace kesh::m68k
