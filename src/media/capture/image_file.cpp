/*
 * Encodes a picture in memory, through libpng for PNG and field by field for BMP. For PNG the
 * distinct colours are first gathered into a sorted palette; if they fit, the rows hold indices
 * into it, otherwise full colours. All that libpng is to write is laid out before write_png
 * starts, so that routine only hands over what is ready.
 */
#include "media/capture/image_file.h"

#include <algorithm>

#include <png.h>

#include "base/record.h"

namespace kesh {

namespace {

constexpr u8 alpha(u32 pixel) {
    return pixel >> 24;
}

constexpr png_color colour(u32 pixel) {
    return {static_cast<u8>(pixel >> 16), static_cast<u8>(pixel >> 8), static_cast<u8>(pixel)};
}

// What can't be seen is all one colour.
constexpr u32 visible(u32 pixel) {
    // 0x00FF00FF becomes 0 while opaque black stays 0xFF000000, so the two never share a palette
    // entry.
    return alpha(pixel) == 0 ? 0 : pixel;
}

// The colours in ascending order, or none when there are too many.
std::vector<u32> shot_build_palette(const ShotImage& image) {
    std::vector<u32> palette;
    for (const u32 pixel : image.pixels) {
        // The list stays sorted as it grows, so one binary search finds both a known colour and
        // the place for a new one.
        const auto place = std::ranges::lower_bound(palette, visible(pixel));
        if (place != palette.end() && *place == visible(pixel))
            continue;
        // Reached only for a colour not yet listed, so a picture of exactly 256 colours keeps its
        // palette and a 257th gives it up.
        if (palette.size() == PNG_MAX_PALETTE_LENGTH)
            return {};
        palette.insert(place, visible(pixel));
    }
    return palette;
}

// `rows` has no padding: a pixel takes one byte as an index, three as RGB and four with alpha.
// `palette_alpha` is either empty or runs parallel to `palette`.
struct PngContents {
    int colour_type = PNG_COLOR_TYPE_PALETTE;
    std::vector<png_color> palette;
    Bytes palette_alpha;
    Bytes rows;
};

PngContents png_contents(const ShotImage& image) {
    const bool transparent =
        std::ranges::any_of(image.pixels, [](u32 pixel) { return alpha(pixel) != 0xFF; });
    const std::vector<u32> palette = shot_build_palette(image);
    PngContents contents;

    if (palette.empty()) {
        contents.colour_type = transparent ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
        for (const u32 pixel : image.pixels) {
            // Alpha goes last: 0x80102030 is stored as 10 20 30 80.
            const auto [red, green, blue] = colour(pixel);
            contents.rows.insert(contents.rows.end(), {red, green, blue});
            if (transparent)
                contents.rows.push_back(alpha(pixel));
        }
        return contents;
    }

    for (const u32 entry : palette) {
        contents.palette.push_back(colour(entry));
        if (transparent)
            contents.palette_alpha.push_back(alpha(entry));
    }
    // The search must use the same visible() as the palette did. Each pixel's colour is then in
    // the list, and its position, at most 255, is the index.
    for (const u32 pixel : image.pixels)
        contents.rows.push_back(std::ranges::lower_bound(palette, visible(pixel)) -
                                palette.begin());
    return contents;
}

void shot_png_write_memory(png_structp png, png_bytep data, std::size_t size) {
    Bytes& file = *static_cast<Bytes*>(png_get_io_ptr(png));
    file.insert(file.end(), data, data + size);
}

// libpng reports an error by jumping back here, so nothing in this routine may have a destructor.
bool write_png(png_structp png, png_infop info, const ShotImage& image, const PngContents& contents,
               Bytes& file) {
    // A libpng error in a call below returns here a second time, with a value other than 0. The
    // buffers belong to the caller, so the jump skips no destructor.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &file, shot_png_write_memory, [](png_structp) {});
    // The depth is 8 bits even for a small palette, which matches the one byte per index in
    // `rows`.
    png_set_IHDR(png, info, image.width, image.height, 8, contents.colour_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!contents.palette.empty())
        png_set_PLTE(png, info, contents.palette.data(), contents.palette.size());
    if (!contents.palette_alpha.empty()) {
        png_set_tRNS(png, info, contents.palette_alpha.data(), contents.palette_alpha.size(),
                     nullptr);
    }
    png_write_info(png, info);
    // With 320 by 240 pixels, 76800 indices make rows of 320 bytes, and RGB makes rows of 960.
    const std::size_t row_size = contents.rows.size() / image.height;
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, &contents.rows[y * row_size]);
    png_write_end(png, info);
    return true;
}

} // namespace

Result<Bytes> shot_encode_png(const ShotImage& image) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes file;
    // libpng gives no info for a null `png`, so checking `info` covers both.
    const bool written = info && write_png(png, info, image, png_contents(image), file);
    png_destroy_write_struct(&png, &info);
    if (!written)
        return Error{"Cannot encode the picture as PNG"};
    return file;
}

// Both widths of a picture make rows of whole words, so none needs padding.
Bytes shot_encode_bmp(const ShotImage& image) {
    constexpr u32 file_header_size = 14;
    constexpr u32 info_header_size = 40;
    constexpr u32 pixels_per_metre = 3780;
    // Three bytes a pixel: 320 by 240 gives 230400 bytes of rows and a file of 230454.
    const u32 rows_size = image.pixels.size() * 3;

    Bytes file(file_header_size + info_header_size + rows_size);
    Record record = Record::writer(file);
    const auto put = [&]<typename Stored>(Stored value) { record.field<Stored>(value); };
    record.signature("BM");
    put(static_cast<u32>(file.size()));
    record.reserved(4);
    put(file_header_size + info_header_size);

    put(info_header_size);
    put(s32{image.width});
    put(s32{image.height});
    put(u16{1});  // planes
    put(u16{24}); // bits
    put(u32{0});  // no compression
    put(rows_size);
    put(pixels_per_metre);
    put(pixels_per_metre);
    record.reserved(8); // no palette

    // A positive height in the header means that the bottom row is stored first.
    for (int y = image.height - 1; y >= 0; --y) {
        for (const u32 pixel : image.row(y)) {
            const auto [red, green, blue] = colour(pixel);
            std::array<u8, 3> stored{blue, green, red};
            record.field<u8>(stored);
        }
    }
    return file;
}

} // namespace kesh
