/*
 * Turns shapes, text and images into single pixels of the screen buffer. plot_area and plot_border
 * clip a box to the drawing area and hand its points to a pen, which either mixes in a colour or
 * puts the pixel through a filter. Pens and offset_of check no bounds, so whoever calls them must
 * clip or clamp first. Reading pixels and gd images go by the size of the shown picture instead,
 * and one description of the gd header serves both reading and writing.
 */
#include "script/drawing.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "base/record.h"
#include "platform/video/osd_font.h"
#include "platform/video/screen_canvas.h"
#include "platform/video/video_output.h"

namespace kesh {
namespace {

constexpr Size area{320, 224};

constexpr int line_height = 8;
// The most that take_line returns. 79 glyph widths must fit into the 318 pixels up to
// text_right_edge, or std::clamp in draw_text_lines would get a high limit below its low one.
constexpr std::size_t longest_line = 79;
constexpr int text_right_edge = 318;
constexpr int lowest_text_top = 217;

constexpr std::size_t gd_header_size = 11;
constexpr std::size_t gd_pixel_size = 4;

constexpr u32 rgb_bits = 0xFFFFFF;
constexpr u32 opaque_bits = 0xFF000000; // without them a screenshot takes a pixel for backdrop

bool inside(Point point) {
    return point.x >= 0 && point.x < area.width && point.y >= 0 && point.y < area.height;
}

Point nearest(Point point, Size size) {
    return {std::clamp(point.x, 0, size.width - 1), std::clamp(point.y, 0, size.height - 1)};
}

int offset_of(Point point) {
    return point.y * vdp_screen_pitch + vdp_screen_left + point.x;
}

u32 get_rgb(Point point) {
    return with_pixel_format(video_screen_format(), [&]<typename Format>(Format) {
        return Format::to_32(ScreenCanvas<Format>::pixels()[offset_of(point)]) & rgb_bits;
    });
}

void set_rgb(Point point, u32 rgb) {
    with_pixel_format(video_screen_format(), [&]<typename Format>(Format) {
        ScreenCanvas<Format>::pixels()[offset_of(point)] = Format::from_32(rgb | opaque_bits);
    });
}

// Mixes its colour into pixels of the area, by a weight of alpha + 1 out of 256.
class Pen {
public:
    // The colour is converted once for all the pixels to come. Alpha 255 gives weight 256, which
    // is full cover, but alpha 0 still gives 1, so a caller that wants nothing drawn has to test
    // for it.
    explicit Pen(ScriptColor color)
        : pixel_(with_pixel_format(video_screen_format(),
                                   [&]<typename Format>(Format) -> u32 {
                                       return Format::from_32(color.rgb() | opaque_bits);
                                   })),
          weight_(color.alpha() + 1) {}

    void operator()(Point point) const {
        const int at = offset_of(point);
        if (vdp_screen_32bit)
            vdp_screen32[at] = osd_blend_32(vdp_screen32[at], pixel_, weight_);
        else
            vdp_screen16[at] = osd_blend_565(vdp_screen16[at], pixel_, weight_);
    }

private:
    u32 pixel_;
    u32 weight_;
};

// Remembers what the filter made of each colour, so it must be handed on by reference: plot_border
// uses the same pen for all four sides, and copies would ask the filter again. It holds a
// reference to the filter, which has to outlive it.
class FilterPen {
public:
    explicit FilterPen(const ColorFilter& filter) : filter_(filter) {}

    void operator()(Point point) {
        const u32 rgb = get_rgb(point);
        auto known = results_.find(rgb);
        if (known == results_.end())
            known = results_.emplace(rgb, filter_(rgb)).first;
        set_rgb(point, known->second);
    }

private:
    const ColorFilter& filter_;
    std::unordered_map<u32, u32> results_;
};

// Its edges belong to it. It is empty where one lies beyond its opposite.
struct Box {
    int left;
    int top;
    int right;
    int bottom;

    static Box between(Point a, Point b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }

