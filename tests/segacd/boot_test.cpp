// The test disc, booted by the test BIOS from each form of image as the user opens it.
#include <cmath>

#include <gtest/gtest.h>

#include "machine/bus_main.h"
#include "machine/frame.h"
#include "machine/system.h"
#include "media/directories.h"
#include "media/game.h"
#include "media/game_system.h"
#include "segacd/cdda.h"
#include "segacd/disc/disc.h"
#include "segacd/disc/real_drive.h"
#include "segacd/disc/test_disc.h"
#include "segacd/memory.h"
#include "segacd/pcm.h"
#include "segacd/system_segacd.h"
#include "sound/mixer.h"
#include "support/game_folder.h"
#include "support/simulated_drive.h"

namespace kesh {
namespace {

// Boots the test disc in the emulator and judges it from outside, through gate array words that
// the disc's own programs write. The main 68000 stores its result bits at main_results after its
// last check; the words after that carry the sub side's results, its step and the sound now
// playing. Tests that wait for the disc run frames until sub_step holds step_checked, then look at
// those words, the mixed sound or the saved file. Loading, resetting and closing act on global
// state, which the fixture sets up and releases around every test.
constexpr u32 main_results = 0xA1201E;
constexpr u32 sub_results = 0xA12020;
constexpr u32 sub_step = 0xA12022;
constexpr u32 sub_sound = 0xA12024;

// Time enough for the BIOS and for every check, in either mode.
constexpr int most_frames = 1200;

class TestDisc : public testing::Test {
protected:
    // Members are initialised before this body runs, so bios_ already has hold of the setting when
    // the path is assigned.
    TestDisc() { bios_segacd_usa = test::fixture_path("segacd_bios.bin"); }
    // The body runs before the members are destroyed, so the game closes while its folder and
    // settings still exist.
    ~TestDisc() override { rom_free(); }

    static Path image(std::string_view name) { return test::fixture_path("segacd_disc") / name; }

    static void open(std::string_view name) { test::require(rom_load(image(name).native())); }

    // Runs until the sub 68000 has reached the step, and says whether it did.
    static bool run_to_step(u16 step) {
        // The word is sampled once a frame and compared for equality, so a step that the sub 68000
        // holds for less than a frame can be missed. The first look comes before any frame runs.
        for (int frame = 0; frame < most_frames; ++frame) {
            if (bus_main_read_word(sub_step) == step)
                return true;
            test::run_frames(1, test::Drawing::undrawn);
        }
        return false;
    }

    test::GameFolder folder;
    test::Override<std::string> bios_{bios_segacd_usa, ""};
    test::Override<int> cart_{segacd_ram_cart_size, 0};
    test::Override<bool> synchro_{segacd_perfect_synchro, segacd_perfect_synchro};
};

struct Boot {
    const char* image;
    bool perfect_synchro;
};

class TestDiscBoots : public TestDisc, public testing::WithParamInterface<Boot> {};

// "drive" is the disc in a drive of the computer, with its data track and track 2.
TEST_P(TestDiscBoots, AndPassesEveryCheck) {
    segacd_perfect_synchro = GetParam().perfect_synchro;
    std::optional<test::SimulatedDrive> drive;
    if (GetParam().image == std::string_view("drive")) {
        // The same data track and track 2 that the image files hold go into the drive, so the
        // checks below need no special case for it.
        drive.emplace(test::contents(image("disc.iso")),
                      std::vector<Bytes>{test::contents(image("track02.bin"))});
        real_drive_init();
        test::require(rom_boot_cd());
    } else {
        open(GetParam().image);
    }
    EXPECT_EQ(rom_game_name, "KESH TEST DISC");
    ASSERT_TRUE(run_to_step(step_checked));
    EXPECT_EQ(bus_main_read_word(sub_results), sub_all);
    EXPECT_EQ(bus_main_read_word(main_results), main_all);
}

INSTANTIATE_TEST_SUITE_P(Images, TestDiscBoots,
                         testing::Values(Boot{"disc.iso", false}, Boot{"disc.iso", true},
                                         Boot{"disc.bin", false}, Boot{"disc.bin", true},
                                         Boot{"all.cue", false}, Boot{"all.cue", true},
                                         Boot{"split.cue", false}, Boot{"split.cue", true},
                                         Boot{"drive", false}, Boot{"drive", true}),
                         [](const auto& row) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so the dot goes: "disc.iso" with perfect synchro becomes
                             // "discisoPerfect". The suffix keeps the two runs of one image apart.
                             std::string name = row.param.image;
                             std::erase(name, '.');
                             return name + (row.param.perfect_synchro ? "Perfect" : "Normal");
                         });

TEST_F(TestDisc, KeepsWhatItWroteToBackupRamInItsFile) {
    open("disc.iso");
    ASSERT_TRUE(run_to_step(step_checked));
    rom_free();
    const Bytes saved = test::contents(folder / "KESH TEST DISC.brm");
    ASSERT_EQ(saved.size(), segacd_backup_ram_size + 0x2000);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 4), "KESH");

    // No frame runs after this second start, so the program has had no chance to write the K
    // again.
    open("disc.iso");
    EXPECT_EQ(segacd_backup_ram[0], 'K');
}

// The frequency of the frame's left channel, from the times that it crosses zero.
class Listener {
public:
    void listen() {
        for (int i = 0; i < sound_frame_samples; ++i) {
            const bool positive = sound_left_acc[i] > 0;
            // Zero samples are skipped, so silence neither counts as a crossing nor changes the
            // remembered sign. That sign carries over from one frame to the next, and a wave that
            // begins positive counts one crossing at once.
            if (sound_left_acc[i] != 0 && positive != positive_) {
                ++crossings_;
                positive_ = positive;
            }
        }
        samples_ += sound_frame_samples;
    }

