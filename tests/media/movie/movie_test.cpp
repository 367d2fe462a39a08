/*
 * Checks the recording, playing, resuming and ending of movies on a running game, mostly by what
 * is in run.kmv afterwards. Input goes from the pads through run_movie_frames into the file, three
 * bytes a frame behind a 64-byte header, and in playback from the file back to the pads. The open
 * movie is the global movie_main, which stays open between calls, so a test closes or replaces it
 * before it relies on the finished file. Failures come back as a Status or Result, except those in
 * the middle of a run, which show as a dialog.
 */
#include "cpu/m68k/m68k.h"
#include "machine/cartridge.h"
#include "media/capture/avi.h"
#include "media/media_test.h"
#include "segacd/memory.h"

namespace kesh::test {
namespace {

using namespace std::literals;

using Movie = RunningGame;

std::array<u16, 4> held() {
    return {io_pad(0).held, io_pad(1).held, io_pad(2).held, io_pad(3).held};
}

TEST_F(Movie, TwoPlayersAreStoredAndPlayedBitForBit) {
    io_pad(0).type = pad_type_six_button;
    require(movie_record({.path = "run.kmv", .note = "me"}));
    // A held button is a 0 bit in the file. Player 1's byte 0x6E lacks bits 0, 4 and 7 for up, A
    // and start; player 2's 0xB7 lacks bits 3 and 6 for right and C. The third byte has X, Y and
    // mode for both. Pad 2 has three buttons by its header digit, yet its mode and Y are stored
    // and played all the same.
    hold_buttons({PadButton::up, PadButton::a, PadButton::start, PadButton::x}, 0);
    hold_buttons({PadButton::right, PadButton::c, PadButton::mode, PadButton::y}, 1);
    const auto recorded = held();
    run_movie_frames(1);
    movie_close();

    const std::string file = text_contents(movie_path);
    EXPECT_EQ(file.substr(0, 27), "Kesh Movie TESTA\0\0\0\0"
                                  "63\0\0me\0"sv);
    EXPECT_EQ(file.substr(64), "\x6E\xB7\x5E");

    require(movie_play({.path = "run.kmv"}));
    EXPECT_EQ(folder.last_message(), "Playing from reset. 1 frames. 0 rerecords. 0 min 0.02 s");
    run_movie_frames(1);
    EXPECT_EQ(held(), recorded);
}

// The RAM cartridge's option is 1 for none, else its size byte + 2, in bits 4-6 of the last option
// byte, whatever machine runs. The other bits of that byte stay as the file has them.
TEST_F(Movie, TheRamCartridgeIsToldWhateverMachineRuns) {
    constexpr std::size_t last_option = 24 + 1 + 12; // behind an empty note and its NUL
    Override<int> cart(segacd_ram_cart_size, segacd_no_ram_cart);
    make_movie("u");
    EXPECT_EQ(contents(movie_path)[last_option], 0x10);

    Bytes file = contents(movie_path);
    // 0xAA has 2 in bits 4-6. The close puts 2 + 2 = 4 there and keeps the rest, 0x8A, which makes
    // 0xCA. Opening the movie as writable is enough for that, with no frame recorded.
    file[last_option] = 0xAA;
    folder.write("run.kmv", file);
    segacd_ram_cart_size = 2; // 32 KB
    require(movie_play({.path = "run.kmv", .read_only = false}));
    movie_close();
    EXPECT_EQ(contents(movie_path)[last_option], 0x80 | 4 << 4 | 0x0A);
}

// Their pads have three buttons, pad 1 too, as the movie holds no more.
TEST_F(Movie, ThreePlayersBringTheirAdapterAndGiveTheUsersPadsBack) {
    io_pad(0).type = pad_type_six_button;
    require(movie_record({.path = "run.kmv", .three_players = true}));
    // The three players sit on pads 0, 2 and 3, and pad 1 is passed over. Their bytes each lack
    // one bit: 0xDF bit 5 for B, 0xFD bit 1 for down, 0xFB bit 2 for left.
    hold_buttons({PadButton::b}, 0);
    hold_buttons({PadButton::down}, 2);
    hold_buttons({PadButton::left}, 3);
    const auto recorded = held();
    run_movie_frames(1);
    movie_close();
    EXPECT_EQ(text_contents(movie_path).substr(20, 2), "33");
    EXPECT_EQ(text_contents(movie_path).substr(64), "\xDF\xFD\xFB");

    io_pad(0).type = io_pad(2).type = pad_type_six_button;
    require(movie_play({.path = "run.kmv"}));
    // Reading a header and replaying both happen while the movie's pads are in place. Neither may
    // take those for the user's own, or the close below would not bring the six-button pads back.
    EXPECT_TRUE(movie_read_header("run.kmv"));
    require(movie_replay());
    run_movie_frames(1);
    EXPECT_EQ(held(), recorded);
    EXPECT_EQ(io_pad(0).type, pad_type_teamplayer);
    EXPECT_EQ(io_pad(2).type, 0);

    movie_close();
    EXPECT_EQ(io_pad(0).type, pad_type_six_button);
    EXPECT_EQ(io_pad(2).type, pad_type_six_button);

    // One recorded with a six-button pad 1 plays with it still.
    Bytes older = contents(movie_path);
    // Byte 20 is the digit for player 1's controller.
    older[20] = '6';
    folder.write("older.kmv", older);
    require(movie_play({.path = "older.kmv"}));
    EXPECT_EQ(io_pad(0).type, pad_type_teamplayer | pad_type_six_button);
}

TEST_F(Movie, EveryWayOfEndingARecordingKeepsAllItsFrames) {
    const std::function<void()> ways[] = {
        movie_stop,
        movie_close,
        rom_free,
        [] { require(movie_replay()); },
        [&] { folder.open_game("Other.bin", with_text(idle_rom(), 0x1F0, "E  ")); },
        [] {
            const Override auto_close(movie_auto_close, true);
            game_reset();
        },
    };
    for (const auto& end : ways) {
        SCOPED_TRACE(&end - ways);
        // Some of the ways end the game too, so each round opens it anew.
        folder.open_game("Demo.bin", idle_rom());
        require(movie_record({.path = "run.kmv"}));
        press("udlr");
        end();
        EXPECT_NE(movie_main.status, MovieStatus::recording);
        EXPECT_EQ(track(), "udlr");
        EXPECT_FALSE(movie_read_header("run.kmv")->pal);
    }
}

TEST_F(Movie, StoppingAfterARewindInMemoryEndsItThere) {
    require(movie_record({.path = "run.kmv"}));
    press("ud");
    const Bytes image = machine_image();
    press("lr");
    // This takes the machine back to frame 2 but leaves four frames in the movie. Stopping cuts it
    // at the machine's frame, so "lr" goes.
    require(state_from_buffer(image));
    movie_stop();
    EXPECT_EQ(track(), "ud");
}

TEST_F(Movie, ItsEndFinishesItOrResumesRecording) {
    const struct {
        const char* name;
        bool read_only, has_recorded, dumping, auto_close;
        std::optional<Answer> answer;
        MovieStatus status;
    } cases[] = {
        {"read-only", true, false, false, false, {}, MovieStatus::finished},
        {"writable", false, false, false, false, {}, MovieStatus::recording},
        {"asked, yes", true, true, false, false, Answer::yes, MovieStatus::recording},
        {"asked, no", true, true, false, false, Answer::no, MovieStatus::finished},
        {"during a dump", false, true, true, false, {}, MovieStatus::finished},
        {"auto close", false, true, false, true, {}, MovieStatus::none},
    };
    static bool paused;
    media_hooks.movie_paused = [] { paused = true; };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Override dumping(avi_dumping, row.dumping);
        const Override auto_close(movie_auto_close, row.auto_close);
        paused = false;
        folder.host.dialogs = {};
        if (row.answer)
            folder.host.dialogs.answers = {*row.answer};

        require(movie_record({.path = "run.kmv"}));
        press("ud");
        movie_set_read_only(row.read_only);
        // A replay carries on with the movie that was just recorded, and only then does a
        // read-only one ask at its end whether to resume. One opened afresh goes by read_only
        // alone.
        require(row.has_recorded ? movie_replay()
                                 : movie_play({.path = "run.kmv", .read_only = row.read_only}));
        // The two frames of the movie are used up here, so its end is dealt with before the status
        // is read.
        press("..");
        EXPECT_EQ(movie_main.status, row.status);
        EXPECT_EQ(boxes().size(), row.answer.has_value());
        if (row.answer) {
            EXPECT_EQ(folder.host.dialogs.defaults.at(0), Answer::no) << "Enter keeps the movie";
        }

        // Only a resumed recording takes this third frame in and counts a rerecord. In the other
        // cases the file stays at "ud" and a count of 0.
        press("l");
        const bool resumed = row.status == MovieStatus::recording;
        // Before the close too: a crash must not lose the rerecord.
        EXPECT_EQ(movie_read_header("run.kmv")->rerecord_count, resumed);
        movie_close();
        EXPECT_EQ(paused, resumed);
        EXPECT_EQ(track(), resumed ? "udl" : "ud");
        EXPECT_EQ(movie_read_header("run.kmv")->rerecord_count, resumed);
    }
}

TEST_F(Movie, OnePlayerIsRecordedOverTheOthersTrack) {
    make_movie("udlr");
    const Override backup(movie_auto_backup, true);
    require(movie_play({.path = "run.kmv"}));
    press(".");
    EXPECT_EQ(error_of(movie_resume_recording()), "Error: movie is read only");

    movie_set_read_only(false);
    // From here only the second player's input is stored, starting at frame 1, where playback
    // stands.
    movie_record_players = 2;
    require(movie_resume_recording());
    press("r", 1);
    // Frame 1 was recorded over, yet the length is still 4, as player 1's later frames must not be
    // cut off. The four frames that follow reach frame 6, so the movie grows by two in which
    // player 1 holds nothing.
    EXPECT_EQ(movie_main.length, 4);
    press("rrrr", 1);
    movie_close();

    EXPECT_EQ(track(0), "udlr..");
    EXPECT_EQ(track(1), ".rrrrr");
    EXPECT_EQ(track(1, "run.bak.kmv"), "....");

    // The next movie starts with empty tracks.
    require(movie_record({.path = "run.kmv"}));
    press("d", 1);
    EXPECT_EQ(movie_main.length, 1);
}

TEST_F(Movie, OneThatStartsFromNowNeedsItsState) {
    press("...");
    m68k_work_ram[6] = 42;
    const Path start = folder / "start.qst";
    require(movie_record({.path = "run.kmv", .state_path = start}));
    press("ud");
    // With the byte cleared, the 42 can only come back out of the saved state.
    m68k_work_ram[6] = 0;

    require(movie_replay());
    EXPECT_EQ(m68k_work_ram[6], 42);
    // The state was made after three frames, but a movie counts from its own start.
    EXPECT_EQ(video_frame_count, 0);
    EXPECT_EQ(movie_main.status, MovieStatus::playing);
    EXPECT_EQ(movie_main.access, MovieAccess::writable);
    EXPECT_EQ(track(), "ud");
    EXPECT_THAT(boxes(), IsEmpty());
    // The file itself does not lead to its state: without a state_path the movie cannot start,
    // while the replay above still had the path.
    EXPECT_EQ(error_of(movie_play({.path = "run.kmv"})), "ERROR: Problem loading savestate.");
}

TEST_F(Movie, ItRestartsTheRunningGameOrNotAtAll) {
    make_movie("ud");
    // The newest entry of the recent list is now a larger game. The restart must go by the running
    // game, whose size is 0x400, and not by the list.
    rom_recent_list[0] = folder.write("Other.bin", idle_rom(0x800));
    require(movie_play({.path = "run.kmv", .read_only = false}));
    EXPECT_EQ(rom_size, 0x400);

    const Bytes before = contents(movie_path);
    // With its file emptied, the game cannot be loaded again. The failed restart closes game and
    // movie, so the next attempt finds no game to play on, and the movie file is not touched.
    folder.write("Demo.bin", "");
    EXPECT_THAT(error_of(movie_replay()), HasSubstr("too small"));
    EXPECT_FALSE(movie_main.is_open());
    EXPECT_THAT(error_of(movie_play({.path = "run.kmv"})), HasSubstr("needs a running game"));
    EXPECT_EQ(contents(movie_path), before);
}

TEST_F(Movie, AProtectedFileOrAMemberOfAnArchiveOnlyPlays) {
    make_movie("ud");
    run_tool(text_format("cd '%s' && tar cf runs.tar run.kmv", folder.path().c_str()));
    write_protect(movie_path);
    for (const char* name : {"run.kmv", "runs.tar"}) {
        require(movie_play({.path = name, .read_only = false}));
        // Asking for a writable movie is no error, but it is opened for playing only. That is why
        // it finishes at its end below instead of resuming.
        EXPECT_FALSE(movie_set_read_only(false));
        require(movie_replay());
        press("..");
        EXPECT_TRUE(io_pad(0).pressed(PadButton::down));
        EXPECT_EQ(movie_main.status, MovieStatus::finished);
    }
    EXPECT_EQ(movie_recent_list[0], folder / "runs.tar|run.kmv");
    EXPECT_THAT(error_of(movie_record({.path = "runs.tar|run.kmv"})), HasSubstr("Invalid path"));

    // A folder may have a '|' in its name.
    std::filesystem::create_directory(folder / "a|b");
    require(movie_record({.path = "a|b/run.kmv"}));
    EXPECT_TRUE(file_exists(folder / "a|b/run.kmv"));
}

TEST_F(Movie, ADamagedFileLeavesTheOpenOneRecording) {
    require(movie_record({.path = "run.kmv"}));
    press("ud");
    const std::pair<std::string, const char*> cases[] = {
        {"", "is less than 64 bytes and thus cannot be a KMV."},
        {text_contents(movie_path).substr(0, 63), "is less than 64 bytes"},
        {"Kesh\0movie"s + std::string(60, 'x'), "starts with \"Keshmoviexxxxx\" instead of"},
        // Quoted as it stands, the file would retitle a terminal and clear it.
        {"\x1B]0;x\x07\x1B[2J\n\xFF\xC2\x9B"s + std::string(60, 'x'),
         "starts with \"\\x1B]0;x\\x07\\x1B[2J\\n\\xFF\\xC2\\x9Bx\" instead of"},
    };
    for (const auto& [bytes, error] : cases) {
        folder.write("bad.kmv", bytes);
        EXPECT_THAT(error_of(movie_play({.path = "bad.kmv"})), HasSubstr(error));
    }
    EXPECT_EQ(error_of(movie_play({.path = "none.kmv"})),
              "ERROR: File \"none.kmv\" failed to load because: No such file or directory.");
    EXPECT_THAT(error_of(movie_play({.path = "run.kmv", .state_path = movie_path})),
                HasSubstr("not a save state"));
    EXPECT_EQ(error_of(movie_record({.path = "none/run.kmv"})), "Invalid path: none/");
    EXPECT_EQ(error_of(movie_record({.path = ""})), "Invalid path: ");

    // The recording goes on at frame 2, so none of the failed attempts closed it or moved it.
    press("l");
    EXPECT_EQ(track(), "udl");
}

TEST_F(Movie, AFullDiskStopsTheRecordingAndKeepsWhatThereIs) {
    require(movie_record({.path = "run.kmv"}));
    {
        // There is room for the header, two frames and one byte, so the third frame cannot be
        // written whole. Recording stops there, and the odd byte does not count as a frame.
        const FullDisk full(64 + 2 * 3 + 1);
        press("udlr");
        EXPECT_EQ(movie_main.status, MovieStatus::finished);
        movie_close();
    }
    {
        // The new recording cannot even begin. Its error is returned, not shown as a second
        // dialog, and the movie already under that name is still "ud" afterwards.
        const FullDisk full;
        EXPECT_THAT(error_of(movie_record({.path = "run.kmv"})), HasSubstr("Cannot write"));
    }
    EXPECT_THAT(boxes(), ElementsAre(HasSubstr("The recording has stopped.")));
    EXPECT_EQ(track(), "ud");
}

} // namespace
} // namespace kesh::test
