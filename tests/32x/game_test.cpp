// A 32X game as the user opens it.
#include <gtest/gtest.h>

#include "32x/sys32x.h"
#include "machine/cartridge.h"
#include "machine/frame.h"
#include "media/game.h"
#include "media/state.h"
#include "support/game_folder.h"

namespace kesh {
namespace {

using test::Override;

// Puts the cartridge in a scratch folder and points the three BIOS settings at the fixtures. Each
// Override puts its setting back when the test ends, so a test may change one without affecting
// the next.
class Game32x : public testing::Test {
protected:
    Game32x() { folder.write("Test.32x", test::fixture("32x_test.bin")); }

    test::GameFolder folder;
    Override<std::string> m68k{bios_32x_m68k, test::fixture_path("32x_m68k.bin")};
    Override<std::string> master{bios_32x_master, test::fixture_path("32x_master.bin")};
    Override<std::string> slave{bios_32x_slave, test::fixture_path("32x_slave.bin")};
};

TEST_F(Game32x, OpensResetsAndKeepsItsStatesApart) {
    folder.open_game("Other.bin", test::idle_rom());
    test::require(state_save(folder / "genesis.qst"));

    system_country = 2;
    test::require(rom_load("Test.32x"));
    EXPECT_EQ(folder.host.display.title(), "Kesh - 32X (PAL) : 32X TEST ");
    EXPECT_EQ(state_size(), 757088U);
    test::run_frames(6);
    EXPECT_EQ(test::ram_word(0), 5) << "the cartridge's progress";
    test::require(state_save(folder / "32x.qst"));

    game_reset();
    EXPECT_EQ(folder.last_message(), "32X reset");
    // The reset turned the adapter off, so its flag tells the two loads apart: the refused Genesis
    // state leaves it off, and the 32X state turns it on again.
    EXPECT_FALSE(state_load(folder / "genesis.qst"));
    EXPECT_FALSE(sys32x_regs.adapter_enabled);
    test::require(state_load(folder / "32x.qst"));
    EXPECT_TRUE(sys32x_regs.adapter_enabled);

    // The Genesis block, and a Sega CD block that the 32X can't read, and an empty trailer.
    Bytes segacd = test::contents(folder / "32x.qst");
    segacd.resize(213888);
    // After the 213888 bytes of the Genesis block come 998720 bytes of 0xFF and a last byte of 0
    // for the trailer. The refusal must say that the state belongs to another machine.
    segacd.resize(213888 + 998720 + 1, 0xFF);
    segacd.back() = 0;
    const Status refused = state_load(folder.write("segacd.qst", segacd));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("of another kind of machine"), std::string::npos)
        << refused.error().message;

    // The Genesis must find nothing of the adapter.
    folder.open_game("Other.bin", test::idle_rom());
    EXPECT_EQ(bus_main_read_word(0xA130EC), 0);
    EXPECT_EQ(bus_main_read_word(4), 0);
}

TEST_F(Game32x, AMissingBiosIsNamedAndLeavesNoGame) {
    for (const auto& [setting, name] :
         {std::pair(&bios_32x_m68k, "Genesis 32X"), std::pair(&bios_32x_master, "Master SH2"),
          std::pair(&bios_32x_slave, "Slave SH2")}) {
        // The setting comes back at the end of each pass, so just one BIOS is missing at a time
        // and the message has to name that one.
        const Override unset(*setting, "./");
        const Status opened = rom_load("Test.32x");
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().message,
                  std::string("Your 32X bios files aren't correctly configured :\n") + name +
                      " bios not found.\nGo to menu 'Option -> Bios/Misc Files' to set up them");
        EXPECT_FALSE(rom_loaded);
        EXPECT_EQ(system_frame_routine, nullptr);
    }
}

} // namespace
} // namespace kesh
