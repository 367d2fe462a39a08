// The readers of the user's files, each called as the program calls it, and the good files that
// they start from: for the robustness round and the fuzz targets alike.
#pragma once

#include "machine/system.h"
#include "media/directories.h"
#include "support/script_rig.h"

namespace kesh::test {

// What each reading is followed by, when the file was taken.
constexpr int frames_after_reading = 3;

// Runs those frames if the status is good, and tells whether it is.
bool runs(const Status& status);

// Each of these reads the file as the program does, runs a few frames with what it took, and tells
// whether it took it.
bool load_rom(const Path& file);
// As when the user chooses the machine's own filter in the Open ROM dialog.
bool load_rom_as(const Path& file, SystemMode mode);
bool load_state(const Path& file);
// The movie is closed again after its frames.
bool play_movie(const Path& file, bool read_only);
// A watch list is also saved and read again, which must give the same list.
bool load_watches(const Path& file);
// Opens and reads the disc's sectors around each track's start, as the drive does while it plays
// or reads, and closes it again. The drive must have been reset.
bool open_disc(const Path& file);
void reset_drive();

// The running game's patch list, every code made active, then all taken away again, which must
// leave the whole ROM image as it was, also past the game's end.
bool apply_patch_list();
// Switches to every language of the file in turn, saving a state in each.
bool switch_languages(const Path& file);
// Starts RAM logging by the hook configuration in Logs, and stops it again.
bool log_hooks();

// The image as an SMD file: a header with its marks, and blocks of 16 KiB that hold the odd bytes
// first and then the even ones.
Bytes interleaved(ByteView image);

// The test disc, in the form whose sheet names a file for each track.
Path test_disc(std::string_view name);

// Reads an MP3 track's file as the disc does: where its audio starts past the tags, the bit rate
// and the length that they give, and the sound of its first second. Tells whether it opens as a
// track: whether it has a frame to start from that decodes to samples.
bool read_mp3(const Path& file);

// The test disc's MP3 track as it is and behind ID3 tags as taggers put them: a small one, a large
// one with a picture, two, and one whose damaged size runs past the end of the file.
struct NamedFile {
    std::string name;
    Bytes data;
};
std::vector<NamedFile> mp3_tracks();

// A good CUE sheet for a disc whose tracks it writes in `folder`: two files, with pregaps and
// indexes.
std::string_view write_disc_tracks(const ScratchDirectory& folder);

// The good files of the readers that need no machine of their own.
Bytes ips_patch(); // for the demo
Bytes watch_list();
std::string_view patch_list();
std::string_view language_file();
std::string_view hook_configuration();

// Scripts at work on the fake host, with the boot ROMs that the build makes for the 32X and the
// Sega CD. Each `make_` function leaves a good file of a reader in the folder, with what goes with
// it, and returns its contents.
class ReaderRig : public ScriptRig {
public:
    // Runs the demo and records a movie of it, "run.kmv", with changing input, which stays open.
    void record_demo(int frames);

    // "game.qst", saved in the middle of a recording of the demo, and that movie, closed.
    Bytes make_genesis_state();
    // "game.qst" of the demo run for so many frames, without a movie.
    Bytes make_bare_genesis_state(int frames);
    // "game.qst" of the running test cartridge or test disc.
    Bytes make_32x_state();
    Bytes make_segacd_state();
    // "game.cue" of the test disc, with its tracks.
    Bytes make_game_disc();
    // "run.kmv", closed.
    Bytes make_movie();
    // The demo in a ZIP, a 7z and a gzip archive, made in a folder of their own.
    struct Archive {
        std::string name;
        Bytes data;
    };
    std::vector<Archive> make_archives();
    // "game.gym", with the sound on, which the caller keeps on.
    Bytes make_gym();

    // A script that reads the file, and whether it ran to its end with what it read.
    struct ScriptData {
        std::string name;
        Path script;
    };
    // Beside a state, and the values of a script's persisted globals from its last run.
    std::vector<ScriptData> make_script_data();
    bool read_script_data(const Path& script);

    // Plays the GYM file for a while, and stops it.
    bool play_gym(const Path& file);

    const Bytes demo = fixture("demo.bin");

private:
    Override<std::string> m68k_{bios_32x_m68k, fixture_path("32x_m68k.bin")};
    Override<std::string> master_{bios_32x_master, fixture_path("32x_master.bin")};
    Override<std::string> slave_{bios_32x_slave, fixture_path("32x_slave.bin")};
    Override<std::string> segacd_{bios_segacd_usa, fixture_path("segacd_bios.bin")};
};

} // namespace kesh::test
