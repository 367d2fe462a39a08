// Ways of playing that go through the files of games, states and movies.
#include "determinism/determinism.h"
#include "machine/frame.h"
#include "media/game.h"
#include "media/movie/movie.h"
#include "media/state.h"
#include "support/game_folder.h"

namespace kesh::test {
namespace {

void record_to(u32 frame) {
    while (video_frame_count < frame) {
        hold_input(video_frame_count);
        run_movie_frames(1, Drawing::drawn);
    }
}

void make_mistakes(int frames) {
    hold_buttons({PadButton::left, PadButton::start});
    run_movie_frames(frames);
}

// As an author does, who tries something, takes it back, and returns to a branch given up earlier.
void record_with_rerecords(const GameFolder& folder) {
    record_to(run_length / 3);
    require(state_save(folder / "early.qst"));
    make_mistakes(run_length);
    require(state_load(folder / "early.qst"));

    record_to(run_length / 2);
    require(state_save(folder / "late.qst"));
    require(state_load(folder / "early.qst"));
    make_mistakes(3);
    require(state_load(folder / "late.qst"));
    record_to(run_length);
}

// Whatever the user holds meanwhile, and until the movie says that it is over.
void watch(const MoviePlayRequest& request) {
    movie_close();
    make_mistakes(5);
    require(movie_play(request));
    while (movie_main.status == MovieStatus::playing)
        make_mistakes(1);
}

} // namespace

void through_state_files(const Game& game) {
    const GameFolder folder;
    game.open();
    play_to(run_length / 3);
    require(state_save_slot());
    make_mistakes(7);
    require(state_load_slot());

    play_to(run_length / 2);
    require(state_save_slot());
    make_mistakes(7);
    rom_free();
    game.open();
    require(state_load_slot());
    play_to(run_length);
}

void rerecorded(const Game& game) {
    const GameFolder folder;
    game.open();
    make_mistakes(5);
    require(movie_record({.path = "run.kmv"}));
    record_with_rerecords(folder);
}

void replayed_after_rerecording(const Game& game) {
    const GameFolder folder;
    game.open();
    require(movie_record({.path = "run.kmv"}));
    record_with_rerecords(folder);
    watch({.path = "run.kmv"});
}

void replayed_from_a_state(const Game& game) {
    const GameFolder folder;
    game.open();
    require(movie_record({.path = "run.kmv", .state_path = folder / "start.qst"}));
    record_with_rerecords(folder);
    watch({.path = "run.kmv", .state_path = folder / "start.qst"});
}

} // namespace kesh::test
