/*
 * Checks what reaches Kesh.cfg and what comes back from it. A test starts the program on a given
 * text or changes its state, lets it save, and compares single keys or the whole text. The file
 * can be looked at in two ways: one saves first and then parses, the other parses what is already
 * there, which is how the splice tests show that a key was stored without a save being asked for.
 * Tests that need a second start close the program first, and closing saves the settings.
 */
#include <algorithm>

#include <gmock/gmock.h>

#include "base/ini.h"
#include "base/text.h"
#include "frontend/application_test.h"
#include "frontend/config/config.h"
#include "frontend/open_file.h"
#include "host/host.h"
#include "machine/controllers.h"
#include "media/directories.h"
#include "media/movie/movie.h"
#include "media/movie/splice.h"
#include "platform/audio/sound_output.h"
#include "platform/input/pads.h"
#include "platform/video/osd.h"
#include "segacd/memory.h"
#include "sound/mixer.h"
#include "support/offscreen.h"

namespace kesh {
namespace {

using testing::HasSubstr;

class Config : public test::ApplicationTest {
protected:
    // Parses the file afresh on every call and saves nothing, so it shows what the program has put
    // there by itself.
    Ini stored() const { return Ini(test::text_contents(directory / "Kesh.cfg")); }

    Ini written() const {
        // EXPECT, since ASSERT can't be used in a function that returns a value. After a failed
        // save the test goes on with the old file.
        EXPECT_TRUE(config_write(config_path()));
        return stored();
    }
};

TEST_F(Config, AFirstRunWritesAFileThatReadsBackTheSame) {
    close();
    const std::string first = test::text_contents(directory / "Kesh.cfg");
    EXPECT_THAT(first, testing::StartsWith("[General]\nRom path=./\nSave path=./\n"));
    EXPECT_THAT(first, HasSubstr("P1.Type=1\nP1.Up=200\nP1.Down=208\nP1.Left=203\nP1.Right=205\n"
                                 "P1.Start=28\nP1.A=30\nP1.B=31\nP1.C=32\nP1.Mode=54\nP1.X=44\n"
                                 "P1.Y=45\nP1.Z=46\nP1B.Type=0\n"));
    EXPECT_THAT(first, HasSubstr("StateSelectType=5\nOpenROMKey=0,2,79\n"));
    // These keys depend on circumstances, such as RecordedFrom on a splice in progress, so a new
    // file must be without them.
    for (const char* unwritten :
         {"Priority", "Force 555", "Red Max", "TempFile", "RecordedFrom", "TakeEnd"})
        EXPECT_THAT(first, testing::Not(HasSubstr(unwritten)));

    // Loads the file just written and saves it again. The same text byte for byte means that no
    // default is altered by parsing and formatting.
    start();
    close();
    EXPECT_EQ(test::text_contents(directory / "Kesh.cfg"), first);
}

// A row that points at another row's variable, or reads what it doesn't write, shows here.
TEST_F(Config, ChangingOneFlagChangesNoOtherKey) {
    // Compared as prefixes: "Prefered" also covers "Prefered Country 1", and "Full Screen" covers
    // the two resolutions.
    constexpr std::string_view bound_by_rules[] = {
        "File type index", "Intro Style", "Free Mode Color", "Language",    "Slow Down Speed",
        "Full Screen",     "Prefered",    "CD Drive",        "SpliceFrame", "SaveWindowPosition",
    };
    const std::string defaults = written().text();
    int flags = 0;
    std::string section;
    for (const std::string_view line : text_lines(defaults)) {
        // A heading has no equals sign, so its key becomes the whole line, and the check for =0 or
        // =1 below passes over it.
        if (line.starts_with('['))
            section = line.substr(1, line.size() - 2);
        const std::string key(line.substr(0, line.find('=')));
        const auto begins_key = [&](std::string_view start) { return key.starts_with(start); };
        // The equals sign is part of the pattern: Rate=44100 ends in 0 too, but is no flag.
        if (!(line.ends_with("=0") || line.ends_with("=1")) ||
            std::ranges::any_of(bound_by_rules, begins_key))
            continue;
        // Starts from the defaults again, so that a single key differs. Loading the file and
        // saving over it must give the same text, and a second key that moved along would show.
        Ini changed(defaults);
        changed.set(section, key, line.ends_with('0') ? "1" : "0");
        const Path file = directory.write("changed.cfg", changed.text());
        ASSERT_TRUE(config_load(file, "changed.cfg"));
        ASSERT_TRUE(config_write(file));
        // Compared inside ASSERT_TRUE so that a failure prints the key instead of two whole files.
        ASSERT_TRUE(test::text_contents(file) == changed.text()) << key;
        ++flags;
    }
    // Without this the test would pass even if the loop had matched nothing.
    EXPECT_GT(flags, 50);
}

TEST_F(Config, ValuesThatCantBeUsedGiveWay) {
    struct Case {
        const char* section;
        const char* key;
        const char* stored;
        const char* result;
    };
    // The replacement depends on the key. Some values move to the nearest limit (Free Mode Color 8
    // to 7), some give way to the default (P1.Up to 200), and the two volumes lose 512: 600
    // becomes 88 and 768 becomes 256. Text after a number is dropped, so 12th is read as 12.
    constexpr Case cases[] = {
        {"General", "Language", "7", "0"},
        {"General", "Frame Advance Delay Factor", "0", "5"},
        {"General", "Slow Down Speed", "-1", "1"},
        {"General", "Allow Idle", "-3", "5"},
        {"General", "File type index", "5", "8"},
        {"General", "Free Mode Color", "8", "7"},
        {"General", "State Number", "12th", "12"},
        {"Graphics", "Frame skip", "-2", "-1"},
        {"Graphics", "Screen Scale Factor", "nan", "1.00000000"},
        {"Graphics", "Render Windowed", "12", "1"},
        {"Graphics", "Render Fullscreen", "0", "0"},
        {"Graphics", "Full Screen X Resolution", "200", "320"},
        {"Graphics", "Full Screen Y Resolution", "99999999999", "240"},
        {"Graphics", "Video Latency Compensation", "2000000000", "0"},
        {"Graphics", "Stretch", "2", "1"},
        {"Sound", "Rate", "0", "44100"},
        {"Sound", "Master Volume", "600", "88"},
        {"Sound", "Z80 State", "2", "1"},
        {"Sound", "PCM Volume", "768", "256"},
        {"CPU", "Main SH2 Speed", "-20", "0"},
        {"CPU", "Slave SH2 Speed", "1001", "100"},
        {"CPU", "Prefered Country 1", "2", "0"},
        {"Options", "FrameCounterPosition", "80640", "5392"},
        {"Options", "Ram Cart Size", "4", "3"},
        {"Input", "P1.Up", "8191", "200"},
        {"Input", "P1.A", "-1", "30"},
        {"Input", "P2.Type", "255", "19"},
        {"Input", "P2B.Type", "255", "3"},
    };
    Ini file;
    for (const Case& one : cases)
        file.set(one.section, one.key, one.stored);
    restart_with(file.text());
    // The values have to hold up in a running game too, so two frames pass before the save.
    open_demo();
    advance(2);

    const Ini result = written();
    for (const Case& one : cases)
        EXPECT_EQ(result.get(one.section, one.key), one.result) << one.key;
}

TEST_F(Config, ReadingAppliesAndWritingKeepsTheRest) {
    restart_with("; mine\n[General]\nRom path=C:\\roms\\\nSave path=states\nLater=1\n"
                 "Free Mode Color=5\n"
                 "[Graphics]\nScreen Scale Factor=1.5\nRender Windowed=2\nRed Max=200\n"
                 "[Sound]\nRate=22050\n[Input]\nP2B.Mode=17\nStateSelectType=3\n");
    EXPECT_EQ(state_directory, "states");
    // The file has no key for this BIOS, and its path takes on the ROM path.
    EXPECT_EQ(bios_32x_slave, "C:\\roms\\");
    // Render mode 2 doubles the 320x240 picture and the factor comes on top: 320 * 2 * 1.5 = 960
    // and 240 * 2 * 1.5 = 720.
    EXPECT_EQ(host().display.area(), (Size{960, 720}));
    EXPECT_TRUE(sound_playing());
    // 22050 samples a second at about 60 frames a second come to nearly 368 a frame.
    EXPECT_EQ(sound_frame_samples, 368);
    EXPECT_EQ(input_pad_bindings[5][static_cast<int>(PadButton::mode)], 17U);

    const Ini result = written();
    EXPECT_THAT(result.text(), testing::StartsWith("; mine\n"));
    EXPECT_EQ(result.get("General", "Later"), "1");
    // The intro is off, and its colours are kept for when it is on again.
    EXPECT_EQ(result.get("General", "Free Mode Color"), "5");
    EXPECT_EQ(result.get("Graphics", "Red Max"), "200");
    EXPECT_EQ(result.get("Input", "Load1Key"), "0,4,49");

    restart_with("[Options]\nRam Cart Size=-1\n");
    // -1 means no cartridge and has to survive a save, whereas a size of 4 is cut to 3.
    EXPECT_EQ(segacd_ram_cart_size, segacd_no_ram_cart);
    EXPECT_EQ(written().get("Options", "Ram Cart Size"), "-1");
}

TEST_F(Config, AFailedWriteLeavesTheFileAndSaysSo) {
    const std::string before = written().text();
    std::string message;
    expect_message(message);
    {
        // The disk is full for this block alone, so the file can be read normally afterwards.
        const test::FullDisk full(100);
        run(CommandId::save_config);
    }
    EXPECT_THAT(message, HasSubstr("Kesh.cfg"));
    EXPECT_EQ(stored().text(), before);
}

TEST_F(Config, AMoviesPadsDontBecomeTheUsers) {
    open_demo();
    io_pad(0).type = 0;
    ASSERT_TRUE(movie_record({.path = "three.kmv"}));
    movie_close();
    // The movie was recorded with type 0. This is the user's own choice, which playing the movie
    // replaces for a while.
    io_pad(0).type = pad_type_six_button;
    ASSERT_TRUE(gui_open_file_by_type("three.kmv"));
    ASSERT_EQ(io_pad(0).type, 0U);
    // The movie is still open here, so its pad type is the one in force when the program closes.
    close();
    EXPECT_EQ(stored().get("Input", "P1.Type"), "1");
}

TEST_F(Config, ASpliceIsStoredAtOnceAndSurvivesOtherFiles) {
    open_demo();
    ASSERT_TRUE(movie_record({.path = "run.kmv"}));
    advance(5);
    ASSERT_TRUE(splice_begin(3));
    EXPECT_EQ(stored().get("Splice", "SpliceFrame"), "3");
    // The author has recorded the movie from its first frame.
    EXPECT_EQ(stored().get("Splice", "RecordedFrom"), "0");

    ASSERT_TRUE(gui_open_file_by_type(directory.write("other.cfg", "").native()));
    EXPECT_THAT(osd_message(), HasSubstr("config loaded from "));
    EXPECT_EQ(splice_frame, 3U);

    // At the next start the user gives it up, and keeps the movie as it is.
    close();
    std::string restore_question;
    // Has to be set up before start(), which asks both questions before it returns. The second is
    // awaited from inside the first one's handler, so they are answered in order.
    test::on_next_dialog([&](QWidget& dialog) {
        dialog.close();
        expect_message(restore_question);
    });
    start();
    EXPECT_EQ(restore_question, "Restore kmv from backup?");
    EXPECT_EQ(stored().get("Splice", "SpliceFrame"), "0");
    EXPECT_EQ(stored().get("Splice", "TempFile"), "");
}

// The session's end empties its keys at once, and a file written whole leaves the last one out.
TEST_F(Config, AFinishedSpliceEmptiesItsKeys) {
    open_demo();
    ASSERT_TRUE(movie_record({.path = "run.kmv"}));
    advance(5);
    ASSERT_TRUE(splice_begin(3));
    EXPECT_THAT(stored().get("Splice", "TempFile").value_or(""), HasSubstr("KMtmp"));
    ASSERT_TRUE(splice_finish());
    // Read before written() below saves the file again. An empty string means that the key is
    // there without a value, and nullopt that the key is gone.
    const Ini file = stored();
    EXPECT_EQ(file.get("Splice", "SpliceMovie"), "");
    EXPECT_EQ(file.get("Splice", "SpliceFrame"), "0");
    EXPECT_EQ(file.get("Splice", "TempFile"), "");
    EXPECT_EQ(file.get("Splice", "RecordedFrom"), std::nullopt);
    EXPECT_EQ(file.get("Splice", "TakeEnd"), std::nullopt);
    EXPECT_EQ(written().get("Splice", "TempFile"), std::nullopt);
}

} // namespace
} // namespace kesh
