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
    // Conditions are masks of all ones or all zeros. On a dithered picture branches would be
    // mispredicted half the time, and without them the compiler takes several pixels at once.
    static Pixel when(bool condition) { return -Pixel{condition}; }
    static Pixel same(Pixel a, Pixel b) { return when(a == b); }
    static Pixel pick(Pixel condition, Pixel yes, Pixel no) {
        return no ^ (condition & (yes ^ no));
    }

    template <Pixel (*top_left)(Around)>
    static Block each_corner(Around at) {
        return {top_left(at), top_left(at.mirrored()), top_left(at.flipped()),
                top_left(at.mirrored().flipped())};
    }

    // Where opposite neighbours agree, no diagonal edge passes.
    static Pixel is_level(Around at) {
        return same(at(-1, 0), at(1, 0)) | same(at(0, -1), at(0, 1));
    }

    static Pixel epx_corner(Around at) {
        return pick(same(at(-1, 0), at(0, -1)) & ~is_level(at), at(0, -1), at(0, 0));
    }

    static Pixel epx_plus_corner(Around at) {
        const Pixel p = at(0, 0), l = at(-1, 0), r = at(1, 0), u = at(0, -1), d = at(0, 1);
        const Pixel ur = at(1, -1), dl = at(-1, 1);
        const Pixel blended = Math::avg(u, p);

        const Pixel line_end = same(l, d) & same(p, ur);
        const Pixel square_corner =
            ~same(ur, r) & ~same(dl, d) & same(r, at(2, 0)) & same(d, at(0, 2));
        const Pixel long_step = same(ur, dl) & (same(l, at(-2, 0)) | same(u, at(0, -2)));
        const Pixel on_level = pick(line_end, blended, p);
        const Pixel on_slope = pick(square_corner, p, pick(long_step, blended, u));
        return pick(same(l, u), pick(is_level(at), on_level, on_slope), p);
    }

    // 2xSaI looks at the square of a pixel and those right of and below it:
    //     a b
    //     c d
    // A diagonal of equal pixels is taken for an edge or a line, and continued without blending.

    // Between a and b.
    static Pixel sai_between(Around at) {
        const Pixel a = at(0, 0), b = at(1, 0), c = at(0, 1), d = at(1, 1);
        const Pixel above_a = at(0, -1), above_b = at(1, -1);
        const Pixel falling = same(a, d), rising = same(b, c);

        // A line of two pixels down to one across, which crosses the gap.
        const Pixel steep_a =
            same(a, c) & same(a, above_b) & ~same(b, above_a) & same(b, at(2, -1));
        const Pixel steep_b =
            same(b, d) & same(b, above_a) & ~same(a, above_b) & same(a, at(-1, -1));
        const Pixel edge_a = falling & same(a, above_a) & same(b, at(2, 1));
        const Pixel edge_b = rising & same(b, above_b) & same(a, at(-1, 1));
        return pick(~rising & (steep_a | edge_a), a,
                    pick(~falling & (steep_b | edge_b), b, Math::avg(a, b)));
    }

    // In the middle of the square.
    static Pixel sai_middle(Around at) {
        const Pixel a = at(0, 0), b = at(1, 0), c = at(0, 1), d = at(1, 1);
        const Pixel falling = same(a, d), rising = same(b, c);

        // Where the diagonals cross, the colour that is rarer around them is the line, and wins.
        const auto pairs_of = [&](Pixel colour) -> Pixel {
            const auto pair = [&](Pixel one, Pixel other) {
                return same(one, colour) & same(other, colour) & 1;
            };
            return pair(at(-1, 0), at(0, -1)) + pair(at(1, -1), at(2, 0)) +
                   pair(at(-1, 1), at(0, 2)) + pair(at(2, 1), at(1, 2));
        };
        const Pixel a_rarer = when(pairs_of(a) < pairs_of(b)),
                    b_rarer = when(pairs_of(b) < pairs_of(a));
        return pick(falling & (~rising | a_rarer), a,
                    pick(rising & (~falling | b_rarer), b, Math::avg4(a, b, c, d)));
    }
};

} // namespace kesh
