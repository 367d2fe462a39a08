// The filters that treat every pixel alike: scanlines, interpolation, and the two together.
//
// At 16 bits there are two forms. The one written for packed integer instructions (`packed`) takes
// less from the line below and rounds lower. The plain one lays the interpolated line out half a
// pixel to the left, and for the other modes uses the exact averages of the 32-bit form below the
// line. Both interpolate along the line with the mask average.
#pragma once

#include "platform/filters/neighbours.h"
#include "platform/filters/pixel_math.h"

namespace kesh {

template <typename Format, bool packed>
struct LineRules : PixelMath<Format> {
    using Math = PixelMath<Format>;
    using Pixel = typename Format::Pixel;
    using Around = Neighbours<Pixel>;
    using Block = PixelBlock<Pixel>;
    using Math::avg, Math::eighth, Math::half, Math::is_16_bit, Math::mavg, Math::quarter,
        Math::three_quarters;

    static constexpr bool packed_16 = is_16_bit && packed;
    static constexpr bool shifted_16 = is_16_bit && !packed;

    static Block scanline(Around at) { return doubled_over(at, 0); }
    static Block scanline50(Around at) { return doubled_over(at, half(at(0, 0))); }
    static Block scanline25(Around at) { return doubled_over(at, dimmed(at(0, 0))); }

    static Block interpolated(Around at) {
        const Pixel p = at(0, 0), r = at(1, 0), d = at(0, 1), dr = at(1, 1);
        if constexpr (shifted_16)
            return {mavg(p, r), r, mavg(mavg(p, r), mavg(d, dr)), mavg(r, dr)};
        return widened_over(at, mix(p, d), mix(mix(p, r), mix(d, dr)));
    }

    static Block interpolated_scanline(Around at) {
        if constexpr (shifted_16)
            return {mavg(at(0, 0), at(1, 0)), at(1, 0), 0, 0};
        return widened_over(at, 0, 0);
    }

    static Block interpolated_scanline50(Around at) {
        if constexpr (packed_16)
            return widened_over(at, half(at(0, 0)), quarter(at(0, 0)) + quarter(at(1, 0)));
        const Block full = exact_interpolated(at);
        return widened_over(at, half(full.bottom_left), half(full.bottom_right));
    }

    static Block interpolated_scanline25(Around at) {
        if constexpr (packed_16) {
            const Pixel left = dimmed(at(0, 0));
            return widened_over(at, left, half(left) + eighth(at(1, 0)) + quarter(at(1, 0)));
        }
        const Block full = exact_interpolated(at);
        return widened_over(at, dimmed(full.bottom_left), dimmed(full.bottom_right));
    }

private:
    // The horizontal average of every 16-bit form is the mask average.
    static Pixel mix(Pixel a, Pixel b) { return is_16_bit ? mavg(a, b) : avg(a, b); }
    static Pixel dimmed(Pixel a) { return packed_16 ? half(a) + quarter(a) : three_quarters(a); }

    static Block exact_interpolated(Around at) {
        const Pixel p = at(0, 0), r = at(1, 0), d = at(0, 1), dr = at(1, 1);
        return {p, avg(p, r), avg(p, d), avg(avg(p, r), avg(d, dr))};
    }

    static Block doubled_over(Around at, Pixel below) { return {at(0, 0), at(0, 0), below, below}; }

    static Block widened_over(Around at, Pixel below_left, Pixel below_right) {
        return {at(0, 0), mix(at(0, 0), at(1, 0)), below_left, below_right};
    }
};

} // namespace kesh
