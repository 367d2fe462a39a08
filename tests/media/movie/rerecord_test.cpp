/*
 * Checks what loading a save state does to the open movie. A state saved during a movie carries
 * the input up to its frame. A writable movie takes that input over and counts a rerecord, while a
 * read-only one is only compared with it. The fixture leaves a recording of four frames with a
 * state at frame 2 and one at frame 4, and the tests load these in different orders. The file is
 * often read while the movie is still open, as a load has to leave it up to date.
 */
#include "media/media_test.h"

namespace kesh::test {
namespace {

// Slot 1 is at "ud" and slot 2 at "udlr", where the recording stands.
class Rerecord : public RunningGame {
protected:
    Rerecord() {
        require(movie_record({.path = "run.kmv"}));
        press("ud");
        save(1);
        press("lr");
        save(2);
    }

    static void save(int number) {
        state_slot = number;
        require(state_save_slot());
    }

    // Leaves state_slot at the loaded slot, which later calls such as state_file_name() go by.
    static void load(int number, const StateOptions& options = {}) {
        state_slot = number;
        require(state_load_slot(options));
    }
};

TEST_F(Rerecord, AWritableMovieTakesTheStatesBranch) {
    load(1);
    EXPECT_EQ(folder.last_message(), "STATE 1 LOADED");
    EXPECT_EQ(track(), "ud");
    press("u");
    EXPECT_EQ(track(), "udu");

    // The file holds only "udu" now, so the "lr" that comes back is from the state.
    load(2);
    EXPECT_EQ(folder.last_message(), "STATE 2 LOADED : RECORDING RESUMED");
    EXPECT_EQ(track(), "udlr");
    // With skip_rerecord the load is not counted, so the total stays at 2.
    load(2, {.skip_rerecord = true});

    // It is all in the file already, in case of a crash.
    EXPECT_EQ(movie_read_header("run.kmv")->rerecord_count, 2);
    EXPECT_THAT(boxes(), IsEmpty());
}

TEST_F(Rerecord, AReadOnlyMovieIsComparedAndLeftAlone) {
    load(1);
    // The movie is now "udluu" and slot 2 has "udlr". They part at the fourth frame, which is
    // frame 3 when counted from 0.
    press("luu");
    movie_set_read_only(true);
    const Bytes before = contents(movie_path);

    load(1);
    EXPECT_EQ(folder.last_message(), "STATE 1 LOADED : SWITCHED TO PLAYBACK");
    load(2, {.quiet = true});
    EXPECT_THAT(boxes(), IsEmpty());
    load(2);
    EXPECT_THAT(boxes().back(),
                HasSubstr("again.\n\nReason: Different input starting on frame 3."));

    // The file of slot 2, loaded last. One byte less leaves its input too short for 4 frames, and
    // cutting it to state_size() leaves the machine alone with no input at all.
    Bytes state = contents(state_file_name());
    state.pop_back();
    require(state_load(folder.write("short.qst", state)));
    EXPECT_THAT(boxes().back(), HasSubstr("Reason: Unable to compare 4 frames."));
    state.resize(state_size());
    require(state_load(folder.write("bare.qst", state)));
    EXPECT_THAT(boxes().back(), HasSubstr("Reason: Savestate contains no input data."));

    movie_close();
    EXPECT_EQ(contents(movie_path), before);
}

TEST_F(Rerecord, AStateBeyondTheEndFinishesAReadOnlyMovie) {
    load(1);
    movie_set_read_only(true);
    load(2);
    // The movie is finished by now, so the second load repeats the message but not the dialog.
    load(2);
    EXPECT_EQ(folder.last_message(), "STATE 2 LOADED : MOVIE FINISHED");
    EXPECT_THAT(boxes(), ElementsAre(HasSubstr("(State is on frame 4, Movie ends on frame 2)")));

    // A state without input can only add frames in which nothing is pressed.
    save(3);
    movie_set_read_only(false);
    load(3);
    EXPECT_EQ(track(), "ud..");
}

TEST_F(Rerecord, ATrackThatIsNotRecordedOutlastsTheLoad) {
    // Only player 2 is recorded from here. Loading frame 2 therefore keeps player 1's "lr", and
    // the movie stays four frames long.
    movie_record_players = 2;
    load(1);
    press("d", 1);
    movie_close();
    EXPECT_EQ(track(0), "udlr");
    EXPECT_EQ(track(1), "..d.");
}

TEST_F(Rerecord, ResumingFromAStateBacksTheMovieUpFirst) {
    const Override backup(movie_auto_backup, true);
    movie_set_rerecord_count(7);
    // Resuming from the file of slot 1 also leaves that state in the current slot, 5, as the last
    // check shows.
    state_slot = 5;
    require(movie_play({.path = "run.kmv",
                        .read_only = false,
                        .state_path = folder / "Demo - run.qs1",
                        .resume_recording = true}));
    EXPECT_EQ(folder.last_message(), "Resuming recording from savestate. Frame 2.");
    EXPECT_EQ(track(), "ud");
    EXPECT_EQ(track(0, "run.bak.kmv"), "udlr");
    // The backup is the file as it stood: the load's rerecord is the movie's alone.
    EXPECT_EQ(movie_read_header("run.bak.kmv")->rerecord_count, 7);
    EXPECT_EQ(movie_read_header("run.kmv")->rerecord_count, 8);
    // The user is shown where the backup went.
    EXPECT_THAT(folder.messages, testing::Contains((folder / "run.bak.kmv").native()));
    EXPECT_EQ(*state_probe_frame(folder / "Demo - run.qs5"), 2);
}

TEST_F(Rerecord, AMovieThatRanPastItsEndHasItsLoadCountedBeforeTheBackup) {
    const Override backup(movie_auto_backup, true);
    movie_set_rerecord_count(7);
    load(1);
    movie_set_read_only(true);
    // The movie is read-only here, so this load does not count: 7 and the load before make 8, and
    // the last load makes 9.
    load(2, {.quiet = true});
    EXPECT_EQ(folder.last_message(), "STATE 2 LOADED : MOVIE FINISHED");
    press("u");

    // Frame 5 of a movie of 2: it is cut there first, which writes the counted header.
    movie_set_read_only(false);
    load(1);
    EXPECT_EQ(folder.last_message(), "STATE 1 LOADED : RECORDING RESUMED");
    EXPECT_EQ(movie_read_header("run.bak.kmv")->rerecord_count, 9);
    EXPECT_EQ(movie_read_header("run.kmv")->rerecord_count, 9);
}

TEST_F(Rerecord, AFailedWriteRefusesTheLoad) {
    load(1);
    press("u");
    state_slot = 2;
    const Bytes image = machine_image();
    const Bytes movie = contents(movie_path);

    for (const bool with_backup : {false, true}) {
        const Override backup(movie_auto_backup, with_backup);
        // The movie is 64 + 3 * 3 = 73 bytes and slot 2 needs 76. A limit of 74 lets the rewriting
        // of the movie fail, and 70 already the copy made for the backup. Either way machine, file
        // and rerecord count must be as before the load.
        const FullDisk full(with_backup ? 70 : movie.size() + 1);
        EXPECT_THAT(error_of(state_load_slot()), HasSubstr("Cannot write"));
    }
    EXPECT_EQ(machine_image(), image);
    EXPECT_EQ(contents(movie_path), movie);
    EXPECT_EQ(movie_main.rerecord_count, 1);
}

} // namespace
} // namespace kesh::test
