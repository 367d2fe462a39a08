#include "machine/cartridge.h"
#include "media/game_system.h"
#include "media/media_test.h"
#include "media/recent_list.h"
#include "media/rom_file.h"

namespace kesh::test {
namespace {

using namespace std::literals;

using Game = RunningGame;

TEST_F(Game, OpensFromAnArchiveWithItsPatchTitleAndName) {
    const Bytes rom = with_text(with_text(idle_rom(), 0x150, "SOME   GAME  "), 0x1F0, "E  ");
    folder.write("roms/Some Game.v1.bin", rom);
    folder.write("roms/notes.txt", "Not offered.");
    // The patch has one record: offset 0x157, length 1, data N. The title starts at 0x150, so this
    // turns the G of GAME into the N of the window title below. The patch is found by the game's
    // name, which ends at the first dot of Some Game.v1.bin.
    folder.write("Some Game.ips", "PATCH\0\1\x57\0\1NEOF"sv);
    run_tool(text_format("cd '%s' && tar cf roms/set.tar roms/*.*", folder.path().c_str()));
    // Frames must have run for the count of 0 below to show that loading starts afresh.
    run_frames(3);

    require(rom_load("ROMS\\set.tar"));

    EXPECT_EQ(rom_game_name, "Some Game");
    EXPECT_EQ(folder.host.display.window_title, "Kesh - Megadrive : SOME NAME ");
    EXPECT_EQ(folder.last_message(), "Europe system (50 FPS)");
    // The name stays as it was given, and is still found from the program's directory.
    EXPECT_EQ(rom_recent_list[0], "ROMS\\set.tar|roms/Some Game.v1.bin");
    EXPECT_EQ(rom_directory, "ROMS\\");
    EXPECT_EQ(video_frame_count, 0);
    EXPECT_THAT(boxes(), IsEmpty());
    require(game_restart());
    EXPECT_EQ(rom_game_name, "Some Game");

    rom_free();
    EXPECT_FALSE(rom_loaded);
    EXPECT_EQ(folder.host.display.window_title, "Kesh - Idle");
}

TEST_F(Game, OpensAGameInAFolderWithABarInItsName) {
    const Path rom = folder.write("Disk|Two/Game.bin", idle_rom());
    require(rom_load(rom.native()));
    EXPECT_EQ(rom_game_name, "Game");
    EXPECT_EQ(rom_recent_list[0], rom);
    EXPECT_EQ(rom_directory, folder / "Disk|Two/");
    EXPECT_EQ(rom_detect_format(rom.native()), RomImageType::genesis);
}

TEST_F(Game, ABadPatchIsReportedAndTheGameStarts) {
    folder.write("Demo.ips", "junk");
    folder.open_game("Demo.bin", idle_rom());
    EXPECT_THAT(boxes(), ElementsAre(HasSubstr("Demo.ips")));
}

TEST_F(Game, AMissingFileLeavesGameAndMovieRunning) {
    require(movie_record({.path = "run.kmv"}));
    press("ud");
    EXPECT_THAT(error_of(rom_load("none.bin")), HasSubstr("none.bin"));
    EXPECT_EQ(movie_main.status, MovieStatus::recording);
    EXPECT_EQ(video_frame_count, 2);
}

TEST_F(Game, AFailedStartLeavesNoGame) {
    const std::pair<Bytes, const char*> cases[] = {
        {{}, "too small"},
        {with_text(Bytes(300), 8, "\xAA\xBB\x06"), "too small"},
        {idle_rom(rom_capacity + 1), "too large"},
    };
    // Demo is opened again for each case, as the failure before it left no game to lose. Unlike a
    // missing file, an image of the wrong size ends the running game.
    for (const auto& [bytes, error] : cases) {
        folder.open_game("Demo.bin", idle_rom());
        EXPECT_THAT(error_of(rom_load(folder.write("bad.bin", bytes).native())), HasSubstr(error));
        EXPECT_FALSE(rom_loaded);
        EXPECT_FALSE(system_mode);
        EXPECT_EQ(folder.host.display.window_title, "Kesh - Idle");
    }
}

TEST_F(Game, TheLayersAboveHearOfAChangeInOrder) {
    // The hooks are lambdas without captures, so what they write to has to be static. Adding the
    // name to the closing and opened events shows that it is still the old one at the first and
    // already the new one at the second.
    static std::string events;
    media_hooks.scripts_stop = [] { events += "scripts-stop "; };
    media_hooks.game_closing = [] { events += "closing:" + rom_game_name + " "; };
    media_hooks.game_closed = [] { events += "closed "; };
    media_hooks.machine_started = [](bool keep_pause) { events += keep_pause ? "again " : "on "; };
    media_hooks.game_opened = [] { events += "opened:" + rom_game_name + " "; };
    media_hooks.scripts_restart = [] { events += "scripts-restart "; };
    media_hooks.run_started = [] { events += "run"; };
    make_movie("u");

    events.clear();
    folder.open_game("Next.bin", idle_rom());
    EXPECT_EQ(events, "scripts-stop closing:Demo closed on opened:Next scripts-restart ");

    events.clear();
    // Playing a movie restarts the same game, so the scripts are not stopped and no closed event
    // comes.
    require(movie_play({.path = "run.kmv"}));
    EXPECT_EQ(events, "closing:Next again opened:Next run");
}

TEST_F(Game, TheCrcIsThatOfTheFile) {
    folder.open_game("digits.bin", text_as_bytes("123456789"));
    EXPECT_EQ(rom_crc32(), 0xCBF43926); // the standard's check value
}

TEST_F(Game, NamesFromHeadersAreFitForFiles) {
    // Whatever is not a letter or digit becomes a space, and then the spaces at the end go. The
    // three that come from "../" stay in front.
    rom_set_name_from_header("../A-B 2\xC3!   ");
    EXPECT_EQ(rom_game_name, "   A B 2");
    rom_set_name_from_header(" -.- ");
    EXPECT_EQ(rom_game_name, "no name");
}

TEST_F(Game, DirectorySettingsLeadToFiles) {
    folder.write("Saves/demo.SRM", "x");
    // Directory and file are both found in spite of their case. With no such file, as below, the
    // game's own name is used, in a directory that need not exist.
    EXPECT_EQ(game_file_path(".\\saves\\", ".srm"), folder / "Saves/demo.SRM");
    EXPECT_EQ(game_file_path("Saves", ".pat"), folder / "Saves/Demo.pat");
    EXPECT_EQ(game_file_path("", ".pat"), folder / "Demo.pat");
    EXPECT_EQ(game_file_path("/nowhere/", ".pat"), "/nowhere/Demo.pat");
}

TEST(RecentList, MovesToTheFrontOrDropsTheOldest) {
    std::array<std::string, 3> list{"a", "b", "c"};
    // The argument refers to an entry of the list itself, so its text must outlast the shifting of
    // the entries.
    recent_list_add(list, list[1]);
    EXPECT_THAT(list, ElementsAre("b", "a", "c"));
    // Case counts: "B" is a new entry beside "b", and the oldest, "c", drops out.
    recent_list_add(list, "B");
    EXPECT_THAT(list, ElementsAre("B", "b", "a"));
}

} // namespace
} // namespace kesh::test
