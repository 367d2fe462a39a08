#include "media/media_test.h"
#include "media/movie/open_movie.h"
#include "media/movie/splice.h"

namespace kesh::test {
namespace {

// The movie was "uuddl". Its input from frame 4 on, counted from 1, is put aside, and the author
// records from the second frame until the frame counter reads 4: it has become "urrr".
class Splice : public RunningGame {
protected:
    Splice() {
        make_movie("uuddl");
        require(movie_play({.path = "run.kmv", .read_only = false}));
        press(".");
        require(state_save_slot());
        require(splice_begin(4));
        require(state_load_slot());
        press("rrr");
    }

    void recover(std::initializer_list<Answer> answers) {
        folder.host.dialogs.answers = answers;
        splice_recover();
    }

    Override<std::string> movie{splice_movie, ""};
    Override<u32> frame{splice_frame, 0};
    Override<std::string> kept{splice_temp_file, ""};
    Override<u32> recorded_from{splice_recorded_from, splice_nothing_recorded};
    Override<u32> take_end{splice_take_end, splice_no_take_end};
    Path backup = folder / "run.spl.kmv";
};

TEST_F(Splice, PutsTheKeptInputBackOnItsFramesAndPlaysOn) {
    const Path kept_file = splice_temp_file;
    require(splice_finish());

    // The author's "r" of frame 4 stands for the kept "d".
    EXPECT_EQ(folder.last_message(), "Movie successfully spliced. Resuming playback from now.");
    EXPECT_EQ(track(), "urrrl");
    EXPECT_EQ(track(0, "run.spl.kmv"), "uuddl");
    EXPECT_EQ(movie_main.path, movie_path);
    EXPECT_EQ(splice_frame, 0);
    EXPECT_FALSE(file_exists(kept_file));
    press(".");
    EXPECT_TRUE(io_pad(0).pressed(PadButton::left));
}

TEST_F(Splice, CompletesOnlyIntoItsOwnMovieWhereItCanBeWritten) {
    {
        const FullDisk full(64 + 3 * 3);
        EXPECT_THAT(error_of(splice_finish()), HasSubstr("Cannot write"));
    }
    movie_close();
    write_protect(movie_path);
    require(movie_play({.path = "run.kmv", .read_only = false}));
    EXPECT_THAT(error_of(splice_finish()), HasSubstr("can't be written"));
    movie_close();
    std::filesystem::permissions(movie_path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_THAT(error_of(splice_finish()), HasSubstr("run.kmv"));
    require(movie_record({.path = "other.kmv"}));
    EXPECT_THAT(error_of(splice_finish()), HasSubstr("run.kmv"));
    EXPECT_EQ(track(), "urrr");
    EXPECT_EQ(track(0, "other.kmv"), "");

    // Read-only mode is no obstacle, and the same input comes back to the same frames.
    recover({Answer::yes});
    require(movie_play({.path = "run.kmv", .read_only = true}));
    require(splice_finish());
    EXPECT_EQ(folder.last_message(), "Movie successfully spliced.");
    EXPECT_EQ(track(), "urrrl");
    EXPECT_TRUE(movie_main.read_only());
}

class SpliceFromTheStart : public RunningGame {
protected:
    Override<std::string> movie{splice_movie, ""};
    Override<u32> frame{splice_frame, 0};
    Override<std::string> kept{splice_temp_file, ""};
    Override<u32> recorded_from{splice_recorded_from, splice_nothing_recorded};
    Override<u32> take_end{splice_take_end, splice_no_take_end};
};

// Wherever the author stops, the frames played stay as played, and the session plays on as the
// file replays. The author's last frame stands for the kept input's first.
TEST_F(Splice, KeepsEveryFramePlayedWhereverTheAuthorStops) {
    struct Case {
        std::string_view recorded;
        std::string_view spliced;
    };
    for (const auto& [recorded, spliced] :
         {Case{"rr", "urrl"}, Case{"rrr", "urrrl"}, Case{"rrrr", "urrrrl"}, Case{"", "udl"}}) {
        SCOPED_TRACE(recorded);
        require(state_load_slot());
        press(recorded);
        require(splice_finish());
        const std::string file = track();
        EXPECT_EQ(file, spliced);
        for (u32 at = video_frame_count; at < file.size(); ++at) {
            press(".");
            EXPECT_EQ(io_pad(0).held, 1 << std::string_view("udlr").find(file[at]));
        }

        // The next case begins where this one did.
        make_movie("uuddl");
        require(movie_play({.path = "run.kmv", .read_only = false}));
        require(splice_begin(4));
    }
}

TEST_F(SpliceFromTheStart, KeepsTheWholeInputOnItsFrames) {
    // Completed after a frame recorded anew, which stands for the first, or at once, as the state
    // load leaves the movie.
    for (const auto& [anew, spliced] : {std::pair{"r", "ruddl"}, std::pair{"", "uuddl"}}) {
        SCOPED_TRACE(anew);
        make_movie("uuddl");
        require(movie_play({.path = "run.kmv", .read_only = false}));
        require(state_save_slot());
        require(splice_begin(1));
        require(state_load_slot());
        press(anew);
        require(splice_finish());
        EXPECT_EQ(track(), spliced);
    }
}

// Playback that runs into recording at the movie's end has recorded nothing of the author's.
TEST_F(SpliceFromTheStart, AMovieThatRanIntoRecordingAtItsEndKeepsTheWholeInput) {
    make_movie("uuddl");
    require(movie_play({.path = "run.kmv", .read_only = false}));
    press(".....");
    ASSERT_EQ(movie_main.status, MovieStatus::recording);
    require(splice_begin(4));
    require(splice_finish());
    EXPECT_EQ(track(), "uuddldl");
    press(".");
    EXPECT_TRUE(io_pad(0).pressed(PadButton::down));
}

// Closed, or let go as a killed process leaves it, the movie is completed as it would have been.
TEST_F(Splice, CompletesAfterTheMovieIsOpenedAgainAsItWouldHaveBefore) {
    const auto reopen = [](bool killed) {
        if (killed)
            movie_release();
        else
            movie_close();
        require(movie_play({.path = "run.kmv", .read_only = false}));
    };
    const auto begin_again = [this] {
        make_movie("uuddl");
        require(movie_play({.path = "run.kmv", .read_only = false}));
        require(splice_begin(4));
        require(state_load_slot());
    };
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "closed");
        reopen(killed);
        require(splice_finish());
        EXPECT_EQ(track(), "urrrl");

        // Loaded at a later frame than before and left there, the movie ends on no frame that the
        // author recorded since.
        begin_again();
        press("r");
        state_slot = 1;
        require(state_save_slot());
        press("r");
        require(state_load_slot());
        state_slot = 0;
        reopen(killed);
        require(splice_finish());
        EXPECT_EQ(track(), "urdl");

        begin_again();
        press("rrr");
    }
}

// A three-player movie in which only player 1 records. Its take inside the movie doesn't cut it,
// yet the kept input goes after the author's last frame, as after a take of every player.
class SpliceInsideALongerTake : public SpliceFromTheStart {
protected:
    // One frame for each letter of every player's directions.
    static void press_all(std::array<std::string_view, 3> directions) {
        for (std::size_t at = 0; at < directions[0].size(); ++at) {
            for (const int player : {0, 1, 2}) {
                const std::size_t button = std::string_view("udlr").find(directions[player][at]);
                io_pad(player == 0 ? 0 : player + 1).held =
                    button == std::string_view::npos ? 0 : 1 << button;
            }
            run_movie_frames(1);
        }
    }

