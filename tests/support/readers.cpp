/*
 * Hands files to the program's own readers, lets the machine run on what they took, and makes the
 * good files to start from. A reader's result says whether the file was taken; an exception means
 * that a rule was broken which must hold for a damaged file too, such as a cartridge that stays
 * patched. The readers work on the program's global state, and several clean up after themselves
 * by closing the movie or disc, dropping the codes or resetting the language. The ReaderRig
 * methods write into the rig's folder and return the bytes.
 */
#include "support/readers.h"

#include <algorithm>
#include <stdexcept>

#include "base/language.h"
#include "base/text.h"
#include "machine/cartridge.h"
#include "machine/controllers.h"
#include "media/game.h"
#include "media/movie/movie.h"
#include "media/state.h"
#include "platform/audio/gym_player.h"
#include "platform/audio/sound_dumps.h"
#include "platform/audio/sound_output.h"
#include "segacd/cdc.h"
#include "segacd/cdd.h"
#include "segacd/disc/disc.h"
#include "segacd/disc/mp3.h"
#include "segacd/gate_array.h"
#include "support/id3.h"
#include "tools/patch/table.h"
#include "tools/ram_watch/files.h"
#include "tools/ram_watch/format.h"
#include "tools/ram_watch/list.h"
#include "tools/trace/trace_log.h"