    // A cycle crosses zero twice. At 44100 Hz, 20 frames of 735 samples make 14700 samples; 588
    // crossings in them are 294 cycles in a third of a second, or 882 Hz.
    double frequency() const { return crossings_ / 2.0 * sound_rate / samples_; }

private:
    bool positive_ = false;
    int crossings_ = 0;
    int samples_ = 0;
};

TEST_F(TestDisc, PlaysPcmAndBothKindsOfCdAudioAtTheirPitch) {
    struct Sound {
        u16 phase;
        double frequency;
    };
    // The square of 32 wave bytes at the chip's rate; track 2 from 2.5 s, in its second tone;
    // track 3 from its start, in its first.
    constexpr Sound sounds[] = {{sound_pcm, 32563.2 / 32}, {sound_binary, 882}, {sound_mp3, 630}};
    open("all.cue");
    ASSERT_TRUE(run_to_step(step_checked));

    for (const Sound& sound : sounds) {
        SCOPED_TRACE(sound.phase);
        for (int frame = 0; frame < most_frames && bus_main_read_word(sub_sound) != sound.phase;
             ++frame)
            test::run_frames(1);
        // The wait above also ends when its frames run out, so the phase is checked again before
        // anything is measured.
        ASSERT_EQ(bus_main_read_word(sub_sound), sound.phase);
        test::run_frames(15); // past the drive's start and the ring's lead
        Listener listener;
        for (int frame = 0; frame < 20; ++frame) {
            test::run_frames(1);
            listener.listen();
        }
        // Two percent of 630 Hz is 12.6 Hz, while one crossing too many over a third of a second
        // adds just 1.5 Hz.
        EXPECT_NEAR(listener.frequency(), sound.frequency, sound.frequency * 0.02);
    }
}

TEST_F(TestDisc, AnUnreadableDiscStartsNothingAndSaysWhy) {
    const Path sheet = folder.write("lost.cue", "FILE \"lost.bin\" BINARY\n"
                                                "  TRACK 01 MODE1/2352\n"
                                                "    INDEX 01 00:00:00\n");
    const Status started = rom_load(sheet.native());
    ASSERT_FALSE(started);
    EXPECT_FALSE(started.error().message.empty());
    EXPECT_FALSE(system_mode);
}

TEST_F(TestDisc, AMissingBiosStopsTheStartAndLeavesAResetAsItWas) {
    bios_segacd_usa = "missing.bin";
    const Status started = rom_load(image("disc.iso").native());
    ASSERT_FALSE(started);
    EXPECT_NE(started.error().message.find("BIOS"), std::string::npos);
    EXPECT_TRUE(started.error().warning);
    EXPECT_FALSE(system_mode);

    bios_segacd_usa = test::fixture_path("segacd_bios.bin");
    open("disc.iso");
    test::run_frames(10);
    const u32 frames = video_frame_count;
    bios_segacd_usa = "missing.bin";
    // The running game is the witness here: the reset must warn and leave both the system and its
    // frame count alone.
    game_reset();
    EXPECT_NE(folder.host.dialogs.messages.back().find("Some bios files are missing"),
              std::string::npos);
    EXPECT_EQ(folder.host.dialogs.captions.back(), "Warning");
    EXPECT_TRUE(system_segacd_started());
    EXPECT_EQ(video_frame_count, frames);
}

TEST_F(TestDisc, AMovieThatRestartsTheDiscFindsItsTracksAsTheyWere) {
    // Working on copies lets the test delete a track without touching the fixture.
    for (const char* name : {"all.cue", "all.bin", "track03.mp3"})
        std::filesystem::copy_file(image(name), folder / name);
    test::require(rom_load((folder / "all.cue").native()));
    std::filesystem::remove(folder / "track03.mp3");
    const std::size_t messages = folder.host.dialogs.messages.size();
    test::require(game_restart());
    EXPECT_EQ(folder.host.dialogs.messages.size(), messages) << "the MP3 file was kept open";
    EXPECT_FALSE(cdimage_audio_missing);

    // A game that closes for good lets its files go.
    rom_free();
    // The load must still succeed without the MP3 file; the loss shows in a new message and in the
    // flag.
    test::require(rom_load((folder / "all.cue").native()));
    EXPECT_GT(folder.host.dialogs.messages.size(), messages);
    EXPECT_TRUE(cdimage_audio_missing);
}

// A reset reads the BIOS of the console that the start chose, also where the region is not the
// usual one for its standard.
TEST_F(TestDisc, AResetOfAJapaneseConsoleAtFiftyHertzKeepsItsBios) {
    const test::Override<int> country{system_country, 3};
    const test::Override<std::string> japan{bios_segacd_japan,
                                            test::fixture_path("segacd_bios.bin").string()};
    const test::Override<std::string> europe{bios_segacd_europe, "missing.bin"};
    // With the other two paths leading nowhere, a reset that chose by anything but the Japanese
    // region would add a message.
    bios_segacd_usa = "missing.bin";
    open("disc.iso");
    ASSERT_EQ(system_region(), region_japan_pal);
    const std::size_t messages = folder.host.dialogs.messages.size();
    // No frame has run yet, so the step awaited below must come from the boot after this reset.
    game_reset();
    EXPECT_EQ(folder.host.dialogs.messages.size(), messages);
    EXPECT_TRUE(run_to_step(step_checked)) << "the disc runs again";
}

} // namespace
} // namespace kesh
