// Every reader of the user's files, fed damaged copies of a good one, as the program calls it. What
// it takes must run; what it refuses must change nothing.
#include <gtest/gtest.h>

#include "32x/sys32x.h"
#include "base/byte_order.h"
#include "base/language.h"
#include "base/text.h"
#include "machine/cartridge.h"
#include "machine/frame.h"
#include "media/directories.h"
#include "media/game.h"
#include "media/movie/header.h"
#include "media/movie/movie.h"
#include "media/state.h"
#include "media/state_image.h"
#include "platform/audio/gym_player.h"
#include "platform/audio/sound_dumps.h"
#include "platform/audio/sound_output.h"
#include "robustness/mutation.h"
#include "support/script_rig.h"
#include "tools/patch/table.h"
#include "tools/ram_watch/files.h"
#include "tools/ram_watch/format.h"
#include "tools/ram_watch/list.h"
#include "tools/trace/trace_log.h"

namespace kesh::test {
namespace {

constexpr int frames_after_reading = 3;

bool runs(const Status& status) {
    if (status)
        run_movie_frames(frames_after_reading);
    return static_cast<bool>(status);
}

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

bool loads_state(const Path& file) {
    return runs(state_load(file));
}

class Readers : public testing::Test, public ScriptRig {
protected:
    void feed(const MutationCase& test_case) const { feed_damaged_copies(*this, test_case); }

    // Runs the demo and records a movie of it with changing input, which stays open.
    void record_demo(int frames) {
        open_game("game.bin", demo);
        require(movie_record({.path = "run.kmv"}));
        for (int frame = 0; frame < frames; ++frame) {
            io_pad(0).held = static_cast<u16>(frame * 37);
            run_movie_frames(1);
        }
        io_pad(0).held = 0;
    }

