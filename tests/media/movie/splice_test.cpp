#include "media/media_test.h"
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
    Path backup = folder / "run.spl.kmv";
};

TEST_F(Splice, PutsTheKeptInputBackOnItsFramesAndPlaysOn) {
    const Path kept_file = splice_temp_file;
    require(splice_finish());

    EXPECT_EQ(folder.last_message(), "Movie successfully spliced. Resuming playback from now.");
    EXPECT_EQ(track(), "urrdl");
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
    // The frame recorded last is the kept input's: closed, the movie is as completing will find it.
    EXPECT_EQ(track(), "urr");
    EXPECT_EQ(track(0, "other.kmv"), "");

    // Read-only mode is no obstacle, and the same input comes back to the same frames.
    recover({Answer::yes});
    require(movie_play({.path = "run.kmv", .read_only = true}));
    require(splice_finish());
    EXPECT_EQ(folder.last_message(), "Movie successfully spliced.");
    EXPECT_EQ(track(), "urrdl");
    EXPECT_TRUE(movie_main.read_only());
}

class SpliceFromTheStart : public RunningGame {
protected:
    Override<std::string> movie{splice_movie, ""};
    Override<u32> frame{splice_frame, 0};
    Override<std::string> kept{splice_temp_file, ""};
};

TEST_F(SpliceFromTheStart, KeepsTheWholeInputOnItsFrames) {
    // Completed after a frame recorded anew, or at once, as the state load leaves the movie.
    for (const std::string_view anew : {"r", ""}) {
        SCOPED_TRACE(anew);
        make_movie("uuddl");
        require(movie_play({.path = "run.kmv", .read_only = false}));
        require(state_save_slot());
        require(splice_begin(1));
        require(state_load_slot());
        press(anew);
        require(splice_finish());
        EXPECT_EQ(track(), "uuddl");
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
    EXPECT_EQ(track(), "urr");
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
