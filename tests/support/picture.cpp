/*
 * Holds pictures as packed rows of pixels, compares them and writes them as PNG files. A failed
 * comparison saves both pictures under the running test's name and puts their paths in the failure
 * message.
 */
#include "support/picture.h"

#include <algorithm>
#include <stdexcept>

#include <png.h>

#include "base/text.h"

namespace kesh::test {

Picture::Picture(int columns, int rows, u32 color)
    : width(columns), height(rows), pixels(columns * rows, color) {}

Picture::Picture(const u32* first, int columns, int rows, int pitch) : Picture(columns, rows) {
    for (int y = 0; y < height; ++y)
        std::copy_n(first + y * pitch, width, &at(0, y));
}

Path save_picture(const Picture& picture, std::string_view label) {
    std::string name = std::string(label) + ".png";
    // Outside a running test there is no test info, and the file is just <label>.png.
    if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info())
        name = text_format("%s.%s.%s", test->test_suite_name(), test->name(), name.c_str());
    // Parameterised tests have slashes in their names, which would otherwise be taken for folders.
    std::ranges::replace(name, '/', '-');
    std::filesystem::create_directories(KESH_PICTURES);
    Path path = Path(KESH_PICTURES) / name;

    // Works on a copy with full alpha, so that pixels whose alpha is 0 can still be seen in the
    // file.
    std::vector<u32> opaque = picture.pixels;
    for (u32& pixel : opaque)
        pixel |= 0xFF000000;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    // On a little-endian machine, 0xAARRGGBB lies in memory as blue, green, red, alpha.
    image.format = PNG_FORMAT_BGRA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, opaque.data(), 0, nullptr))
        throw std::runtime_error("Cannot write " + path.string() + ": " + image.message);
    return path;
}

testing::AssertionResult same_picture(const Picture& actual, const Picture& expected) {
    std::string difference;
    if (actual.width != expected.width || actual.height != expected.height) {
        difference = text_format("The size is %d x %d, not %d x %d", actual.width, actual.height,
                                 expected.width, expected.height);
    } else if (actual.pixels != expected.pixels) {
        const auto [found, wanted] = std::ranges::mismatch(actual.pixels, expected.pixels);
        // The sizes are equal here, so one index serves both pictures: at a width of 320, index
        // 645 is the pixel at 5, 2.
        const int index = static_cast<int>(found - actual.pixels.begin());
        difference = text_format("The pixel at %d, %d is %08X, not %08X", index % actual.width,
                                 index / actual.width, *found, *wanted);
    } else {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << difference << "\n  " << save_picture(actual, "actual")
                                       << "\n  " << save_picture(expected, "expected");
}

} // namespace kesh::test
