// Every reader of the user's files, fed damaged copies of a good one, as the program calls it. What
// it takes must run; what it refuses must change nothing.
#include <gtest/gtest.h>

#include "32x/sys32x.h"
#include "base/text.h"
#include "media/movie/header.h"
#include "media/movie/movie.h"
#include "media/state_image.h"
#include "platform/audio/sound_output.h"
#include "robustness/mutation.h"
#include "support/readers.h"

namespace kesh::test {
namespace {

// A state's numbers, as the check of the running machine reads them.
MutationCase with_state_fields(MutationCase test_case) {
    const auto check = [](ByteView file) { return static_cast<bool>(state_check_image(file)); };
    test_case.fields = stored_fields(test_case.good, check);
    test_case.check = check;
    return test_case;
}

MutationCase with_text_fields(MutationCase test_case) {
    test_case.fields = text_fields(test_case.good);
    test_case.text = true;
    return test_case;
}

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
    for (const Archive& archive : make_archives())
        feed({archive.name, archive.data, load_rom, {"game.srm"}});
}

TEST_F(Readers, GenesisStatesAndTheirMovieInput) {
    const Bytes good = make_genesis_state();
    // A read-only movie is compared with the state's input, and a writable one takes it.
    for (const bool read_only : {true, false}) {
        require(movie_play({.path = "run.kmv", .read_only = read_only}));
        const std::set<Path> rerecorded = read_only ? std::set<Path>() : std::set<Path>{"run.kmv"};
        feed(with_state_fields({"game.qst", good, load_state, rerecorded}));
    }
}

// Saved without a movie, it leaves a gap when its frame lies past the end of a writable one.
TEST_F(Readers, GenesisStatesWithoutInput) {
    const Bytes good = make_bare_genesis_state(30);
    record_demo(20);
    // Nearly five hours of frames, and as many again that the movie may have had before.
    constexpr u64 longest_gap = 1 << 20;
    feed(with_state_fields({"game.qst",
                            good,
                            [this](const Path& file) {
                                const bool loaded = load_state(file);
                                EXPECT_LE(std::filesystem::file_size(path() / "run.kmv"),
                                          2 * longest_gap * movie_frame_size);
                                return loaded;
                            },
                            {"run.kmv"}}));
}

TEST_F(Readers, Sega32xStates) {
    feed(with_state_fields({"game.qst", make_32x_state(), [](const Path& file) {
                                const bool loaded = load_state(file);
                                // Ten times the SH-2's 1463.8 cycles a line, at the highest speed.
                                EXPECT_LE(sys32x_regs.master.line_cycles, 14638U);
                                EXPECT_LE(sys32x_regs.slave.line_cycles, 14638U);
                                return loaded;
                            }}));
}

TEST_F(Readers, SegaCdStates) {
    feed(with_state_fields({"game.qst", make_segacd_state(), load_state}));
}

TEST_F(Readers, CueSheetsOfAGame) {
    // The backup RAM is kept under the disc's name when the game closes.
    feed(with_text_fields({"game.cue", make_game_disc(), load_rom, {"KESH TEST DISC.brm"}}));
}

TEST_F(Readers, Movies) {
    const Bytes good = make_movie();
    const auto check = [](ByteView file) {
        return static_cast<bool>(movie_decode_header(file, "run.kmv", false));
    };
    for (const bool read_only : {true, false}) {
        feed({"run.kmv",
              good,
              [&](const Path& file) { return play_movie(file, read_only); },
              {},
              stored_fields(good, check),
              check});
    }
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

// What is taken is saved whole.
TEST_F(Readers, WatchLists) {
    open_game("game.bin", demo);
    feed(with_text_fields({"game.wch", watch_list(), load_watches}));
}

// Once they are gone, the ROM is the game's again.
TEST_F(Readers, PatchLists) {
    open_game("game.bin", demo);
    feed(with_text_fields(
        {"game.pat", text_as_bytes(patch_list()), [](const Path&) { return apply_patch_list(); }}));
}

TEST_F(Readers, LanguageFiles) {
    open_game("game.bin", demo);
    feed(with_text_fields(
        {"language.dat", text_as_bytes(language_file()), switch_languages, {"game.qs1"}}));
}

TEST_F(Readers, HookConfigurations) {
    open_game("game.bin", demo);
    feed(with_text_fields({"Logs/hook_log.txt",
                           text_as_bytes(hook_configuration()),
                           [](const Path&) { return log_hooks(); },
                           {"Logs/hook.txt", "Logs/trace.log"}}));
}

} // namespace
} // namespace kesh::test