    // "uuddlr", "dduurl" and "lrlrud". Its input from frame 4 on is put aside, and player 1 alone
    // records from the second frame.
    void begin() {
        require(movie_record({.path = "run.kmv", .three_players = true}));
        press_all({"uuddlr", "dduurl", "lrlrud"});
        movie_close();
        require(movie_play({.path = "run.kmv", .read_only = false}));
        press_all({".", ".", "."});
        require(state_save_slot());
        require(splice_begin(4));
        movie_record_players = 1;
        require(state_load_slot());
    }

    std::array<std::string, 3> tracks() const { return {track(0), track(1), track(2)}; }
};

// Whether the movie is opened again between the take and the splice's completion, and how it was
// let go.
enum class Reopened { no, after_closing, after_a_kill, after_a_stop_with_every_track };

TEST_F(SpliceInsideALongerTake, PutsTheKeptInputAfterTheAuthorsLastFrame) {
    struct Case {
        std::string_view recorded;
        std::array<std::string_view, 3> spliced;
        Reopened reopened = Reopened::no;
        bool plays_to_the_end = false;
    };
    // Stopping before, at and after the splice's frame, with nothing recorded since the load, and
    // past the movie's end, where the take makes the movie longer. Played from the take's start to
    // the movie's end, where recording resumes, the movie ends on a frame of its own, which the
    // whole kept input follows. A stop with every track on cuts the movie where the take ends.
    const Case cases[] = {
        {"rr", {"urrlr", "ddurl", "lrlud"}},
        {"rrr", {"urrrlr", "dduurl", "lrlrud"}},
        {"rrrr", {"urrrrlr", "dduurrl", "lrlruud"}},
        {"", {"udlr", "durl", "lrud"}},
        {"rrrrrr", {"urrrrrrlr", "dduurl.rl", "lrlrud.ud"}},
        {"rrr", {"urrrlrdlr", "dduurlurl", "lrlrudrud"}, Reopened::no, true},
        {"rrr", {"urrrlrdlr", "dduurlurl", "lrlrudrud"}, Reopened::after_closing, true},
        {"rrr", {"urrrlrdlr", "dduurlurl", "lrlrudrud"}, Reopened::after_a_kill, true},
        {"rrr", {"urrrlr", "dduurl", "lrlrud"}, Reopened::after_a_stop_with_every_track},
    };
    for (const auto& [recorded, spliced, reopened, plays_to_the_end] : cases) {
        SCOPED_TRACE(testing::Message()
                     << recorded << " " << static_cast<int>(reopened) << " " << plays_to_the_end);
        begin();
        press(recorded);
        if (reopened == Reopened::after_a_stop_with_every_track) {
            movie_record_players = movie_all_players;
            movie_stop();
        } else if (reopened == Reopened::after_closing) {
            movie_close();
        } else if (reopened == Reopened::after_a_kill) {
            movie_release();
        }
        if (reopened != Reopened::no)
            require(movie_play({.path = "run.kmv", .read_only = false}));
        if (plays_to_the_end) {
            // Back to the take's start, read-only, so that the load plays; then on to the end.
            movie_set_read_only(true);
            require(state_load_slot());
            movie_set_read_only(false);
            while (movie_main.status == MovieStatus::playing)
                run_movie_frames(1);
            ASSERT_EQ(video_frame_count, 6);
            ASSERT_EQ(movie_main.status, MovieStatus::recording);
        }
        require(splice_finish());
        const std::array<std::string, 3> file = tracks();
        EXPECT_THAT(file, ElementsAre(spliced[0], spliced[1], spliced[2]));
        for (u32 at = video_frame_count; at < file[0].size(); ++at) {
            run_movie_frames(1);
            for (const int player : {0, 1, 2}) {
                const char letter = file[player][at];
                EXPECT_EQ(io_pad(player == 0 ? 0 : player + 1).held,
                          letter == '.' ? 0 : 1 << std::string_view("udlr").find(letter));
            }
        }
        movie_record_players = movie_all_players;
    }
}

// Closed, the movie keeps where the take ended. Killed, it is taken whole, as its file stands.
TEST_F(SpliceInsideALongerTake, CompletesAfterTheMovieIsOpenedAgain) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "closed");
        begin();
        press("rrr");
        if (killed)
            movie_release();
        else
            movie_close();
        require(movie_play({.path = "run.kmv", .read_only = false}));
        require(splice_finish());
        EXPECT_EQ(track(), killed ? "urrrlrdlr" : "urrrlr");
        movie_record_players = movie_all_players;
    }
}

