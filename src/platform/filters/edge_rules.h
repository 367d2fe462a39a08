// The filters that look for edges, to keep them sharp and round their steps: EPX, EPX+ and 2xSaI.
#pragma once

#include "platform/filters/neighbours.h"
#include "platform/filters/pixel_math.h"

namespace kesh {

template <typename Format>
struct EdgeRules {
    using Math = PixelMath<Format>;
    using Pixel = typename Format::Pixel;
    using Around = Neighbours<Pixel>;
    using Block = PixelBlock<Pixel>;

    static Block epx(Around at) { return each_corner<epx_corner>(at); }
    static Block epx_plus(Around at) { return each_corner<epx_plus_corner>(at); }

    // The pixel stays as it is; the other three lie between it and its neighbours.
    static Block sai(Around at) {
        return {at(0, 0), sai_between(at), sai_between(at.transposed()), sai_middle(at)};
    }

private:
    template <Pixel (*top_left)(Around)>
    static Block each_corner(Around at) {
        return {top_left(at), top_left(at.mirrored()), top_left(at.flipped()),
                top_left(at.mirrored().flipped())};
    }

    // Where opposite neighbours agree, no diagonal edge passes.
    static bool is_level(Around at) { return at(-1, 0) == at(1, 0) || at(0, -1) == at(0, 1); }

    static Pixel epx_corner(Around at) {
        return at(-1, 0) == at(0, -1) && !is_level(at) ? at(0, -1) : at(0, 0);
    }

    static Pixel epx_plus_corner(Around at) {
        const Pixel p = at(0, 0), l = at(-1, 0), u = at(0, -1);
        if (l != u || l == p)
            return p;
        const Pixel r = at(1, 0), d = at(0, 1), ur = at(1, -1), dl = at(-1, 1);
        if (is_level(at))
            return l == d && p == ur ? Math::avg(l, p) : p;

        const bool square_corner = ur != r && dl != d && r == at(2, 0) && d == at(0, 2);
        if (square_corner)
            return p;
        return ur == dl && (l == at(-2, 0) || u == at(0, -2)) ? Math::avg(u, p) : u;
    }

    // 2xSaI looks at the square of a pixel and those right of and below it:
    //     a b
    //     c d
    // A diagonal of equal pixels is taken for an edge or a line, and continued without blending.

    // Between a and b.
    static Pixel sai_between(Around at) {
        const Pixel a = at(0, 0), b = at(1, 0), c = at(0, 1), d = at(1, 1);
        if (a == b)
            return a;
        const Pixel above_a = at(0, -1), above_b = at(1, -1);
        const bool falling = a == d, rising = b == c;

        // A line of two pixels down to one across, which crosses the gap.
        const bool steep_a = a == c && a == above_b && b != above_a && b == at(2, -1);
        const bool steep_b = b == d && b == above_a && a != above_b && a == at(-1, -1);
        if (!rising && (steep_a || (falling && a == above_a && b == at(2, 1))))
            return a;
        if (!falling && (steep_b || (rising && b == above_b && a == at(-1, 1))))
            return b;
        return Math::avg(a, b);
    }

    // In the middle of the square.
    static Pixel sai_middle(Around at) {
        const Pixel a = at(0, 0), b = at(1, 0), c = at(0, 1), d = at(1, 1);
        const bool falling = a == d, rising = b == c;
        if (falling && (!rising || a == b))
            return a;
        if (rising && !falling)
            return b;
        if (falling) {
            // The diagonals cross. The colour that is rarer around them is the line, and wins.
            const auto vote = [&](Pixel one, Pixel other) {
                return one == other ? (one == b) - (one == a) : 0;
            };
            const int for_a = vote(at(-1, 0), at(0, -1)) + vote(at(1, -1), at(2, 0)) +
                              vote(at(-1, 1), at(0, 2)) + vote(at(2, 1), at(1, 2));
            if (for_a != 0)
                return for_a > 0 ? a : b;
        }
        return Math::avg4(a, b, c, d);
    }
};

} // namespace kesh
