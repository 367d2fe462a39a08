/*
 * Checks when SRAM is written to Demo.srm and when that file must stay as it was. The fixture
 * writes "mine" and then opens the game, so the first bytes of sram_buffer are those letters. The
 * tests change a byte, close the game or start something else, and read the file again: "wine"
 * means that the change was saved, "mine" that it was not.
 */
#include "machine/sram.h"
#include "media/media_test.h"

namespace kesh::test {
namespace {

class Battery : public RunningGame {
protected:
    Battery() {
        folder.write("Demo.srm", "mine");
        reopen();
    }

    // Opening the game again closes the running one first, so this both saves and loads.
    void reopen() const { folder.open_game("Demo.bin", idle_rom()); }
    std::string saved() const { return text_contents(folder / "Demo.srm"); }
};

TEST_F(Battery, LastsFromOneRunToTheNextInAPowerOfTwo) {
    EXPECT_THAT(folder.messages, testing::Contains("SRAM loaded from ./Demo.srm"));
    // Pairs the index of the last used byte with the expected size. Index 4 needs 5 bytes and
    // gives 8, 0x1FFF needs exactly 0x2000, and 0x2000 needs one more and gives 0x4000.
    for (const auto& [last, size] : {std::pair(4, 8), {0x1FFF, 0x2000}, {0x2000, 0x4000}}) {
        sram_buffer[last] = 1;
        const auto before = sram_buffer;
        reopen();
        EXPECT_EQ(saved().size(), size);
        EXPECT_EQ(sram_buffer, before);
    }

    // Clearing the SRAM must not shrink the file.
    sram_buffer.fill(0);
    rom_free();
    EXPECT_EQ(saved().size(), 0x4000);
}

TEST_F(Battery, WhatIsNotThePlayersNeverReplacesTheFile) {
    make_movie("uu");
    require(movie_play({.path = "run.kmv"}));
    require(state_save(folder / "a.qst"));

    const std::pair<const char*, std::function<void()>> cases[] = {
        {"netplay",
         [&] {
             const Override netplay(gui_netplay_active, true);
             reopen();
         }},
        {"recording", [] { require(movie_record({.path = "new.kmv"})); }},
        {"playback", [] { require(movie_play({.path = "run.kmv"})); }},
        {"playback from a state",
         [&] { require(movie_play({.path = "run.kmv", .state_path = folder / "a.qst"})); }},
        {"a failed start", [&] { EXPECT_FALSE(rom_load(folder.write("Demo.gen", "").native())); }},
    };
    for (const auto& [name, begin] : cases) {
        SCOPED_TRACE(name);
        reopen();
        begin();
        // After the failed start no system runs. In the other cases SRAM must start cleared,
        // without the player's 'm'.
        EXPECT_TRUE(!system_mode || sram_buffer[0] == 0);
        // Would turn the file into "Xine" if closing the game saved it.
        sram_buffer[0] = 'X';
        rom_free();
        EXPECT_EQ(saved(), "mine");
    }
}

TEST_F(Battery, AMovieFirstSavesThePlayersProgressAndMayKeepIt) {
    sram_buffer[0] = 'w';
    make_movie("uu");
    EXPECT_EQ(saved(), "wine");
    require(movie_play({.path = "run.kmv", .clear_sram = false}));
    EXPECT_EQ(sram_buffer[0], 'w');
}

TEST_F(Battery, AChangeOfDirectorySparesTheSaveThatLiesThere) {
    folder.write("other/Demo.srm", "theirs");
    // Set after the game was opened, so the save must go back to where it was loaded from.
    const Override directory(sram_directory, "other/");
    sram_buffer[0] = 'w';
    rom_free();
    EXPECT_EQ(text_contents(folder / "other/Demo.srm"), "theirs");
    EXPECT_EQ(saved(), "wine");
}

TEST_F(Battery, AFailedWriteIsReportedAndKeepsTheFile) {
    sram_buffer[0] = 'w';
    {
        // Room for two of the four bytes, so the write fails partway.
        const FullDisk full(2);
        rom_free();
    }
    EXPECT_THAT(boxes(), ElementsAre(HasSubstr("Demo.srm")));
    EXPECT_EQ(saved(), "mine");
}

} // namespace
} // namespace kesh::test
