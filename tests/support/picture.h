// Pictures for tests: comparing them, and leaving PNG files to look at when they differ.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "base/file.h"

namespace kesh::test {

// Rows of 0xAARRGGBB pixels. Alpha is compared but not written.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<u32> pixels;

    Picture(int columns, int rows, u32 color = 0);

    // A copy out of a buffer whose rows are `pitch` pixels apart.
    Picture(const u32* first, int columns, int rows, int pitch);

    u32& at(int x, int y) { return pixels.at(y * width + x); }
    u32 at(int x, int y) const { return pixels.at(y * width + x); }
};

// Writes pictures/<suite>.<test>.<label>.png in the build folder, and returns its path.
Path save_picture(const Picture& picture, std::string_view label);

// For EXPECT_TRUE. A failure names the first pixel that differs, and saves both pictures.
testing::AssertionResult same_picture(const Picture& actual, const Picture& expected);

} // namespace kesh::test
