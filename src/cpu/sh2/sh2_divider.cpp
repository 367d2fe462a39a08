// The division unit. Results appear at once, and an overflow raises no interrupt.
#include <limits>

#include "cpu/sh2/sh2_internal.h"

namespace kesh {

namespace {

constexpr u32 overflow_flag = 0x01;

u32 magnitude(s32 value) {
    return value < 0 ? -static_cast<u32>(value) : value;
}

void saturate(Sh2Divider& unit) {
    const bool negative = (unit.high ^ unit.divisor) >> 31;
    unit.low = negative ? 0x80000000 : 0x7FFFFFFF;
    unit.high = 0;
    unit.control |= overflow_flag;
}

// The unit judges by bits 31 to 62 of the dividend, and so gives up on a few quotients that fit.
bool looks_too_large(s64 dividend, s32 divisor) {
    const auto top = static_cast<s32>(dividend >> 31);
    return top != -1 && magnitude(top) >= magnitude(divisor);
}

void divide(Sh2Divider& unit, bool check_first) {
    const auto dividend = static_cast<s64>(u64{unit.high} << 32 | unit.low);
    const auto divisor = static_cast<s32>(unit.divisor);
    if (divisor == 0) {
        unit.control |= overflow_flag;
        return;
    }
    // The most negative dividend over -1 would trap on the host.
    if (dividend == std::numeric_limits<s64>::min() ||
        (check_first && looks_too_large(dividend, divisor))) {
        saturate(unit);
        return;
    }
    const s64 quotient = dividend / divisor;
    if (quotient != static_cast<s32>(quotient)) {
        saturate(unit);
        return;
    }
    unit.low = static_cast<u32>(quotient);
    unit.high = static_cast<u32>(dividend % divisor);
}

} // namespace

void sh2_divide_32(Sh2Divider& unit, u32 dividend) {
    unit.low = dividend;
    unit.high = static_cast<s32>(dividend) >> 31;
    divide(unit, false);
}

void sh2_divide_64(Sh2Divider& unit, u32 dividend_low) {
    unit.low = dividend_low;
    divide(unit, true);
}

} // namespace kesh
