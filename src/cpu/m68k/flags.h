// The condition codes of a running 68000, in a form that is cheap to set.
#pragma once

#include <limits>
#include <type_traits>

#include "cpu/m68k/m68k_context.h"

namespace kesh::m68k {

// An operand's size is its type: u8, u16 or u32.
template <typename T>
constexpr unsigned width = 8 * sizeof(T);

template <typename T>
constexpr bool is_long = sizeof(T) == 4;

template <typename T>
constexpr s32 sign_extend(T value) {
    return static_cast<std::make_signed_t<T>>(value);
}

template <typename T>
constexpr bool top_bit(T value) {
    return sign_extend(value) < 0;
}

// In the order of their encoding.
enum class Condition { t, f, hi, ls, cc, cs, ne, eq, vc, vs, pl, mi, ge, lt, gt, le };

struct Flags {
    // The last result, sign-extended. N is its sign and Z says that its low half is zero, so that
    // one store sets both and yet all four combinations exist.
    s64 nz = 0;
    bool v = false;
    bool c = false;
    bool x = false;

    bool n() const { return nz < 0; }
    bool z() const { return static_cast<u32>(nz) == 0; }

    void set_nz(bool negative, bool zero) {
        nz = (negative ? std::numeric_limits<s64>::min() : 0) | (zero ? 0 : 1);
    }

    // Sets N and Z from a result, which it hands on, and V and C as given.
    template <typename T>
    T set(T result, bool overflow = false, bool carry = false) {
        nz = sign_extend(result);
        v = overflow;
        c = carry;
        return result;
    }

    // For one step of a multi-precision operation: Z may be cleared, but is never set.
    template <typename T>
    T set_extended(T result, bool overflow, bool carry) {
        set_nz(top_bit(result), z() && result == 0);
        v = overflow;
        x = c = carry;
        return result;
    }

    u16 ccr() const {
        return x * m68k_sr_x + n() * m68k_sr_n + z() * m68k_sr_z + v * m68k_sr_v + c * m68k_sr_c;
    }

    void set_ccr(u16 bits) {
        set_nz((bits & m68k_sr_n) != 0, (bits & m68k_sr_z) != 0);
        v = (bits & m68k_sr_v) != 0;
        c = (bits & m68k_sr_c) != 0;
        x = (bits & m68k_sr_x) != 0;
    }

    bool holds(Condition condition) const {
        switch (condition) {
        case Condition::t: return true;
        case Condition::f: return false;
        case Condition::hi: return !c && !z();
        case Condition::ls: return c || z();
        case Condition::cc: return !c;
        case Condition::cs: return c;
        case Condition::ne: return !z();
        case Condition::eq: return z();
        case Condition::vc: return !v;
        case Condition::vs: return v;
        case Condition::pl: return !n();
        case Condition::mi: return n();
        case Condition::ge: return n() == v;
        case Condition::lt: return n() != v;
        case Condition::gt: return !z() && n() == v;
        case Condition::le: return z() || n() != v;
        }
        return false;
    }
};

} // namespace kesh::m68k
