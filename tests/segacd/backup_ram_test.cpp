/*
 * Checks how the Sega CD's internal backup RAM and its RAM cartridge are formatted, saved and
 * loaded. Both memories and the cartridge size are globals, so each test begins with bram_load(),
 * which brings them to a known state before bytes are changed. bram_save() then writes one file,
 * the internal 0x2000 bytes followed by the cartridge, and a second load or a look at the file
 * shows what was kept.
 */
#include <gtest/gtest.h>

#include "machine/cartridge.h"
#include "media/backup_ram.h"
#include "segacd/memory.h"
#include "support/game_folder.h"

namespace kesh {
namespace {

using namespace std::string_view_literals;

class BackupRam : public testing::Test {
protected:
    // The file is named after the game, hence Disc.brm.
    BackupRam() { rom_game_name = "Disc"; }

    Bytes saved() const { return test::contents(folder / "Disc.brm"); }

    test::GameFolder folder;
    test::Override<int> cart_{segacd_ram_cart_size, 1}; // 16 KB
};

TEST_F(BackupRam, EmptyMemoriesEndInTheDirectoryThatTheBiosExpects) {
    bram_load();
    // The sv suffix keeps the zero bytes, at the first of which a plain string would end. The
    // internal 8 KB are 128 blocks of 64 bytes; less 3 for the directory, 125 or 0x7D are free.
    constexpr std::string_view header = "___________\0\0\0\0\x40"
                                        "\0\x7D\0\x7D\0\x7D\0\x7D\0\0\0\0\0\0\0\0"
                                        "SEGA_CD_ROM\0\x01\0\0\0"
                                        "RAM_CARTRIDGE___"sv;
    ASSERT_EQ(header.size(), 64U);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&segacd_backup_ram[0x1FC0]), 64),
              header);
    EXPECT_EQ(segacd_backup_ram[0], 0);
    // 16 KB are 256 blocks, of which 3 are the directory's.
    EXPECT_EQ(segacd_bram_cart[0x3FD1], 0xFD);
    // The count is stored high byte first.
    EXPECT_EQ(segacd_bram_cart[0x3FD0], 0x00);
    EXPECT_EQ(segacd_bram_cart[0x4000], 0);
}

TEST_F(BackupRam, TheFileHoldsTheInternalMemoryAndThePluggedCartridge) {
    bram_load();
    segacd_backup_ram[5] = 0x55;
    segacd_bram_cart[0x100] = 0x44;
    segacd_bram_cart[0x3FFF] = 0x66;
    bram_save();
    ASSERT_EQ(saved().size(), 0x2000U + 0x4000U);
    EXPECT_EQ(folder.last_message(), "BRAM saved in ./Disc.brm");

    // A smaller cartridge reads what it has room for.
    segacd_ram_cart_size = 0;
    bram_load();
    EXPECT_EQ(segacd_backup_ram[5], 0x55);
    EXPECT_EQ(segacd_bram_cart[0x100], 0x44);
    EXPECT_EQ(segacd_bram_cart[0x3FFF], 0);
    EXPECT_EQ(folder.last_message(), "BRAM loaded from ./Disc.brm");
}

TEST_F(BackupRam, ASmallerOrAbsentCartridgeKeepsTheRestOfTheFile) {
    bram_load();
    segacd_bram_cart[0x3FFF] = 0x66;
    bram_save();
    for (const int size : {0, segacd_no_ram_cart}) {
        segacd_ram_cart_size = size;
        bram_load();
        // A different mark in each round shows that this save did reach the file, while the
        // cartridge's part stays as it was.
        segacd_backup_ram[7] = static_cast<u8>(size);
        bram_save();
        const Bytes file = saved();
        ASSERT_EQ(file.size(), 0x6000U) << size;
        EXPECT_EQ(file[7], static_cast<u8>(size));
        EXPECT_EQ(file[0x2000 + 0x3FFF], 0x66);
    }

    segacd_ram_cart_size = 1;
    bram_load();
    EXPECT_EQ(segacd_bram_cart[0x3FFF], 0x66);
}

TEST_F(BackupRam, APickedFileFillsBothMemoriesAsFarAsItReaches) {
    bram_load();
    // Long enough for the whole internal memory and the first 0x100 bytes of the cartridge.
    Bytes picked(0x2000 + 0x100, 0x11);
    picked[0x2000] = 0x22;
    const Path path = folder.write("picked.bin", picked);
    ASSERT_TRUE(bram_load_from(path, "picked.bin"));
    EXPECT_EQ(folder.last_message(), "BRAM loaded from picked.bin");
    EXPECT_EQ(segacd_backup_ram[0x1FFF], 0x11);
    EXPECT_EQ(segacd_bram_cart[0], 0x22);
    EXPECT_EQ(segacd_bram_cart[0x3FD1], 0xFD) << "the rest of the cartridge stays";

    // A file that can't be opened leaves the memories as they are.
    EXPECT_FALSE(bram_load_from(folder / "none.brm", "none.brm"));
    EXPECT_EQ(segacd_bram_cart[0], 0x22);
}

} // namespace
} // namespace kesh
