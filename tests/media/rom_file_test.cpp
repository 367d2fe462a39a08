/*
 * Exercises how ROM and disc images are recognised, read and patched, using files in a game folder
 * and small buffers. Files on disk are judged by contents together with name, a member of an
 * archive by its name. The reading tests build a stored form, interleaved or gzipped, from a known
 * image and expect that image back. The patch table also pins what a failed patch leaves behind,
 * since records before the failure stay applied.
 */
#include "media/ips.h"
#include "media/media_test.h"
#include "media/rom_file.h"

namespace kesh::test {
namespace {

using namespace std::literals;

TEST(RomFile, FormatsAreToldApart) {
    using enum RomImageType;
    const Bytes blank(2048);
    const Bytes plain = with_text(blank, 0x100, "SEGA GENESIS");
    const Bytes marked = with_text(blank, 8, "\xAA\xBB\x06");
    // Text at 0x105 turns the header into "SEGA 32XESIS". "EA" and "EA3X" at 0x280 are the letters
    // at odd addresses of "SEGA" and "SEGA 32X" as interleaving stores them: byte 0x101 lands at
    // 512 + 0x80.
    const struct {
        const char* name;
        Bytes contents;
        RomImageType type;
    } cases[] = {
        {"plain.smd", plain, genesis},
        {"tiny.bin", Bytes(3), genesis},
        {"header.bin", with_text(plain, 0x105, "32X"), sega32x},
        {"named.32X", with_text(plain, 0x200, "N"), sega32x},
        {"misnamed.32x", plain, genesis},
        {"letters.bin", with_text(blank, 0x280, "EA"), genesis_smd},
        {"marker.bin", marked, genesis_smd},
        {"marker and header.bin", with_text(plain, 8, "\xAA\xBB\x06"), genesis},
        {"letters32.smd", with_text(blank, 0x280, "EA3X"), sega32x_smd},
        {"interleaved.32x", with_text(marked, 0x100, "N"), sega32x_smd},
        {"cooked.bin", with_text(plain, 0, "SEGADISCSYSTEM"), segacd_iso},
        {"raw.iso", with_text(plain, 16, "segadiscsystem"), segacd_bin},
        {"Disc.CUE", with_text(blank, 0, "FILE \"disc.bin\" BINARY"), segacd_iso},
    };
    const GameFolder folder;
    for (const auto& [name, bytes, type] : cases) {
        folder.write(name, bytes);
        EXPECT_EQ(rom_detect_format(name), type) << name;
    }

    // The members asked for below aren't in this archive, so their types must come without
    // unpacking.
    run_tool(text_format("cd '%s' && tar cf all.tar plain.smd", folder.path().c_str()));
    const std::pair<const char*, RomImageType> names[] = {
        {"all.tar", archive},
        {"all.tar|a.32x.d/game.BIN", genesis},
        {"all.tar|game (32X).bin", sega32x},
        {"all.tar|game (32X).gen", genesis},
        {"all.tar|disc.cue", segacd_iso},
        {"all.tar|game", archive},
        {"none.tar|game.bin", unreadable},
        {"none.bin", unreadable},
        {"", unreadable},
    };
    for (const auto& [name, type] : names)
        EXPECT_EQ(rom_detect_format(name), type) << name;
}

TEST(RomFile, SmdBlocksAreDeinterleaved) {
    Bytes image(2 * 16384);
    Bytes file(512 + image.size());
    for (std::size_t at = 0; at < image.size(); ++at) {
        // 16384 is no multiple of 251, so the two blocks differ and a mix-up shows. Odd bytes fill
        // a block's first half: byte 16387 goes to 512 + 16384 + 1, and byte 16386 to 8192 beyond
        // that.
        image[at] = at % 251;
        file[512 + at / 16384 * 16384 + (at % 2 == 1 ? 0 : 8192) + at % 16384 / 2] = image[at];
    }
    const GameFolder folder;
    const Result<Bytes> read = rom_read_file(folder.write("game.smd", file), true);
    ASSERT_EQ(error_of(read), "");
    EXPECT_EQ(*read, image);
}

TEST(RomFile, ABiosIsReadFromAnArchive) {
    const GameFolder folder;
    folder.write("bios.bin", idle_rom());
    run_tool(text_format("cd '%s' && gzip bios.bin", folder.path().c_str()));
    const Result<Bytes> image = rom_load_bios("bios.bin.gz");
    ASSERT_EQ(error_of(image), "");
    EXPECT_EQ(*image, idle_rom());
    EXPECT_FALSE(rom_load_bios("./")); // the settings' default
}

TEST(RomFile, PatchesAreAppliedAsFarAsTheyAreSound) {
    // A record is a three-byte offset, a two-byte length and its bytes; length 0 means a two-byte
    // run count and one byte to repeat. In the third case "wxyz" at 6 is clipped to "wx" by the
    // eight-byte image, and the run at 0x10000 falls wholly outside.
    const struct {
        std::string_view patch;
        std::string_view image;
        const char* error;
    } cases[] = {
        {"PATCH\0\0\1\0\2xyEOF"sv, ".xy.....", nullptr},
        {"patch\0\0\2\0\0\0\3r\0\0\6\0\1zeof"sv, "..rrr.z.", nullptr},
        {"PATCH\0\0\6\0\4wxyz\1\0\0\0\0\xFF\xFFr\0\0\0\0\1aEOF"sv, "a.....wx", nullptr},
        {"", "........", "not an IPS patch"},
        {"BATCH\0\0\1\0\2xyEOF"sv, "........", "not an IPS patch"},
        {"PATCH\0\0\1\0\2xy"sv, ".xy.....", "cut short"},
        {"PATCH\0\0\1\0\5xy"sv, ".xy.....", "cut short"},
        {"PATCH\0\0\1\0\0\0\3"sv, "........", "cut short"},
        {"PATCH\0\0"sv, "........", "cut short"},
    };
    for (const auto& [patch, expected, error] : cases) {
        SCOPED_TRACE(testing::PrintToString(patch));
        Bytes image(8, '.');
        const Status applied = rom_apply_ips(image, text_as_bytes(patch));
        EXPECT_EQ(bytes_as_text(image), expected);
        EXPECT_EQ(!applied, error != nullptr);
        EXPECT_THAT(error_of(applied), HasSubstr(error ? error : ""));
    }
}

} // namespace
} // namespace kesh::test
