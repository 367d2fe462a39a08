/*
 * Checks what commands, menu choices and opened files do to the whole program, starting with the
 * demo cartridge open. Tests give a command, then read its effect from the on-screen message, the
 * globals, the movie or the frame count. Values carry over from one step to the next within a
 * test, so the order of steps matters. Sega CD mode, netplay and the like are feigned by an
 * `Override`, which lasts until its scope ends. Questions are answered by handlers that must be
 * set before the command that asks.
 */
#include <memory>

#include <QAbstractButton>
#include <QMessageBox>
#include <gmock/gmock.h>

#include "demo/demo_ram.h"
#include "frontend/application_test.h"
#include "frontend/main_loop.h"
#include "frontend/open_file.h"
#include "frontend/open_movie.h"
#include "host/host.h"
#include "machine/cartridge.h"
#include "machine/country.h"
#include "machine/frame.h"
#include "machine/sram.h"
#include "machine/system.h"
#include "media/directories.h"
#include "media/game.h"
#include "media/media_hooks.h"
#include "media/movie/movie.h"
#include "platform/audio/sound_output.h"
#include "platform/video/osd.h"
#include "segacd/cdd.h"
#include "segacd/cdda.h"
#include "segacd/disc/disc.h"
#include "segacd/disc/real_drive.h"
#include "segacd/memory.h"
#include "segacd/pcm.h"
#include "segacd/system_segacd.h"
#include "sound/mixer.h"
#include "sound/psg.h"
#include "support/machine.h"
#include "support/offscreen.h"
#include "support/simulated_drive.h"

namespace kesh {
namespace {

using enum CommandId;
using testing::HasSubstr;

class Commanding : public test::ApplicationTest {
protected:
    Commanding() { open_demo(); }

    using Steps = std::initializer_list<std::pair<CommandId, std::string_view>>;