namespace kesh::test {
namespace {

// Raw sectors: a data track that starts as a Sega CD disc does, or audio.
Bytes raw_sectors(s32 count, bool data) {
    Bytes sectors(static_cast<std::size_t>(count) * cd_raw_sector_size);
    // The product alone would repeat every 256 bytes. The shifted term moves the pattern on by one
    // every 2048 bytes: byte 0 is 0 and byte 2048 is 1.
    for (std::size_t at = 0; at < sectors.size(); ++at)
        sectors[at] = static_cast<u8>(at * 7 + (at >> 11));
    // The user data of a raw Mode 1 sector begins at byte 16, after 12 bytes of sync and 4 of
    // header.
    if (data)
        std::ranges::copy(std::string_view("SEGADISCSYSTEM  "), &sectors[16]);
    return sectors;
}

void read_across(const CdToc& toc) {
    // Goes one past the last track, which stands for the lead-out. For a track that starts at
    // sector 600 it reads 449, 599, 600, 601 and 2600, each as data and as audio whatever the
    // track's type, so positions off the disc are tried too.
    for (u32 track = toc.first; track <= toc.last + 1u; ++track) {
        const s32 start =
            track > toc.last ? cdimage_msf_to_lba(toc.lead_out().start) : toc.start_lba(track);
        for (const s32 offset : {-151, -1, 0, 1, 2000}) {
            for (const bool data : {true, false}) {
                segacd_cdd_control = data ? segacd_cdd_data_track : 0;
                cdc_state.ctrl[0] = 0x84;
                cdd_position = start + offset;
                cdimage_read_sector();
            }
        }
    }
}

// The value, or its error thrown.
template <typename T>
T& required(Result<T>& result) {
    if (!result)
        throw std::runtime_error(result.error().message);
    return *result;
}

// How much of an MP3 file is decoded, in the pieces that the drive's decoder takes: a second of
// sound at 128 kbit/s, enough for every path of the decoding and quick enough to fuzz.
constexpr u64 mp3_bytes_decoded = 0x4000;

} // namespace

// Reading alone may not show a bad value; the frames make the machine use what was loaded.
bool runs(const Status& status) {
    if (status)
        run_movie_frames(frames_after_reading);
    return static_cast<bool>(status);
}

bool load_rom(const Path& file) {
    return runs(rom_load(file.native()));
}

bool load_rom_as(const Path& file, SystemMode mode) {
    return runs(rom_load(file.native(), mode));
}

bool load_state(const Path& file) {
    return runs(state_load(file));
}

bool play_movie(const Path& file, bool read_only) {
    // The movie must still be open while its frames run, so the result is kept and the movie
    // closed afterwards, also when it was refused.
    const bool played = runs(movie_play({.path = file.native(), .read_only = read_only}));
    movie_close();
    return played;
}

bool load_watches(const Path& file) {
    const bool loaded = ramwatch_load(file, WatchLoad::replace);
    run_movie_frames(frames_after_reading);
    if (!loaded)
        return false;
    // Saved as the list is saved and read again, it must come back the same.
    const auto described = [] {
        std::vector<RamWatchEntry> entries = ramwatch_entries();
        // Zeroed in the copies, so that an entry's current value takes no part in the comparison.
        for (RamWatchEntry& entry : entries)
            entry.value = 0;
        return entries;
    };
    // Taken before the second load replaces the list. The caller's file is overwritten with the
    // newly formatted list, so it must be one that may change.
    const std::vector<RamWatchEntry> entries = described();
    require(
        file_replace(file, ramwatch_format(system_mode.value_or(SystemMode::genesis), entries)));
    if (!ramwatch_load(file, WatchLoad::replace) || described() != entries)
        throw std::runtime_error("The watch list came back changed after it was saved");
    return true;
}

bool open_disc(const Path& file) {
    const bool opened = static_cast<bool>(cdimage_open(file));
    // The table of contents is walked only after a successful open, but the disc is closed either
    // way.
    if (opened)
        read_across(cdd_toc);
    cdimage_close();
    return opened;
}

bool apply_patch_list() {
    // Copied before any code can touch the image, for the comparison at the end.
    const Bytes cartridge(rom_image.begin(), rom_image.end());
    cheat_load_pat();
    std::vector<PatchCode> active = patch_codes();
    for (PatchCode& code : active)
        code.active = true;
    cheat_set_codes(std::move(active));
    // Noted while the codes are still set, because they are taken away before the function
    // returns.
    const bool read = !patch_codes().empty();
    run_movie_frames(frames_after_reading);
    cheat_set_codes({});
    if (!std::ranges::equal(rom_image, cartridge))
        throw std::runtime_error("The cartridge stayed patched after its codes were taken away");
    return read;
}

bool switch_languages(const Path& file) {
    gui_load_language_list(file);
    const std::size_t count = gui_language_list().size();
    // Runs up to and including the count: a list of two languages is tried with 0, 1 and 2.
    for (std::size_t language = 0; language <= count; ++language) {
        gui_language = static_cast<int>(language);
        state_slot = 1;
        require(state_save_slot());
        // The text is thrown away. What counts is that the file's translation is used as a format
        // string with an argument.
        static_cast<void>(gui_translate_format("RAM logging %sed", "start"));
        run_movie_frames(1);
    }
    gui_language = 0;
    return count > 0;
}

bool log_hooks() {
    trace_toggle_ram_logging();
    const bool started = trace_ram_logging;
    run_movie_frames(frames_after_reading);
    // These calls are toggles, so each is made only while its log is on; otherwise it would start
    // the log.
    if (trace_ram_logging)
        trace_toggle_ram_logging();
    if (trace_instruction_logging)
        trace_toggle_instruction_logging();
    return started;
}

// Odd bytes fill the first half of each block and even bytes the second: image byte 1 goes to file
// offset 512, byte 0 to 512 + 8192, and byte 16387 to 512 + 16384 + 1. The image must fill whole
// blocks of 16 KiB, as the even bytes of a shorter one would land past the end of the buffer.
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

Path test_disc(std::string_view name) {
    return fixture_path("segacd_disc") / name;
}

bool read_mp3(const Path& path) {
    Result<File> opened = File::open(path, File::Mode::read);
    const File& file = required(opened);
    const u64 size = file.size();
    const std::optional<Mp3Start> start = mp3_find_start(file);
    if (start) {
        // The four bytes of the frame header must fit in the file.
        if (start->offset + 4 > size)
            throw std::runtime_error("The first MP3 frame lies past the end of its file");
        if (mp3_estimated_sectors(size, start->bit_rate) < 0)
            throw std::runtime_error("An MP3 track is given a negative length");
    }
    // As the drive plays it, from the first frame or from the start where there is none.
    Result<Mp3Playback> created = Mp3Playback::create(file, start);
    Mp3Playback& playback = required(created);
    Bytes samples;
    for (u64 piece = 0; piece * cd_raw_sector_size < mp3_bytes_decoded; ++piece) {
        // An error and the end of the sound both just stop the decoding; neither makes the file a
        // failure here.
        const Result<bool> more = playback.next(samples);
        if (!more || !*more)
            break;
    }
    // A stereo sample is two 16-bit values, so four bytes.
    if (samples.size() % 4 != 0)
        throw std::runtime_error("An MP3 track decodes to part of a stereo sample");
    return start && mp3_plays_audio(file, *start);
}

std::vector<NamedFile> mp3_tracks() {
    const Bytes audio = contents(test_disc("track03.mp3"));
    const auto tagged = [&](std::initializer_list<std::size_t> sizes) {
        Bytes file;
        for (const std::size_t size : sizes) {
            const Bytes tag = id3_tag(size);
            file.insert(file.end(), tag.begin(), tag.end());
        }
        file.insert(file.end(), audio.begin(), audio.end());
        return file;
    };
    // A damaged size field runs past the end of the file, where the frames are looked for.
    Bytes long_tag = tagged({200});
    // Bytes 6 to 9 of an ID3v2 tag hold its size, seven bits in each. With all of them set the tag
    // claims 268435455 bytes.
    std::fill(&long_tag[6], &long_tag[10], 0x7F);
    return {{"track.mp3", audio},
            {"small_tag.mp3", tagged({14})},
            {"large_tag.mp3", tagged({90000})},
            {"two_tags.mp3", tagged({1000, 50})},
            {"long_tag.mp3", std::move(long_tag)}};
}

// open_disc leaves the drive's position and the CDC's control where its last read put them, so
// this goes before it.
void reset_drive() {
    cdc_reset();
    cdd_reset();
    segacd_interrupt_mask = 0xFF;
}

// Returns the sheet's text without writing it; the caller saves it beside the tracks. At 75
// sectors a second, INDEX 00 at 00:04:00 is sector 300 of game.bin, where the audio starts, and
// INDEX 01 at 00:06:00 is sector 450, which leaves 150 sectors to the file's end.
std::string_view write_disc_tracks(const ScratchDirectory& folder) {
    Bytes image = raw_sectors(300, true);
    const Bytes audio = raw_sectors(300, false);
    image.insert(image.end(), audio.begin(), audio.end());
    folder.write("game.bin", image);
    folder.write("last.bin", raw_sectors(150, false));
    return "FILE \"game.bin\" BINARY\n"
           "  TRACK 01 MODE1/2352\n"
           "    INDEX 01 00:00:00\n"
           "  TRACK 02 AUDIO\n"
           "    PREGAP 00:01:00\n"
           "    INDEX 00 00:04:00\n"
           "    INDEX 01 00:06:00\n"
           "FILE \"last.bin\" BINARY\n"
           "  TRACK 03 AUDIO\n"
           "    INDEX 01 00:00:00\n";
}

Bytes ips_patch() {
    Bytes patch = {'P', 'A', 'T', 'C', 'H'};
    // An IPS record is a 3-byte offset, a 2-byte length and the data: here four letters at 0x150.
    patch.insert(patch.end(), {0x00, 0x01, 0x50, 0x00, 0x04, 'K', 'E', 'S', 'H'});
    // Length 0 marks a run, a 2-byte count and one value: 16 spaces at 0x160.
    patch.insert(patch.end(), {0x00, 0x01, 0x60, 0x00, 0x00, 0x00, 0x10, ' '});
    patch.insert(patch.end(), {'E', 'O', 'F'});
    return patch;
}

// Covers the edges of the format: a separator, an empty note, a note with a space, and a dword at
// 0xFFFFFE, whose last two bytes lie past the 24-bit address range.
Bytes watch_list() {
    const std::vector<RamWatchEntry> entries{
        {.address = 0xFF0004, .size = DataSize::word, .type = DataType::unsigned_int, .note = "a"},
        {.address = 0, .size = DataSize::separator, .type = DataType::separator, .note = "---"},
        {.address = 0xFFFFFE, .size = DataSize::dword, .type = DataType::hex, .note = "b c"},
        {.address = 0xFF8000, .size = DataSize::byte, .type = DataType::signed_int, .note = ""}};
    const std::string text = ramwatch_format(SystemMode::genesis, entries);
    const ByteView bytes = text_as_bytes(text);
    return Bytes(bytes.begin(), bytes.end());
}

// Mixes both ways of writing a code with tabs, spaces, an empty line and a line that holds no
// code.
std::string_view patch_list() {
    return "FF0004:0063\tlives\r\nAB2T-CA3A  level\r\n\r\nnotes\r\n200000:1234\tcartridge\r\n";
}

std::string_view language_file() {
    return "[English]\nMenu Language=&English menu\n\n"
           "[Deutsch]\nMenu Language=&Deutsch\nSTATE %d SAVED=STAND %d "
           "GESPEICHERT\nRAM logging %sed=RAM-Protokoll %sed\n";
}

std::string_view hook_configuration() {
    return "hook_pc1 0 200 210\nhook_rd1 1 FF0000 FF00FF\n"
           "hook_wr2 5 FF0004 FF0005\nhook_pc2 3 300 320\nppu1 0 0 0\n";
}

void ReaderRig::record_demo(int frames) {
    open_game("game.bin", demo);
    require(movie_record({.path = "run.kmv"}));
    for (int frame = 0; frame < frames; ++frame) {
        // Set before the frame, so that the movie records it. Frame 0 holds nothing, and frame 1
        // holds 37, which is bits 0, 2 and 5.
        io_pad(0).held = static_cast<u16>(frame * 37);
        run_movie_frames(1);
    }
    io_pad(0).held = 0;
}

Bytes ReaderRig::make_genesis_state() {
    record_demo(20);
    require(state_save(path() / "game.qst"));
    run_movie_frames(20);
    movie_close();
    return contents(path() / "game.qst");
}

Bytes ReaderRig::make_bare_genesis_state(int frames) {
    open_game("game.bin", demo);
    run_frames(frames);
    require(state_save(path() / "game.qst"));
    return contents(path() / "game.qst");
}

Bytes ReaderRig::make_32x_state() {
    open_game("game.32x", fixture("32x_test.bin"));
    run_frames(4);
    require(state_save(path() / "game.qst"));
    return contents(path() / "game.qst");
}

Bytes ReaderRig::make_segacd_state() {
    require(rom_load(test_disc("split.cue").native()));
    run_frames(30);
    require(state_save(path() / "game.qst"));
    return contents(path() / "game.qst");
}

Bytes ReaderRig::make_game_disc() {
    // The tracks keep their own names, by which the sheet refers to them; only the sheet is
    // renamed.
    for (const char* track : {"disc.bin", "track02.bin", "track03.mp3"})
        write(track, contents(test_disc(track)));
    write("game.cue", contents(test_disc("split.cue")));
    return contents(path() / "game.cue");
}

Bytes ReaderRig::make_movie() {
    record_demo(40);
    // Closed before it is read back, so that the file is complete.
    movie_close();
    return contents(path() / "run.kmv");
}

std::vector<ReaderRig::Archive> ReaderRig::make_archives() {
    const ScratchDirectory made;
    made.write("game.bin", demo);
    std::vector<Archive> archives;
    // The -k options keep game.bin, which the next command still needs. The archives are read into
    // memory before their folder goes away.
    for (const auto& [name, command] : {std::pair{"game.zip", "7z a -bso0 game.zip game.bin"},
                                        std::pair{"game.7z", "7z a -bso0 game.7z game.bin"},
                                        std::pair{"game.bin.gz", "gzip -k game.bin"},
                                        std::pair{"game.bin.xz", "xz -k game.bin"}}) {
        run_tool("cd " + made.path().string() + " && " + command);
        archives.push_back({name, contents(made / name)});
    }
    return archives;
}

Bytes ReaderRig::make_gym() {
    if (!sound_reopen())
        throw std::runtime_error("Cannot open the sound output");
    open_game("game.bin", demo);
    if (!gym_start_dump())
        throw std::runtime_error("Cannot start the GYM dump");
    run_frames(30);
    if (!gym_stop_dump())
        throw std::runtime_error("Cannot end the GYM dump");
    rom_free();
    // The dump is named after the game with a number; the move gives it a fixed name.
    std::filesystem::rename(path() / "game_000.gym", path() / "game.gym");
    return contents(path() / "game.gym");
}

std::vector<ReaderRig::ScriptData> ReaderRig::make_script_data() {
    open_game("game.bin", demo);
    // The saved values cover negative and fractional numbers, text, nested tables and a hole left
    // by nil. The function is unregistered at the end, so later saves don't call it.
    run("savestate.registersave(function() return 7, 'text', {1, nil, {a = 2.5, [3] = {true}}}, "
        "-70000 end) savestate.savescriptdata(1) savestate.registersave(nil)");
    const Path persist = write("keep.lua", "emu.persistglobalvariables{score = 7, name = 'kesh', "
                                           "t = {1, {a = 2.5}, true}} print(score, name, t)");
    // This first run leaves the persisted globals on disk; running the same script again reads
    // them.
    run_file(persist);
    return {{"game.qs1.luasav", write("load.lua", "print(savestate.loadscriptdata(1))")},
            {"e.keep.lua.luasav", persist}};
}

bool ReaderRig::read_script_data(const Path& script) {
    const std::string console = run_file(script);
    run_movie_frames(frames_after_reading);
    // A script that stops with an error doesn't end its console output with this line.
    return console.ends_with("script finished running\n");
}

bool ReaderRig::play_gym(const Path& file) {
    if (!gym_start_playing(file))
        return false;
    pass_for(100);
    // A short file may have ended by itself within the 100 milliseconds.
    if (gym_playing)
        gym_stop_playing();
    return true;
}

} // namespace kesh::test
