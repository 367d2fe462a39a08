// Every reader of the user's files, fed damaged copies of a good one, as the program calls it. What
// it takes must run; what it refuses must change nothing.
#include <gtest/gtest.h>

#include "base/text.h"
#include "media/movie/movie.h"
#include "platform/audio/sound_output.h"
#include "robustness/mutation.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

class Readers : public testing::Test, public ReaderRig {
protected:
    void feed(const MutationCase& test_case) const { feed_damaged_copies(*this, test_case); }
};

TEST_F(Readers, Roms) {
    // The battery RAM of a game that seems to have some is written when it closes.
    feed({"game.bin", demo, load_rom, {"game.srm"}});
    feed({"game.smd", interleaved(demo), load_rom, {"game.srm"}});
    feed({"game.32x", fixture("32x_test.bin"), load_rom, {"game.srm"}});
}

TEST_F(Readers, IpsPatches) {
    write("game.bin", demo);
    feed({"game.ips",
          ips_patch(),
          [&](const Path&) { return load_rom(path() / "game.bin"); },
          {"game.srm"}});
}

TEST_F(Readers, Archives) {
    const struct {
        std::string_view name;
        std::string command;
    } formats[] = {
        {"game.zip", "7z a -bso0 game.zip game.bin"},
        {"game.7z", "7z a -bso0 game.7z game.bin"},
        {"game.bin.gz", "gzip -k game.bin"},
    };
    const ScratchDirectory made;
    made.write("game.bin", demo);
    for (const auto& [name, command] : formats) {
        run_tool("cd " + made.path().string() + " && " + command);
        feed({name, contents(made / name), load_rom, {"game.srm"}});
    }
}

TEST_F(Readers, GenesisStatesAndTheirMovieInput) {
    const Bytes good = make_genesis_state();
    // A read-only movie is compared with the state's input, and a writable one takes it.
    for (const bool read_only : {true, false}) {
        require(movie_play({.path = "run.kmv", .read_only = read_only}));
        const std::set<Path> rerecorded = read_only ? std::set<Path>() : std::set<Path>{"run.kmv"};
        feed({"game.qst", good, load_state, rerecorded});
    }
}

TEST_F(Readers, Sega32xStates) {
    feed({"game.qst", make_32x_state(), load_state});
}

TEST_F(Readers, SegaCdStates) {
    feed({"game.qst", make_segacd_state(), load_state});
}

TEST_F(Readers, CueSheetsOfAGame) {
    // The backup RAM is kept under the disc's name when the game closes.
    feed({"game.cue", make_game_disc(), load_rom, {"KESH TEST DISC.brm"}});
}

TEST_F(Readers, Movies) {
    const Bytes good = make_movie();
    for (const bool read_only : {true, false})
        feed({"run.kmv", good, [&](const Path& file) { return play_movie(file, read_only); }});
}

TEST_F(Readers, ScriptData) {
    for (const ScriptData& file : make_script_data()) {
        feed({file.name, contents(path() / file.name),
              [&](const Path&) { return read_script_data(file.script); }});
    }
}

TEST_F(Readers, GymFiles) {
    const Override enabled(sound_enabled, true);
    feed({"game.gym", make_gym(), [&](const Path& file) { return play_gym(file); }});
}

TEST_F(Readers, WatchLists) {
    open_game("game.bin", demo);
    feed({"game.wch", watch_list(), load_watches});
}

TEST_F(Readers, PatchLists) {
    open_game("game.bin", demo);
    feed({"game.pat", text_as_bytes(patch_list()), [](const Path&) { return apply_patch_list(); }});
}

TEST_F(Readers, LanguageFiles) {
    open_game("game.bin", demo);
    feed({"language.dat", text_as_bytes(language_file()), switch_languages, {"game.qs1"}});
}

TEST_F(Readers, HookConfigurations) {
    open_game("game.bin", demo);
    feed({"Logs/hook_log.txt",
          text_as_bytes(hook_configuration()),
          [](const Path&) { return log_hooks(); },
          {"Logs/hook.txt", "Logs/trace.log"}});
}

} // namespace
} // namespace kesh::test
