// Arithmetic on all the colour fields of a packed pixel at once. Each result rounds down.
#pragma once

#include "base/pixel_format.h"

namespace kesh {

template <typename Format>
struct PixelMath {
    using Pixel = typename Format::Pixel;

    static constexpr bool is_16_bit = sizeof(Pixel) == 2;

    static constexpr Pixel half(Pixel a) { return shifted<1>(a); }
    static constexpr Pixel quarter(Pixel a) { return shifted<2>(a); }
    static constexpr Pixel eighth(Pixel a) { return shifted<3>(a); }
    static constexpr Pixel three_quarters(Pixel a) { return avg(a, half(a)); }

    static constexpr Pixel avg(Pixel a, Pixel b) { return (a & b) + half(a ^ b); }

    // One less than avg where both fields are odd.
    static constexpr Pixel mavg(Pixel a, Pixel b) { return half(a) + half(b); }

    static constexpr Pixel avg4(Pixel a, Pixel b, Pixel c, Pixel d) {
        constexpr Pixel low = lowest<2>;
        const Pixel remainders = (a & low) + (b & low) + (c & low) + (d & low);
        return quarter(a) + quarter(b) + quarter(c) + quarter(d) + quarter(remainders);
    }

private:
    template <int bits>
    static constexpr Pixel lowest = Format::low_bits*((1 << bits) - 1);

    template <int bits>
    static constexpr Pixel shifted(Pixel a) {
        return a >> bits & (Format::all_bits & ~lowest<bits>) >> bits;
    }
};

} // namespace kesh