TEST_F(Splice, AnAbandonedSessionRestoresTheMovie) {
    recover({Answer::no, Answer::yes});
    EXPECT_EQ(track(), "uuddl");
    EXPECT_FALSE(file_exists(backup));
    EXPECT_EQ(splice_frame, 0);
}

TEST_F(Splice, TheBackupOutlivesAFailedRestore) {
    movie_close();
    {
        const FullDisk full;
        recover({Answer::no, Answer::yes});
    }
    EXPECT_THAT(boxes().back(), HasSubstr("Cannot write"));
    EXPECT_EQ(track(), "urrr");
    EXPECT_EQ(track(0, "run.spl.kmv"), "uuddl");
}

TEST_F(Splice, ASessionWithoutAMovieEndsUnasked) {
    splice_movie.clear();
    recover({});
    EXPECT_THAT(boxes(), IsEmpty());
    EXPECT_EQ(splice_frame, 0);
    EXPECT_EQ(track(), "urrr");
}

TEST_F(Splice, SettingsCannotAimItAtOtherFiles) {
    splice_temp_file = folder.write("diary.txt", "dear");
    EXPECT_THAT(error_of(splice_finish()), HasSubstr("Error opening temporary file"));

    splice_movie = folder.write("run.txt", "not a movie");
    recover({Answer::no, Answer::yes});
    EXPECT_EQ(text_contents(folder / "diary.txt"), "dear");
    EXPECT_EQ(text_contents(folder / "run.txt"), "not a movie");
    EXPECT_TRUE(file_exists(backup));
}

} // namespace
} // namespace kesh::test