    // Within the border: nothing for a box that is one or two pixels wide or high. Its corners'
    // inner neighbours would lie on the border and beyond it, and a function would change pixels
    // that the box doesn't cover.
    Box inside() const { return {left + 1, top + 1, right - 1, bottom - 1}; }
};

template <typename Plot>
void plot_area(Box box, Plot&& plot) {
    // Clipped before the walk, so a huge box costs no more than the area: with edges at -10 and 5,
    // x runs from 0 to 5.
    for (int y = std::max(box.top, 0); y <= std::min(box.bottom, area.height - 1); ++y) {
        for (int x = std::max(box.left, 0); x <= std::min(box.right, area.width - 1); ++x)
            plot({x, y});
    }
}

// Each pixel once, so that a translucent border is even.
template <typename Plot>
void plot_border(Box box, Plot&& plot) {
    const auto [left, top, right, bottom] = box;
    // The side columns own the corners, and the rows run between them. A box from 0 to 2 both ways
    // gets 1 + 3 + 1 + 3 = 8 pixels. In one that is a pixel wide the rows are empty, and the left
    // column does it all.
    plot_area({left + 1, top, right - 1, top}, plot);
    plot_area({left, top, left, bottom}, plot);
    // In a box one row high the bottom is the top row, and would be plotted twice.
    if (bottom != top)
        plot_area({left + 1, bottom, right - 1, bottom}, plot);
    if (right != left)
        plot_area({right, top, right, bottom}, plot);
}

bool glyph_has(const OsdGlyph& glyph, int column, int row) {
    return column >= 0 && column < osd_glyph_width && row >= 0 && row < osd_glyph_height &&
           glyph[row][column] != 0;
}

bool glyph_touches(const OsdGlyph& glyph, int column, int row) {
    for (int y = row - 1; y <= row + 1; ++y) {
        for (int x = column - 1; x <= column + 1; ++x) {
            if (glyph_has(glyph, x, y))
                return true;
        }
    }
    return false;
}

// The outline takes a column to the left of each glyph and a row below it, but none above.
void draw_text(Point cell, std::string_view line, ScriptColor color, ScriptColor outline) {
    const Pen pen(color);
    const Pen outline_pen(outline);
    // Unsigned, so that bytes above 0x7F don't compare as negative. What is left out takes no
    // width, which also disposes of the line feed that take_line leaves at the end of a line.
    for (const u8 character : line) {
        if (character < 0x20 || character > 0x7F)
            continue;
        const OsdGlyph& glyph = osd_glyph(static_cast<char>(character));
        for (int row = 0; row <= osd_glyph_height; ++row) {
            for (int column = -1; column < osd_glyph_width; ++column) {
                const Point point = nearest({cell.x + column, cell.y + row}, area);
                if (glyph_has(glyph, column, row))
                    pen(point);
                else if (outline.alpha() != 0 && glyph_touches(glyph, column, row))
                    outline_pen(point);
            }
        }
        cell.x += osd_glyph_width;
    }
}

// Takes the next line off the text, with its line feed. A long one is broken at its last blank.
std::string_view take_line(std::string_view& text) {
    std::size_t length = std::min(text.find('\n'), text.size() - 1) + 1;
    std::size_t skipped = 0;
    if (length > longest_line) {
        // The search ends at the 79th character. With the last blank at 70, the line gets
        // characters 0 to 69 and the blank is dropped. A blank at 0 doesn't count, since the line
        // would be empty; then, as with none at all, the break comes after 79 characters.
        const std::size_t blank = text.find_last_of(" \t", longest_line - 1);
        skipped = blank != std::string_view::npos && blank > 0;
        length = skipped ? blank : longest_line;
    }
    const std::string_view line = text.substr(0, length);
    text.remove_prefix(length + skipped);
    return line;
}

// The record decides the direction: a reader fills in the size, a writer stores it. The parts come
// to 2 + 2 + 2 + 5 bytes, which gd_header_size must match.
void describe_gd_header(Record& record, Size& size) {
    record.signature("\xFF\xFE");
    record.field_be<u16>(size.width);
    record.field_be<u16>(size.height);
    record.signature("\x01\xFF\xFF\xFF\xFF");
}

} // namespace

void draw_pixel(Point point, ScriptColor color) {
    if (color.alpha() != 0 && inside(point))
        Pen{color}(point);
}

// Always walked the same way, so that it covers the same pixels from either end.
void draw_line(Point from, Point to, ScriptColor color, bool skip_first) {
    if (color.alpha() == 0)
        return;
    const Pen pen(color);
    const bool steep = std::abs(to.y - from.y) > std::abs(to.x - from.x);
    int Point::*const along = steep ? &Point::y : &Point::x;
    int Point::*const across = steep ? &Point::x : &Point::y;
    // Taken before the swap, so that the skipped end is the caller's `from` whichever way the walk
    // goes.
    const int first = from.*along;
    if (first > to.*along)
        std::swap(from, to);

    const int length = to.*along - from.*along;
    const int rise = to.*across - from.*across;
    int error = 0;
    for (Point point = from; point.*along <= to.*along; ++(point.*along)) {
        const bool skipped = skip_first && length > 0 && point.*along == first;
        if (!skipped && inside(point))
            pen(point);
        // From (0, 0) to (4, 2) the error reaches the length, 4, at x = 0 and again at x = 2, and
        // y moves on each time: the pixels are (0, 0), (1, 1), (2, 1), (3, 2) and (4, 2).
        error += 2 * std::abs(rise);
        if (error >= length) {
            point.*across += rise < 0 ? -1 : 1;
            error -= 2 * length;
        }
    }
}

void draw_box(Point corner, Point opposite, ScriptColor fill, ScriptColor outline) {
    const Box box = Box::between(corner, opposite);
    if (outline.alpha() != 0)
        plot_border(box, Pen(outline));
    if (fill.alpha() != 0)
        plot_area(box.inside(), Pen(fill));
}

void draw_filtered_inside(Point corner, Point opposite, const ColorFilter& filter) {
    plot_area(Box::between(corner, opposite).inside(), FilterPen(filter));
}

void draw_filtered_border(Point corner, Point opposite, const ColorFilter& filter) {
    plot_border(Box::between(corner, opposite), FilterPen(filter));
}

void draw_text_lines(Point origin, std::string_view text, ScriptColor color, ScriptColor outline) {
    if (color.alpha() == 0 && outline.alpha() == 0)
        return;
    for (int y = origin.y; !text.empty() && y < vdp_screen_rows; y += line_height) {
        const std::string_view line = take_line(text);
        const int rightmost = text_right_edge - osd_glyph_width * static_cast<int>(line.size());
        // Only the place is clamped, while y counts on from the origin: from -5 the first two
        // lines land at 0 and 3.
        draw_text({std::clamp(origin.x, 0, rightmost), std::clamp(y, 0, lowest_text_top)}, line,
                  color, outline);
    }
}

Size draw_picture_size() {
    return {video_picture_width(), video_picture_is_240() ? vdp_screen_rows : area.height};
}

u32 draw_read_pixel(Point point) {
    return get_rgb(nearest(point, draw_picture_size()));
}

void draw_gd_image(Point origin, ByteView image, s32 strength) {
    if (strength <= 0 || image.size() < gd_header_size)
        return;
    // Of the header only the size counts.
    Size size;
    Record header = Record::reader(image);
    describe_gd_header(header, size);

    const Size picture = draw_picture_size();
    const s64 right = std::min<s64>(s64{origin.x} + size.width, picture.width);
    const s64 bottom = std::min<s64>(s64{origin.y} + size.height, picture.height);
    for (int y = std::max(origin.y, 0); y < bottom; ++y) {
        for (int x = std::max(origin.x, 0); x < right; ++x) {
            const std::size_t at =
                gd_header_size + (s64{y - origin.y} * size.width + x - origin.x) * gd_pixel_size;
            // Offsets grow along the walk, so once a pixel isn't all there, no later one is.
            if (at + gd_pixel_size > image.size())
                return;
            // Alpha 0 gives 255 and 127 gives 1; beyond that it goes negative and is cut to 0.
            // Alpha 64 at strength 128 gives 127 * 128 / 255 = 63. Strengths above 255 raise the
            // cover, up to 255.
            const s64 cover = std::clamp<s64>(s64{255 - 2 * image[at]} * strength / 255, 0, 255);
            // The weight belongs to the second colour, here the screen's, so that full cover
            // leaves the image's pixel unmixed.
            set_rgb({x, y}, osd_blend_32(load_be<u32>(&image[at]), get_rgb({x, y}), 255 - cover));
        }
    }
}

Bytes draw_gd_screenshot() {
    Size size = draw_picture_size();
    Bytes image(gd_header_size + gd_pixel_size * size.width * size.height);
    Record record = Record::writer(image);
    describe_gd_header(record, size);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            // Its top byte is 0, which is gd's opaque alpha.
            u32 rgb = get_rgb({x, y});
            record.field_be<u32>(rgb);
        }
    }
    return image;
}

} // namespace kesh
