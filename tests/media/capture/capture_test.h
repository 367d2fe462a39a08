// What the tests of the writers share: a game, a screen of noise, and an outside decoder.
#pragma once

#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "machine/cartridge.h"
#include "machine/country.h"
#include "machine/system.h"
#include "machine/vdp/colors.h"
#include "media/capture/avi.h"
#include "media/capture/screenshot.h"
#include "media/directories.h"
#include "media/media_hooks.h"
#include "support/fake_host.h"
#include "support/files.h"

namespace kesh::test {

// Runs ffmpeg with its output on the standard output and takes those bytes as values of T in the
// host's byte order. With -xerror a damaged file stops the decoder. The path stands in single
// quotes and so must not contain one.
template <typename T>
std::vector<T> decoded(const Path& file, const std::string& options) {
    const std::string bytes =
        run_tool("ffmpeg -v error -xerror -i '" + file.string() + "' " + options + " -");
    std::vector<T> values(bytes.size() / sizeof(T));
    std::ranges::copy(bytes, reinterpret_cast<char*>(values.data()));
    return values;
}

// Of every frame, as 0xAARRGGBB.
inline std::vector<u32> decoded_pixels(const Path& file) {
    // The bytes come as blue, green, red, alpha, which a little-endian host reads as 0xAARRGGBB.
    return decoded<u32>(file, "-an -f rawvideo -pix_fmt bgra");
}

inline std::vector<s16> decoded_samples(const Path& file) {
    return decoded<s16>(file, "-vn -f s16le");
}

// A line for each stream.
inline std::string probed(const Path& file, const std::string& entries) {
    return run_tool("ffprobe -v error -of csv=p=0 -show_entries stream=" + entries + " '" +
                    file.string() + "'");
}

// The same seed gives the same values each time. The mask limits which bits vary, so a mask of 1
// gives two different values.
template <typename T>
std::vector<T> noise(std::size_t count, unsigned seed, u32 mask = 0xFFFFFFFF) {
    std::mt19937 random(seed);
    std::vector<T> values(count);
    for (T& value : values)
        value = static_cast<T>(random() & mask);
    return values;
}

// A screen of 240 lines with 336 pixels each, of which the picture starts 8 pixels in.
struct NoiseScreen {
    explicit NoiseScreen(unsigned seed, u32 mask = 0xFFFFFFFF)
        : pixels(noise<u32>(336 * 240, seed, mask)) {}

    // Counts from the left edge of the picture, so at(0, 1) is pixel 344. An x from -8 reaches
    // into the left margin.
    u32& at(int x, int y) { return pixels[y * 336 + 8 + x]; }

    // The frame points into `pixels`, so the screen has to outlive it.
    PictureFrame frame(bool wide = true, bool tall = false) const {
        return {pixels.data(), PixelFormat::rgb32, wide, tall};
    }

    // The picture, opaque, with black for the lines outside it.
    std::vector<u32> expected(int width = 320, int rows = 224, int lines = 224) {
        std::vector<u32> result;
        // Centres the rows on the lines. 224 rows of 240 lines are 8 to 231, and 240 rows of 224
        // lines run from -8 to 231, where 8 rows at each end are black.
        for (int y = (lines - rows) / 2; y < (lines + rows) / 2; ++y) {
            for (int x = 0; x < width; ++x)
                result.push_back(0xFF000000 | (y >= 0 && y < lines ? at(x, y) : 0));
        }
        return result;
    }

    std::vector<u32> pixels;
};

template <typename T>
std::vector<T> joined(std::vector<T> first, const std::vector<T>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class CaptureTest : public testing::Test {
protected:
    // Sets the options that the writers read, so that no test depends on what an earlier one left.
    CaptureTest() {
        rom_loaded.emplace();
        rom_game_name = "game";
        shot_directory = movie_directory = directory.path();
        system_pal = vdp_pink_background = video_clean_avi = false;
        video_proper_aspect = shot_use_png = avi_sound = avi_fit_height = true;
        avi_split_mb = 0;
        media_hooks.show_message = [](std::string_view text) { message = text; };
    }

    ~CaptureTest() override {
        // Runs before the members are destroyed, so an open dump is closed while its directory and
        // the host still exist.
        avi_stop();
        system_stop();
    }

    // Static because the hook above captures nothing and so cannot reach a fixture object. It
    // keeps its text until the next message.
    static inline std::string message;
    ScratchDirectory directory;
    FakeHost host;
};

} // namespace kesh::test