    static void expect_announcements(Steps steps) {
        for (int step = 0; const auto& [command, message] : steps) {
            // The message is read straight after its command, so every step starts from the values
            // that the one before it left.
            run(command);
            EXPECT_EQ(osd_message(), message) << "step " << step++;
        }
    }
};

TEST_F(Commanding, StepsThroughValuesAndStopsOrWrapsAtTheirEnds) {
    // Frame skip goes round through Auto, and slots go round from 0 to 9. Speeds stop at their
    // ends: after `slow_speed_last`, slowing down stays at 3%, and speeding up leads to 6%. Render
    // modes stop too, as the last one stays selected when the next is asked for.
    expect_announcements({
        {frame_skip_down, "Frame skip set to 8"},
        {frame_skip_up, "Frame skip set to Auto"},
        {frame_skip_up, "Frame skip set to 0"},
        {frame_skip_down, "Frame skip set to Auto"},

        {slow_down, "50%"},
        {slow_down, "33%"},
        {speed_up, "50%"},
        {speed_up, "100%"},
        {slow_speed_last, "100%"},
        {slow_down, "3%"},
        {slow_down, "3%"},
        {speed_up, "6%"},

        {previous_slot, "SLOT 9 [EMPTY]"},
        {next_slot, "SLOT 0 [EMPTY]"},

        {render_epx_plus, "Render selected : EPX+"},
        {next_render_mode, "Render selected : INTERPOLATED"}, // no 2xSaI at 32 bits
        {previous_render_mode, "Render selected : EPX+"},
        {render_interpolated_scanline25, "Render selected : INTERPOLATED 25% SCANLINE"},
        {next_render_mode, "Render selected : INTERPOLATED 25% SCANLINE"},

        {command_at(toggle_layer_priority_first, 2), "Scroll A High disabled"},
        {toggle_layer_last, "Plane 32X disabled"},
        {command_at(toggle_layer_priority_first, 2), "Scroll A High enabled"},
        {toggle_layer_last, "Plane 32X enabled"},
        {command_at(latency_first, 1), "Set to adjust for 1 frame of video lag"},
    });
}

TEST_F(Commanding, ChoosesTheTracksThatTheMovieHas) {
    ASSERT_TRUE(movie_record({.path = "two.kmv"}));
    expect_announcements({
        {next_track, "Recording player 1."},
        {next_track, "Recording player 2."},
        {next_track, "Recording all players."},
        {previous_track, "Recording player 2."},
        {previous_track, "Recording player 1."},
        {previous_track, "Recording all players."},
        {toggle_track_1, "Recording player 1 ended"},
        {toggle_track_3, "Recording player 3 started"},
    });
    // A movie of two players has no track for player 3, which every tracks command drops.
    EXPECT_EQ(movie_record_players, 2);
    // The same command says "started" again, not "ended". The first time, player 3's bit (4) was
    // dropped and the mask went back to 2, so the track still counts as off.
    expect_announcements({{toggle_track_3, "Recording player 3 started"}});
    EXPECT_EQ(movie_record_players, 2);
    expect_announcements({{all_tracks, "Recording all tracks"}});
    // The mask holds one bit for each player: 1 + 2 = 3 for this movie, and 1 + 2 + 4 = 7 for the
    // movie of three below.
    EXPECT_EQ(movie_record_players, 3);

    ASSERT_TRUE(movie_record({.path = "three.kmv", .three_players = true}));
    expect_announcements({{toggle_track_3, "Recording player 3 started"},
                          {toggle_track_3, "Recording player 3 ended"},
                          {next_track, "Recording player 3."},
                          {next_track, "Recording all players."}});
    EXPECT_EQ(movie_record_players, 7);
}

TEST_F(Commanding, SlotsGoAlongTheNumberRow) {
    advance(3);
    // The row runs from 1 to 9 and then 0, so the first command saves slot 1, at frame 3, and the
    // last saves slot 0, at frame 6.
    run(save_slot_first);
    advance(3);
    run(save_slot_last);
    EXPECT_TRUE(file_exists(directory / "demo.qs1") && file_exists(directory / "demo.qs0"));

    run(load_slot_first);
    // Read from the demo's own RAM, so it shows that the machine's memory went back, not just the
    // emulator's frame count.
    EXPECT_EQ(test::ram_long(demo_frame_count_address), 3U);
    // Four after the first is slot 5. It is empty, so this is merely announced.
    expect_announcements({{command_at(load_slot_first, 4), "SLOT 5 [EMPTY]"},
                          {select_slot_last, "SLOT 0 [OCCUPIED]"}});
    // Quick load takes the slot selected just before, slot 0, and so returns to frame 6.
    run(quick_load);
    EXPECT_EQ(video_frame_count, 6U);

    directory.write("demo.qs0", "damaged");
    std::string message;
    expect_message(message);
    run(quick_load);
    EXPECT_NE(message, "");
    // A state that can't be read is reported and leaves the running game at its frame.
    EXPECT_EQ(video_frame_count, 6U);
}

TEST_F(Commanding, TheCountryChangesTimingSoundAndTitle) {
    expect_announcements({{country_order_last, "Country detec.order : EUR USA JAP"}});
    EXPECT_TRUE(system_pal);
    // A PAL frame lasts 1/50 s, and 44100 / 50 = 882 samples.
    EXPECT_EQ(sound_frame_samples, 882);
    EXPECT_EQ(host().display.title(), "Kesh - Megadrive : KESH DEMO ");

    // An order command moves the country at its position to the front. Position 1 of EUR USA JAP
    // is USA, which gives USA EUR JAP. There position 1 is EUR, so the same command turns the
    // order back.
    expect_announcements(
        {{command_at(country_first, 1), "USA system (60 FPS)"},
         {command_at(country_order_first, 1), "Country detec.order : USA EUR JAP"},
         {command_at(country_order_first, 1), "Country detec.order : EUR USA JAP"}});
    // Europe stands first again, yet the machine stays at 60 frames, because the USA was chosen
    // outright by the first command.
    EXPECT_FALSE(system_pal);
}

TEST_F(Commanding, SoundOptionsReopenTheOutput) {
    expect_announcements({{sound_rate_first, "Sound rate set to 11025"},
                          {toggle_soften_filter, "Low pass filter on and rate changed to 44100"},
                          {toggle_sound, "Sound Disabled"}});
    // The filter raised the rate from 11025 to 44100, and 44100 / 60 = 735 samples for a frame of
    // this 60 Hz game.
    EXPECT_EQ(sound_frame_samples, 735);
    EXPECT_FALSE(sound_playing() || psg_enabled || cdda_enabled);
    EXPECT_TRUE(pcm_enabled) << "sound going off leaves the PCM chip as it was";
    // Changing an option that reopens the output must not start the sound while it is disabled.
    run(toggle_stereo);
    EXPECT_FALSE(sound_playing());
    // Turned off by hand, since disabling the sound left it on. Otherwise the next check couldn't
    // show that enabling the sound turns the PCM chip on as well.
    pcm_enabled = false;
    run(toggle_sound);
    EXPECT_TRUE(sound_playing() && psg_enabled && pcm_enabled && cdda_enabled);
}

// Gives the message boxes that come one after another these answers, and keeps their texts.
void answer_boxes(const std::shared_ptr<std::vector<std::string>>& texts,
                  std::vector<QMessageBox::StandardButton> answers) {
    // Ends the chain: once the last answer is given, no further handler is set.
    if (answers.empty())
        return;
    // The handler runs after this function has returned, so it holds its own copy of the answers
    // and a share in the texts. It is mutable because it takes the first answer off that copy.
    test::on_next_dialog([texts, answers](QWidget& dialog) mutable {
        auto* const box = qobject_cast<QMessageBox*>(&dialog);
        // A dialog that doesn't offer the expected button is closed without its text being kept,
        // and the answers that remain are never given. Tests notice this by the number of texts.
        if (!box || !box->button(answers.front())) {
            dialog.close();
            return;
        }
        texts->push_back(box->text().toStdString());
        const QMessageBox::StandardButton answer = answers.front();
        answers.erase(answers.begin());
        // The next handler is set before the click, because the click lets the waiting caller go
        // on to its next question.
        answer_boxes(texts, answers);
        box->button(answer)->click();
    });
}

TEST_F(Commanding, ASegaCdMovieAsksForTheSettingsThatKeepItInStep) {
    ASSERT_TRUE(movie_record({.path = "run.kmv"}));
    advance(2);
    movie_close();

    // The game is still the demo. These values make the program take it for a Sega CD game with
    // PCM off, exact synchronisation off and audio tracks missing, which are the three things it
    // asks about.
    const test::Override running(system_mode, SystemMode::segacd);
    const test::Override pcm(pcm_enabled, false);
    const test::Override synchro(segacd_perfect_synchro, false);
    const test::Override missing(cdimage_audio_missing, true);
    const auto texts = std::make_shared<std::vector<std::string>>();

    answer_boxes(texts, {QMessageBox::Cancel});
    Status played = gui_play_movie("run.kmv");
    ASSERT_FALSE(played);
    EXPECT_EQ(played.error().message, "") << "the user cancelled";
    EXPECT_FALSE(pcm_enabled);
    EXPECT_FALSE(movie_main.is_open());

    // Yes turns the option on, No leaves it off and goes on to the next question, and Cancel at
    // the last gives up the movie. PCM stays on even so.
    answer_boxes(texts, {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel});
    EXPECT_FALSE(gui_play_movie("run.kmv"));
    EXPECT_TRUE(pcm_enabled);
    EXPECT_FALSE(segacd_perfect_synchro);
    EXPECT_FALSE(movie_main.is_open());
    // One text from the cancelled first try and three from the second, so index 1 holds the PCM
    // question asked again.
    ASSERT_EQ(texts->size(), 4U);
    EXPECT_THAT(texts->at(0), HasSubstr("\"PCM Audio\" option is off"));
    EXPECT_THAT(texts->at(2), HasSubstr("\"Perfect SegaCD CPU Synchro\" option is off"));
    EXPECT_THAT(texts->at(3), HasSubstr("missing the audio tracks"));

    // A movie that can't be read, or lacks the state it starts from, is told of before anything
    // is asked, and so is a script. The first question that comes is that of the playable movie.
    const test::Override drive(cdimage_source, DiscSource::real_drive);
    ASSERT_TRUE(movie_record({.path = "later.kmv", .state_path = "later.qst"}));
    movie_close();
    pcm_enabled = false;
    // This one answer stays ready through the four refused calls below. Had one of them asked
    // anything, it would have used the answer up and added a text, and the count at the end would
    // not be 4 + 1 = 5.
    answer_boxes(texts, {QMessageBox::Cancel});
    for (const char* const name : {"none.kmv", "later.kmv"}) {
        for (const MovieQuestions questions : {MovieQuestions::asked, MovieQuestions::skipped}) {
            played = gui_play_movie(name, questions);
            ASSERT_FALSE(played);
            // A cancelled question gives an empty message, so a nonempty one shows that the file
            // itself was refused.
            EXPECT_NE(played.error().message, "") << name;
        }
    }
    EXPECT_FALSE(gui_play_movie("run.kmv"));
    ASSERT_EQ(texts->size(), 5U);
    EXPECT_THAT(texts->back(), HasSubstr("\"PCM Audio\" option is off"));
}

TEST_F(Commanding, AMovieOfTheDiscInTheComputersDriveWarnsEvenScriptsOfItsReset) {
    const test::SimulatedDrive drive(Bytes(16 * cd_data_sector_size));
    // Looks for drives again, now that the simulated one exists. `boot_cd` would otherwise find
    // none.
    real_drive_init();
    const test::Override bios(bios_segacd_usa, test::fixture_path("segacd_bios.bin").native());
    run(boot_cd);
    ASSERT_TRUE(system_segacd_started());
    ASSERT_TRUE(movie_record({.path = "drive.kmv"}));
    advance(2);
    movie_close();

    const auto texts = std::make_shared<std::vector<std::string>>();
    answer_boxes(texts, {QMessageBox::Ok});
    // Skipping the questions doesn't skip this warning. Its box has just an OK button to answer,
    // and the movie then plays.
    EXPECT_TRUE(gui_play_movie("drive.kmv", MovieQuestions::skipped));
    ASSERT_EQ(texts->size(), 1U);
    EXPECT_THAT(texts->back(), HasSubstr("You are running from a mounted CD."));
    EXPECT_EQ(movie_main.status, MovieStatus::playing);
    // The disc game is closed while the simulated drive and the BIOS path still exist, as both go
    // when the test ends.
    run(close_rom);
}

TEST_F(Commanding, TheTrayOpensWhileADiscRunsAndEndsTheMovie) {
    ASSERT_TRUE(movie_record({.path = "run.kmv"}));
    // The command ends the movie even with a cartridge running, although there is no tray to open
    // and the drive's state stays as it was.
    run(toggle_cd_tray);
    EXPECT_FALSE(movie_main.is_open());
    EXPECT_EQ(cdd_state, CddState::ready) << "no disc runs";

    const test::Override bios(bios_segacd_usa, test::fixture_path("segacd_bios.bin").native());
    ASSERT_TRUE(gui_open_rom(test::fixture_path("segacd_disc/disc.iso").native()));
    advance(2);
    ASSERT_TRUE(movie_record({.path = "disc.kmv"}));
    run(toggle_cd_tray);
    EXPECT_FALSE(movie_main.is_open());
    EXPECT_EQ(cdd_state, CddState::tray_open);
    EXPECT_EQ(video_frame_count, 0U);
}

TEST_F(Commanding, RerecordsAMovieFromTheMenus) {
    ASSERT_TRUE(movie_record({.path = "run.kmv"}));
    advance(10);
    ASSERT_TRUE(choose({"Tools", "Movie", "Stop Movie"}));
    // With the movie stopped the item can't be chosen any more, so the same path now gives false.
    EXPECT_FALSE(choose({"Tools", "Movie", "Stop Movie"}));

    ASSERT_TRUE(choose({"Tools", "Movie", "Movie History", "run.kmv"}));
    EXPECT_EQ(movie_main.length, 10U);
    advance(4);
    // The movie opened from the history is read only, so recording is refused at frame 4 until it
    // is made editable. It then goes on from that frame.
    expect_announcements({{resume_recording, "Error: movie is read only"},
                          {toggle_read_only, "Movie is now editable."},
                          {resume_recording, "Recording from current frame"}});
    advance(10);
    run(watch_from_beginning);
    EXPECT_EQ(movie_main.status, MovieStatus::playing);
    // Four frames were kept from the first recording and ten recorded after them. The old frames 5
    // to 10 were replaced, so the length is 14 and not 20.
    EXPECT_EQ(movie_main.length, 14U);
    EXPECT_EQ(video_frame_count, 0U);

    advance(2);
    // Resetting just the Z80 counts as a restart here: the movie ends and the frame count goes
    // from 2 back to 0.
    run(reset_z80);
    EXPECT_FALSE(movie_main.is_open());
    EXPECT_EQ(video_frame_count, 0U);
}

TEST_F(Commanding, NetplayRefusesWhatWouldChangeTheGame) {
    advance(2);
    // No client is connected. The flag alone makes the commands refuse.
    const test::Override netplay_runs(gui_netplay_active, true);
    for (const CommandId command : {hard_reset, load_slot_first, load_config, quit}) {
        std::string message;
        expect_message(message);
        run(command);
        EXPECT_THAT(message, HasSubstr("during netplay"));
    }
    EXPECT_EQ(video_frame_count, 2U);
    // `quit` was among the refused commands, so the program must still be running.
    EXPECT_TRUE(gui_running);
}

TEST_F(Commanding, BootCdLeavesTheGameRunningUnlessADriveCanTakeItsPlace) {
    advance(2);
    ASSERT_TRUE(movie_record({.path = "run.kmv"}));
    std::string message;
    expect_message(message);
    run(boot_cd);
    EXPECT_THAT(message, HasSubstr("No CD drive"));
    // The movie is ended although the boot fails, while the game itself runs on.
    EXPECT_FALSE(movie_main.is_open());
    EXPECT_TRUE(system_genesis_started());

    const test::SimulatedDrive drive(Bytes(16 * cd_data_sector_size));
    real_drive_init();
    {
        // A drive exists now, so the refusal comes from netplay alone. The scope ends the
        // override, and the same command then succeeds below.
        const test::Override netplay_runs(gui_netplay_active, true);
        message.clear();
        expect_message(message);
        run(boot_cd);
        EXPECT_THAT(message, HasSubstr("during netplay"));
        EXPECT_TRUE(system_genesis_started());
    }
    const test::Override bios(bios_segacd_usa, test::fixture_path("segacd_bios.bin").native());
    run(boot_cd);
    EXPECT_TRUE(system_segacd_started());
    EXPECT_EQ(video_frame_count, 0U);
    run(close_rom);
}

TEST_F(Commanding, AResetIsHeardByScriptsWithOrWithoutAGame) {
    // Static, so that the lambda can count without a capture. One with a capture wouldn't convert
    // to the plain function pointer that the hook is.
    static int starts = 0;
    const test::Override<void (*)()> counted(media_hooks.run_started, [] { ++starts; });
    advance(2);
    run(hard_reset);
    EXPECT_EQ(video_frame_count, 0U);
    run(close_rom);
    run(hard_reset);
    // One start for the reset with a game and one for the reset without. Closing the game in
    // between adds none.
    EXPECT_EQ(starts, 2);
    EXPECT_FALSE(rom_loaded);
}

TEST_F(Commanding, NothingRunsInsideAFrame) {
    {
        const test::Override in_frame(system_in_frame, true);
        // The command is posted but stays in the queue while a frame is under way. It isn't posted
        // again: processing messages after the scope has ended carries it out.
        run(close_rom);
        EXPECT_TRUE(rom_loaded);
    }
    gui_process_messages();
    EXPECT_FALSE(rom_loaded);
    EXPECT_EQ(host().display.title(), "Kesh - Idle");
    EXPECT_TRUE(gui_wait_step(true, false));
}

TEST_F(Commanding, TellsFilesApartByContentsAndThenByName) {
    struct Case {
        const char* extension;
        std::string contents;
        FileType type;
    };
    // In the first three rows the contents win over a misleading extension. After them the
    // extension decides, and its case can matter: "QSt" is a state but "QST" is not. Size comes
    // last: an unknown name makes a ROM from 1024 bytes on, while 2048 bytes named "watch" remain
    // a watch list.
    const Case cases[] = {
        {"bin", "Kesh Movie TESTA", FileType::movie},
        {"lua", "?ST\x40\xE0", FileType::state},
        {"cfg", "\x1BLua", FileType::script},
        {"qs-1", "", FileType::state},
        {"QSt", "", FileType::state},
        {"QST", "", FileType::unknown},
        {"qsx", "", FileType::unknown},
        {"WCH", "", FileType::watch_list},
        {"watch", std::string(2048, 'x'), FileType::watch_list},
        {"32x", "", FileType::rom},
        {"dat", std::string(1023, 'x'), FileType::unknown},
        {"dat", std::string(1024, 'x'), FileType::rom},
    };
    for (const Case& one : cases) {
        // The file on disk keeps the same name throughout. The extension is passed apart from it,
        // so it alone varies the name.
        const Path file = directory.write("file", one.contents);
        EXPECT_EQ(gui_file_type_of(one.extension, file), one.type) << one.extension;
    }

    directory.write("big.SRM", std::string(100'000, 'x'));
    ASSERT_TRUE(gui_open_file_by_type("big.SRM"));
    // Checking the last byte shows that the file filled the whole buffer.
    EXPECT_EQ(sram_buffer.back(), 'x');

    // Backup RAM is the Sega CD's alone.
    directory.write("disc.brm", std::string(0x2000, 'y'));
    EXPECT_TRUE(gui_open_file_by_type("disc.brm"));
    EXPECT_NE(segacd_backup_ram.back(), 'y');

    // Without a game, battery RAM and states are ignored, as is a file of no known kind.
    rom_free();
    directory.write("small.dat", std::string(500, 'x'));
    directory.write("one.qs1", "not a state");
    for (const char* name : {"big.SRM", "small.dat", "one.qs1"}) {
        // True means that the file was dealt with, not that something was loaded.
        EXPECT_TRUE(gui_open_file_by_type(name)) << name;
        EXPECT_FALSE(rom_loaded);
    }
}

TEST_F(Commanding, TheManualGetsItsPageWithoutAShell) {
    // The item is absent until the configuration names a manual.
    EXPECT_FALSE(find_item({"Help", "FAQ"}));
    const Path answer = directory / "answer";
    // The manual runs as a process of its own, so the test has to wait for it. Reading a FIFO
    // blocks until the manual writes its answer, and the timeout below bounds the wait.
    test::run_tool("mkfifo " + answer.string());
    // A shell would split this name at the semicolon and run what stands in `$( )`. The script
    // reports its argument count and first argument, so "1 helpfaq.html" shows that it was started
    // directly with one argument.
    const Path manual =
        directory.write("my; $(manual)", "#!/bin/sh\necho \"$# $1\" > " + answer.string() + "\n");
    std::filesystem::permissions(manual, std::filesystem::perms::owner_all);
    restart_with("[Options]\nKesh manual path=my; $(manual)\n");

    ASSERT_TRUE(choose({"Help", "FAQ"}));
    EXPECT_EQ(test::run_tool("timeout 60 cat " + answer.string()), "1 helpfaq.html\n");
}

} // namespace
} // namespace kesh