    const Bytes demo = fixture("demo.bin");
    Override<std::string> m68k{bios_32x_m68k, fixture_path("32x_m68k.bin")};
    Override<std::string> master{bios_32x_master, fixture_path("32x_master.bin")};
    Override<std::string> slave{bios_32x_slave, fixture_path("32x_slave.bin")};
    Override<std::string> segacd{bios_segacd_usa, fixture_path("segacd_bios.bin")};
};

// The test disc, in the form whose sheet names a file for each track.
Path test_disc(std::string_view name) {
    return fixture_path("segacd_disc") / name;
}

bool load_rom(const Path& file) {
    return runs(rom_load(file.native()));
}

// The image as an SMD file: a header with its marks, and blocks of 16 KiB that hold the odd bytes
// first and then the even ones.
Bytes interleaved(ByteView image) {
    constexpr std::size_t block_size = 16384;
    Bytes file(512 + image.size());
    std::ranges::copy(std::array<u8, 3>{0xAA, 0xBB, 0x06}, &file[8]);
    for (std::size_t at = 0; at < image.size(); at += 2) {
        const std::size_t block = at / block_size * block_size;
        const std::size_t half = at % block_size / 2;
        file[512 + block + half] = image[at + 1];
        file[512 + block + block_size / 2 + half] = image[at];
    }
    return file;
}

TEST_F(Readers, Roms) {
    // The battery RAM of a game that seems to have some is written when it closes.
    feed({"game.bin", demo, load_rom, {"game.srm"}});
    feed({"game.smd", interleaved(demo), load_rom, {"game.srm"}});
    feed({"game.32x", fixture("32x_test.bin"), load_rom, {"game.srm"}});
}

TEST_F(Readers, IpsPatches) {
    write("game.bin", demo);
    Bytes patch = {'P', 'A', 'T', 'C', 'H'};
    patch.insert(patch.end(), {0x00, 0x01, 0x50, 0x00, 0x04, 'K', 'E', 'S', 'H'});
    patch.insert(patch.end(), {0x00, 0x01, 0x60, 0x00, 0x00, 0x00, 0x10, ' '});
    patch.insert(patch.end(), {'E', 'O', 'F'});
    feed({"game.ips",
          patch,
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
    record_demo(20);
    require(state_save(path() / "game.qst"));
    run_movie_frames(20);
    movie_close();
    const Bytes good = contents(path() / "game.qst");
    // A read-only movie is compared with the state's input, and a writable one takes it.
    for (const bool read_only : {true, false}) {
        require(movie_play({.path = "run.kmv", .read_only = read_only}));
        const std::set<Path> rerecorded = read_only ? std::set<Path>() : std::set<Path>{"run.kmv"};
        feed(with_state_fields({"game.qst", good, loads_state, rerecorded}));
    }
}

// Saved without a movie, it leaves a gap when its frame lies past the end of a writable one.
TEST_F(Readers, GenesisStatesWithoutInput) {
    open_game("game.bin", demo);
    run_frames(30);
    require(state_save(path() / "game.qst"));
    record_demo(20);
    // Nearly five hours of frames, and as many again that the movie may have had before.
    constexpr u64 longest_gap = 1 << 20;
    feed(with_state_fields({"game.qst",
                            contents(path() / "game.qst"),
                            [this](const Path& file) {
                                const bool loaded = loads_state(file);
                                EXPECT_LE(std::filesystem::file_size(path() / "run.kmv"),
                                          2 * longest_gap * movie_frame_size);
                                return loaded;
                            },
                            {"run.kmv"}}));
}

TEST_F(Readers, Sega32xStates) {
    open_game("game.32x", fixture("32x_test.bin"));
    run_frames(4);
    require(state_save(path() / "game.qst"));
    feed(with_state_fields({"game.qst", contents(path() / "game.qst"), [](const Path& file) {
                                const bool loaded = loads_state(file);
                                // Ten times the SH-2's 1463.8 cycles a line, at the highest speed.
                                EXPECT_LE(sys32x_regs.master.line_cycles, 14638U);
                                EXPECT_LE(sys32x_regs.slave.line_cycles, 14638U);
                                return loaded;
                            }}));
}

TEST_F(Readers, SegaCdStates) {
    require(rom_load(test_disc("split.cue").native()));
    run_frames(30);
    require(state_save(path() / "game.qst"));
    feed(with_state_fields({"game.qst", contents(path() / "game.qst"), loads_state}));
}

TEST_F(Readers, CueSheetsOfAGame) {
    for (const char* track : {"disc.bin", "track02.bin", "track03.mp3"})
        write(track, contents(test_disc(track)));
    // The backup RAM is kept under the disc's name when the game closes.
    feed(with_text_fields(
        {"game.cue", contents(test_disc("split.cue")), load_rom, {"KESH TEST DISC.brm"}}));
}

TEST_F(Readers, Movies) {
    record_demo(40);
    movie_close();
    const Bytes good = contents(path() / "run.kmv");
    const auto check = [](ByteView file) {
        return static_cast<bool>(movie_decode_header(file, "run.kmv", false));
    };
    for (const bool read_only : {true, false}) {
        feed({"run.kmv",
              good,
              [&](const Path& file) {
                  const bool played =
                      runs(movie_play({.path = file.native(), .read_only = read_only}));
                  movie_close();
                  return played;
              },
              {},
              stored_fields(good, check),
              check});
    }
}

// Beside a state, and the values of a script's persisted globals from its last run.
TEST_F(Readers, ScriptData) {
    open_game("game.bin", demo);
    run("savestate.registersave(function() return 7, 'text', {1, nil, {a = 2.5, [3] = {true}}}, "
        "-70000 end) savestate.savescriptdata(1) savestate.registersave(nil)");
    const Path persist = write("keep.lua", "emu.persistglobalvariables{score = 7, name = 'kesh', "
                                           "t = {1, {a = 2.5}, true}} print(score, name, t)");
    run_file(persist);
    const struct {
        std::string_view name;
        Path script;
    } files[] = {
        {"game.qs1.luasav", write("load.lua", "print(savestate.loadscriptdata(1))")},
        {"e.keep.lua.luasav", persist},
    };
    for (const auto& file : files) {
        feed({file.name, contents(path() / file.name), [&](const Path&) {
                  const std::string console = run_file(file.script);
                  run_movie_frames(frames_after_reading);
                  return console.ends_with("script finished running\n");
              }});
    }
}

TEST_F(Readers, GymFiles) {
    const Override enabled(sound_enabled, true);
    ASSERT_TRUE(sound_reopen());
    open_game("game.bin", demo);
    ASSERT_TRUE(gym_start_dump());
    run_frames(30);
    ASSERT_TRUE(gym_stop_dump());
    rom_free();
    feed({"game.gym", contents(path() / "game_000.gym"), [&](const Path& file) {
              if (!gym_start_playing(file))
                  return false;
              pass_for(100);
              if (gym_playing)
                  gym_stop_playing();
              return true;
          }});
}

TEST_F(Readers, WatchLists) {
    open_game("game.bin", demo);
    const std::vector<RamWatchEntry> entries{
        {.address = 0xFF0004, .size = DataSize::word, .type = DataType::unsigned_int, .note = "a"},
        {.address = 0, .size = DataSize::separator, .type = DataType::separator, .note = "---"},
        {.address = 0xFFFFFE, .size = DataSize::dword, .type = DataType::hex, .note = "b c"},
        {.address = 0xFF8000, .size = DataSize::byte, .type = DataType::signed_int, .note = ""}};
    // What is taken is saved whole.
    feed(with_text_fields(
        {"game.wch", text_as_bytes(ramwatch_format(SystemMode::genesis, entries)),
         [](const Path& file) {
             const bool loaded = ramwatch_load(file, WatchLoad::replace);
             run_movie_frames(frames_after_reading);
             const std::vector<RamWatchEntry> list = ramwatch_entries();
             const std::optional<WatchFile> saved =
                 ramwatch_parse(ramwatch_format(SystemMode::genesis, list));
             const auto stored = [](const RamWatchEntry& entry) {
                 return std::tuple(entry.address, entry.size, entry.type, entry.note);
             };
             EXPECT_TRUE(saved && std::ranges::equal(saved->entries, list, {}, stored, stored))
                 << ramwatch_format(SystemMode::genesis, list);
             return loaded;
         }}));
}

TEST_F(Readers, PatchLists) {
    open_game("game.bin", demo);
    const std::string_view codes = "FF0004:0063\tlives\r\nAB2T-CA3A  level\r\n\r\nnotes\r\n"
                                   "200000:1234\tcartridge\r\n";
    // Once they are gone, the ROM is the game's again.
    const Bytes rom(rom_image.begin(), rom_image.end());
    feed(with_text_fields({"game.pat", text_as_bytes(codes), [&](const Path&) {
                               cheat_load_pat();
                               std::vector<PatchCode> active = patch_codes();
                               for (PatchCode& code : active)
                                   code.active = true;
                               cheat_set_codes(std::move(active));
                               const bool read = !patch_codes().empty();
                               run_movie_frames(frames_after_reading);
                               cheat_set_codes({});
                               EXPECT_TRUE(Bytes(rom_image.begin(), rom_image.end()) == rom);
                               return read;
                           }}));
}

TEST_F(Readers, LanguageFiles) {
    open_game("game.bin", demo);
    const std::string_view languages = "[English]\nMenu Language=&English menu\n\n"
                                       "[Deutsch]\nMenu Language=&Deutsch\nSTATE %d SAVED=STAND %d "
                                       "GESPEICHERT\nRAM logging %sed=RAM-Protokoll %sed\n";
    feed(with_text_fields({"language.dat",
                           text_as_bytes(languages),
                           [](const Path& file) {
                               gui_load_language_list(file);
                               const std::size_t count = gui_language_list().size();
                               for (std::size_t language = 0; language <= count; ++language) {
                                   gui_language = static_cast<int>(language);
                                   state_slot = 1;
                                   require(state_save_slot());
                                   static_cast<void>(
                                       gui_translate_format("RAM logging %sed", "start"));
                                   run_movie_frames(1);
                               }
                               gui_language = 0;
                               return count > 0;
                           },
                           {"game.qs1"}}));
}

TEST_F(Readers, HookConfigurations) {
    open_game("game.bin", demo);
    const std::string_view ranges = "hook_pc1 0 200 210\nhook_rd1 1 FF0000 FF00FF\n"
                                    "hook_wr2 5 FF0004 FF0005\nhook_pc2 3 300 320\nppu1 0 0 0\n";
    feed(with_text_fields({"Logs/hook_log.txt",
                           text_as_bytes(ranges),
                           [](const Path&) {
                               trace_toggle_ram_logging();
                               const bool started = trace_ram_logging;
                               run_movie_frames(frames_after_reading);
                               if (trace_ram_logging)
                                   trace_toggle_ram_logging();
                               if (trace_instruction_logging)
                                   trace_toggle_instruction_logging();
                               return started;
                           },
                           {"Logs/hook.txt", "Logs/trace.log"}}));
}

} // namespace
} // namespace kesh::test
