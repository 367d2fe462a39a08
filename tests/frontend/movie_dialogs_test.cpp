// A movie made as a user makes it: through the real dialogs, with states and a splice, and then
// replayed to the same RAM.
#include <algorithm>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>

#include "demo/demo_ram.h"
#include "frontend/application_test.h"
#include "frontend/main_window.h"
#include "frontend/open_file.h"
#include "frontend/open_movie.h"
#include "host/host.h"
#include "machine/controllers.h"
#include "machine/frame.h"
#include "media/movie/movie.h"
#include "media/movie/splice.h"
#include "media/state.h"
#include "platform/frames/pacing.h"
#include "platform/input/pads.h"
#include "support/machine.h"
#include "support/offscreen.h"

namespace kesh {
namespace {

class MovieDialogs : public test::ApplicationTest {
protected:
    static void hold(Qt::Key key) { QTest::keyPress(main_window().centralWidget(), key); }
    static void release(Qt::Key key) { QTest::keyRelease(main_window().centralWidget(), key); }

    // Holds the key for so many frames.
    void press(Qt::Key key, int frames) {
        hold(key);
        advance(frames);
        release(key);
    }

    // Types over the text of the dialog's first field that holds some, unless the text is empty,
    // and presses its button of that name.
    static void answer_next(const QString& text, const QString& button) {
        test::on_next_dialog([text, button](QWidget& dialog) {
            if (!text.isEmpty()) {
                const QList<QLineEdit*> fields = dialog.findChildren<QLineEdit*>();
                ASSERT_FALSE(fields.empty());
                const auto filled = std::ranges::find_if(
                    fields, [](const QLineEdit* field) { return !field->text().isEmpty(); });
                (filled != fields.end() ? *filled : fields.front())->setText(text);
            }
            for (QPushButton* const each : dialog.findChildren<QPushButton*>()) {
                if (each->text().remove('&') == button && each->isEnabled()) {
                    each->click();
                    return;
                }
            }
            ADD_FAILURE() << "no button " << button.toStdString();
            dialog.close();
        });
    }

    // Puts the input from frame 31 aside, and returns the movie as it was.
    Bytes splice_from_31() {
        answer_next("31", "OK");
        run(CommandId::splice_input);
        EXPECT_EQ(splice_frame, 31U);
        return test::contents(directory / "run.kmv");
    }

    // Through the Record New Movie dialog, from reset, or from now with the state start.qst.
    void record_movie(const std::string& name, bool three_players, bool from_now = false) {
        const QString path = QString::fromStdString((directory / name).native());
        const QString state = QString::fromStdString((directory / "start.qst").native());
        test::on_next_dialog([path, state, three_players, from_now](QWidget& dialog) {
            for (QLineEdit* const field : dialog.findChildren<QLineEdit*>()) {
                if (field->text().endsWith(".kmv"))
                    field->setText(path);
            }
            for (QCheckBox* const box : dialog.findChildren<QCheckBox*>()) {
                box->setChecked(box->text().startsWith("Record 3 players")
                                    ? three_players
                                    : box->text().startsWith("Record from now") && from_now);
            }
            if (from_now) {
                test::on_next_dialog([state](QWidget& chooser) {
                    dynamic_cast<QFileDialog&>(chooser).selectFile(state);
                    dynamic_cast<QDialog&>(chooser).accept();
                });
            }
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        run(CommandId::record_movie);
        ASSERT_EQ(movie_main.status, MovieStatus::recording);
    }

    static Bytes work_ram() {
        Bytes ram;
        for (u32 address = 0; address < 0x10000; address += 2) {
            const u16 word = test::ram_word(address);
            ram.push_back(static_cast<u8>(word >> 8));
            ram.push_back(static_cast<u8>(word));
        }
        return ram;
    }

    // What a user reads in the dialog.
    static std::vector<std::string> texts_shown(QWidget& dialog) {
        std::vector<std::string> texts;
        for (const QLabel* const label : dialog.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&dialog) && !label->text().isEmpty())
                texts.push_back(label->text().toStdString());
        }
        return texts;
    }

    static bool enabled(QWidget& dialog, const QString& text) {
        for (const QAbstractButton* const each : dialog.findChildren<QAbstractButton*>()) {
            if (each->text() == text)
                return each->isEnabled();
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return false;
    }
};

// What becomes of the session between the author's last frame and the splice's completion.
enum class Interval { none, closed_and_restarted, killed_and_restarted };

TEST_F(MovieDialogs, RecordRerecordSpliceAndReplayToTheSameRam) {
    // Frames of player 1, counted from 0, with a clear bit for a pressed button.
    const auto frames = [](u8 player_1, int count) {
        Bytes input;
        for (int frame = 0; frame < count; ++frame)
            input.insert(input.end(), {player_1, 0xFF, 0xFF});
        return input;
    };
    const Bytes right = frames(0xF7, 20);
    const Bytes down = frames(0xFD, 20);

    // Frames 31 to 40 are put aside, and the author records anew from frame 21, going up, until the
    // frame counter reads the frame where they stop. The last frame is a step left, which the movie
    // doesn't have anywhere.
    struct Case {
        u32 stop;
        Interval interval;
    };
    for (const Case& each :
         {Case{30, Interval::none}, Case{31, Interval::none}, Case{32, Interval::none},
          Case{31, Interval::closed_and_restarted}, Case{31, Interval::killed_and_restarted}}) {
        SCOPED_TRACE(testing::Message() << each.stop << " " << static_cast<int>(each.interval));
        open_demo();
        const QString movie_path = QString::fromStdString((directory / "run.kmv").native());
        answer_next(movie_path, "OK");
        run(CommandId::record_movie);
        ASSERT_EQ(movie_main.status, MovieStatus::recording);
        EXPECT_EQ(video_frame_count, 0U);

        // Right for 20 frames and a state; on to the right; then back to the state and down.
        hold(Qt::Key_Right);
        advance(20);
        run(CommandId::quick_save);
        advance(20);
        release(Qt::Key_Right);
        run(CommandId::quick_load);
        EXPECT_EQ(movie_main.rerecord_count, 1U);
        press(Qt::Key_Down, 20);

        const Bytes original = splice_from_31();
        ASSERT_EQ(original.size(), 64 + right.size() + down.size());
        run(CommandId::quick_load);
        EXPECT_EQ(video_frame_count, 20U);
        const u32 last = each.stop - 1;
        press(Qt::Key_Up, static_cast<int>(last - 20));
        press(Qt::Key_Left, 1);
        ASSERT_EQ(video_frame_count, each.stop);

        if (each.interval != Interval::none) {
            // A killed Kesh leaves its files as they are at this moment.
            std::vector<std::pair<Path, Bytes>> on_disk;
            for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
                on_disk.emplace_back(entry.path(), test::contents(entry.path()));
            if (each.interval == Interval::closed_and_restarted)
                run(CommandId::stop_movie);
            close();
            if (each.interval == Interval::killed_and_restarted) {
                for (const auto& [path, bytes] : on_disk)
                    directory.write(path.filename().native(), bytes);
            }
            std::string question;
            test::on_next_dialog([&question](QWidget& dialog) {
                question = dynamic_cast<QMessageBox&>(dialog).text().toStdString();
                dynamic_cast<QMessageBox&>(dialog).button(QMessageBox::Yes)->click();
            });
            start();
            EXPECT_THAT(question, testing::StartsWith("Incomplete splice session detected"));
            open_demo();
            answer_next(movie_path, "Play Movie");
            run(CommandId::play_movie);
            ASSERT_EQ(movie_main.status, MovieStatus::playing);
        }
        run(CommandId::splice_input);
        EXPECT_EQ(splice_frame, 0U);

        // Every frame played stays, and the last stands for the first kept frame, frame 31.
        Bytes expected(original.begin(), original.begin() + 64);
        expected[16] = 2;
        expected.insert(expected.end(), right.begin(), right.end());
        const Bytes up = frames(0xFE, static_cast<int>(last - 20));
        expected.insert(expected.end(), up.begin(), up.end());
        const Bytes left = frames(0xFB, 1);
        expected.insert(expected.end(), left.begin(), left.end());
        expected.insert(expected.end(), original.begin() + 64 + 3 * 31, original.end());
        EXPECT_EQ(test::contents(directory / "run.kmv"), expected);
        EXPECT_EQ(movie_main.length, each.stop + 9);
        EXPECT_EQ(movie_main.status, MovieStatus::playing);
        if (each.interval != Interval::none) {
            run(CommandId::stop_movie);
            continue;
        }

        // What the session plays on from the seam to its end, a replay plays from the start.
        std::vector<Bytes> played;
        while (video_frame_count < movie_main.length) {
            advance(1);
            played.push_back(work_ram());
        }
        EXPECT_EQ(test::ram_word(demo_player_x_address),
                  demo_player_start_x + (20 - 1) * demo_player_speed);
        // Its end resumes recording, which counts as one more.
        EXPECT_EQ(movie_main.status, MovieStatus::recording);
        run(CommandId::stop_movie);
        answer_next(movie_path, "Play Movie");
        run(CommandId::play_movie);
        ASSERT_EQ(movie_main.status, MovieStatus::playing);
        EXPECT_EQ(movie_main.path, (directory / "run.kmv").native());
        EXPECT_EQ(movie_main.rerecord_count, 3U);
        advance(static_cast<int>(each.stop));
        for (std::size_t frame = 0; frame < played.size(); ++frame) {
            advance(1);
            ASSERT_EQ(work_ram(), played[frame]) << "frame " << each.stop + frame;
        }
        run(CommandId::stop_movie);
    }
}

// Recorded from reset, a movie plugs in the pads of its layout as its playback does, whatever the
// user's own: a teamplayer for three players, none for two. The user's come back after it.
TEST_F(MovieDialogs, RecordsWithThePadsThatItPlaysWith) {
    for (const bool three_players : {true, false}) {
        SCOPED_TRACE(three_players ? "three players" : "two players");
        open_demo();
        const u32 users_type = three_players ? 0 : pad_type_teamplayer;
        io_pad(0).type = users_type;
        record_movie("run.kmv", three_players);
        EXPECT_EQ(io_pad(0).type & pad_type_teamplayer, three_players ? pad_type_teamplayer : 0);
        std::vector<Bytes> played;
        hold(Qt::Key_Right);
        for (int frame = 0; frame < 20; ++frame) {
            advance(1);
            played.push_back(work_ram());
        }
        release(Qt::Key_Right);
        run(CommandId::stop_movie);
        EXPECT_EQ(io_pad(0).type, users_type);

        answer_next(QString::fromStdString((directory / "run.kmv").native()), "Play Movie");
        run(CommandId::play_movie);
        for (std::size_t frame = 0; frame < played.size(); ++frame) {
            advance(1);
            ASSERT_EQ(work_ram(), played[frame]) << "frame " << frame;
        }
        run(CommandId::stop_movie);
    }
}

// While a movie records, the game reads of each pad only what the movie has a place for, as the
// replay does: a three-player movie has no X, Y, Z or Mode and no pad of port 2, and a two-player
// movie no pad behind an adapter. From reset, the three-player movie plugs in pad 1 with three
// buttons, as pads 1B and 1C are. A replay that closes itself still plays its last frame so.
TEST_F(MovieDialogs, TheGameReadsOfThePadsWhatTheMovieHolds) {
    // The user's pad 1 has six buttons, with a teamplayer on its port or without.
    constexpr u32 six_buttons = pad_type_six_button;
    constexpr u32 and_adapter = pad_type_six_button | pad_type_teamplayer;
    const struct {
        const char* name;
        bool three_players, from_now;
        u32 users_pad_1;
        char movies_pad_1;
        std::vector<Qt::Key> keys;
        bool auto_close = false;
    } cases[] = {
        {"three players from reset", true, false, six_buttons, '3', {Qt::Key_Right, Qt::Key_Z}},
        {"two players from now", false, true, and_adapter, '6', {Qt::Key_Right, Qt::Key_W}},
        {"three players from now", true, true, and_adapter, '6', {Qt::Key_Z, Qt::Key_J}},
        {"closed by its end", true, false, six_buttons, '3', {Qt::Key_Right, Qt::Key_Z}, true},
    };
    // Z is X of pad 1, J Right of pad 2, and W is to be B of pad 1B.
    input_pad_bindings[2][static_cast<int>(PadButton::b)] = 17;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(
            gui_open_rom(directory.write("pads.bin", test::fixture("pad_reader.bin")).native()));
        io_pad(0).type = row.users_pad_1;
        std::filesystem::remove(directory / "start.qst");
        advance(3);
        record_movie("run.kmv", row.three_players, row.from_now);
        EXPECT_EQ(test::contents(directory / "run.kmv").at(20), row.movies_pad_1);

        // The keys are down over frames 1 to 30 of 40, and on the last of them too.
        std::vector<Bytes> played;
        for (int frame = 0; frame < 40; ++frame) {
            for (const Qt::Key key : row.keys) {
                if (frame == 1 || frame == 39)
                    hold(key);
                else if (frame == 31)
                    release(key);
            }
            advance(1);
            played.push_back(work_ram());
        }
        for (const Qt::Key key : row.keys)
            release(key);
        run(CommandId::toggle_read_only);
        run(CommandId::watch_from_beginning);
        ASSERT_EQ(movie_main.status, MovieStatus::playing);
        const test::Override auto_close(movie_auto_close, row.auto_close);
        // No to resuming the recording at the movie's end.
        if (!row.auto_close)
            test::on_next_dialog([](QWidget& question) { question.close(); });
        for (std::size_t frame = 0; frame < played.size(); ++frame) {
            advance(1);
            ASSERT_EQ(work_ram(), played[frame]) << "frame " << frame;
        }
        EXPECT_EQ(movie_main.is_open(), !row.auto_close);
        run(CommandId::stop_movie);
        EXPECT_EQ(io_pad(0).type, row.users_pad_1);
    }
}

// Player 1 alone records inside a longer three-player movie, which keeps its length: the splice
// puts the kept input after the author's last frame all the same.
TEST_F(MovieDialogs, ASpliceOfOnePlayerInsideAThreePlayerMovie) {
    open_demo();
    const std::string movie_path = (directory / "run.kmv").native();
    record_movie("run.kmv", true);
    ASSERT_TRUE(movie_main.three_players);
    hold(Qt::Key_Right);
    advance(20);
    run(CommandId::quick_save);
    advance(20);
    release(Qt::Key_Right);

    const Bytes original = splice_from_31();
    run(CommandId::toggle_track_2);
    run(CommandId::toggle_track_3);
    run(CommandId::quick_load);
    press(Qt::Key_Up, 10);
    press(Qt::Key_Left, 1);
    ASSERT_EQ(video_frame_count, 31U);
    run(CommandId::splice_input);
    EXPECT_EQ(splice_frame, 0U);

    // Right on frames 0 to 19, up on 20 to 29, left on 30, and the movie's own right from 31 on.
    Bytes expected(original.begin(), original.begin() + 64 + 3 * 20);
    for (const auto& [player_1, count] : {std::pair<u8, int>{0xFE, 10}, {0xFB, 1}}) {
        for (int frame = 0; frame < count; ++frame)
            expected.insert(expected.end(), {player_1, 0xFF, 0xFF});
    }
    expected.insert(expected.end(), original.begin() + 64 + 3 * 31, original.end());
    const Bytes spliced = test::contents(directory / "run.kmv");
    ASSERT_EQ(spliced.size(), 64 + 3 * 40);
    EXPECT_TRUE(std::equal(spliced.begin() + 64, spliced.end(), expected.begin() + 64));

    // The session plays on as a replay of the file does.
    std::vector<Bytes> played;
    while (video_frame_count < movie_main.length) {
        advance(1);
        played.push_back(work_ram());
    }
    run(CommandId::stop_movie);
    answer_next(QString::fromStdString(movie_path), "Play Movie");
    run(CommandId::play_movie);
    ASSERT_EQ(movie_main.status, MovieStatus::playing);
    advance(31);
    for (std::size_t frame = 0; frame < played.size(); ++frame) {
        advance(1);
        ASSERT_EQ(work_ram(), played[frame]) << "frame " << 31 + frame;
    }
}

TEST_F(MovieDialogs, ARecordingFromNowEndsWhenItsStateIsNotGivenAFile) {
    open_demo();
    advance(5);
    const auto record_from_now = [this](const std::function<void(QFileDialog&)>& answer) {
        test::on_next_dialog([this, answer](QWidget& dialog) {
            dialog.findChild<QLineEdit*>()->setText((directory / "now.kmv").c_str());
            for (QCheckBox* const box : dialog.findChildren<QCheckBox*>())
                box->setChecked(box->text().startsWith("Record from now"));
            test::on_next_dialog(
                [answer](QWidget& chooser) { answer(dynamic_cast<QFileDialog&>(chooser)); });
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        run(CommandId::record_movie);
    };

    // Cancelling the choice of the file ends the command, with the dialog gone.
    std::vector<QString> came_back;
    record_from_now([&came_back](QFileDialog& chooser) {
        test::on_next_dialog([&came_back](QWidget& dialog) {
            came_back.push_back(dialog.windowTitle());
            dialog.close();
        });
        chooser.reject();
    });
    EXPECT_TRUE(came_back.empty());
    EXPECT_FALSE(movie_main.is_open());
    EXPECT_EQ(video_frame_count, 5U);
    EXPECT_FALSE(file_exists(directory / "now.kmv"));
    if (came_back.empty())
        host().dialogs.tell("", "Nothing more", MessageIcon::information);
    ASSERT_EQ(came_back.size(), 1U);

    record_from_now([this](QFileDialog& chooser) {
        EXPECT_EQ(chooser.windowTitle(), "Save state");
        chooser.selectFile((directory / "start.qst").c_str());
        static_cast<QDialog&>(chooser).accept();
    });
    ASSERT_EQ(movie_main.status, MovieStatus::recording);
    EXPECT_EQ(movie_main.state_path, directory / "start.qst");
    EXPECT_TRUE(file_exists(directory / "start.qst"));
    EXPECT_EQ(video_frame_count, 0U);
}

TEST_F(MovieDialogs, RecordNewMovieComesBackAfterAPathThatCannotBeMade) {
    open_demo();
    std::vector<std::string> shown;
    test::on_next_dialog([&shown](QWidget& dialog) {
        for (QLineEdit* const field : dialog.findChildren<QLineEdit*>()) {
            if (field->text().endsWith(".kmv"))
                field->clear();
        }
        QPushButton* const ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        if (!ok->isEnabled()) {
            ADD_FAILURE() << "OK is greyed";
            dialog.close();
            return;
        }
        test::on_next_dialog([&shown](QWidget& box) {
            const auto* const message = qobject_cast<QMessageBox*>(&box);
            shown.push_back(message ? message->text().toStdString() : "no box");
            test::on_next_dialog([&shown](QWidget& again) {
                shown.push_back(again.windowTitle().toStdString());
                again.close();
            });
            box.close();
        });
        ok->click();
    });
    run(CommandId::record_movie);
    EXPECT_THAT(shown, testing::ElementsAre("Invalid path: ", "Record New Movie"));
    EXPECT_FALSE(movie_main.is_open());
}

TEST_F(MovieDialogs, PlayMovieTellsWhatAMovieHoldsAndWhetherItCanStart) {
    open_demo();
    advance(3);
    run(CommandId::quick_save);
    const std::string state = state_file_name().native();

    using testing::Contains;
    // The demo has six-button pads in both ports.
    const struct {
        const char* name;
        char pads[2];
        u8 flags; // PAL 0x80, from a state 0x40, three players 0x20
        u32 frames;
        std::vector<const char*> shown;
        const char* pads_notice;
        bool playable; // as it is, and from that state
    } cases[] = {
        {"pal.kmv", {'6', '6'}, 0x80, 7261, {"7261", "2 min 25.2200 s", "50"}, "", true},
        {"old.kmv",
         {'0', '3'},
         0,
         10,
         {"UNKNOWN", "3 BUTTONS", "60"},
         "Warning: Controller settings cannot be loaded from movie.",
         true},
        {"now.kmv",
         {'3', '3'},
         0x60,
         2,
         {"Savestate required !",
          "3 players movie.  Configure controllers with Teamplay and 3 buttons setting"},
         "Controller settings will be loaded from movie.",
         false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::string file = "Kesh Movie TESTA" + std::string(4, '\0');
        file += {row.pads[0], row.pads[1], static_cast<char>(row.flags), '\0'};
        file += "note";
        file.resize(64);
        file.append(std::size_t{row.frames} * 3, '\xFF');
        const Path movie = directory.write(row.name, file);

        test::on_next_dialog([&](QWidget& dialog) {
            const QList<QLineEdit*> fields = dialog.findChildren<QLineEdit*>();
            fields.front()->setText(movie.c_str());
            const std::vector<std::string> texts = texts_shown(dialog);
            for (const char* text : row.shown)
                EXPECT_THAT(texts, Contains(text));
            const auto notice = std::ranges::find_if(texts, [](const std::string& text) {
                return text.find("Controller settings") != std::string::npos;
            });
            EXPECT_EQ(notice == texts.end() ? "" : *notice, row.pads_notice);
            EXPECT_EQ(enabled(dialog, "Play Movie"), row.playable);

            // Choosing the state, saved at frame 3, picks "Play from savestate".
            fields.back()->setText(state.c_str());
            EXPECT_THAT(texts_shown(dialog), Contains("3"));
            EXPECT_EQ(enabled(dialog, "Play Movie"), row.playable);
            if (row.frames < 3) {
                EXPECT_THAT(texts_shown(dialog),
                            Contains("Warning: The savestate is after the end of the movie"));
            }
            EXPECT_FALSE(enabled(dialog, "Clear SRAM"));
            // "Movie Default Read Only" holds until the user unticks the box.
            EXPECT_FALSE(enabled(dialog, "Resume record from savestate"));
            for (QCheckBox* const box : dialog.findChildren<QCheckBox*>()) {
                if (box->text() == "Read only")
                    box->setChecked(false);
            }
            EXPECT_EQ(enabled(dialog, "Resume record from savestate"), row.playable);
            dialog.close();
        });
        run(CommandId::play_movie);
    }
    EXPECT_FALSE(movie_main.is_open());

    // A script sees the cancelled dialog as an error without a message of its own.
    test::on_next_dialog([](QWidget& dialog) { dialog.close(); });
    const Status cancelled = gui_choose_and_play_movie(MovieQuestions::skipped);
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error().message, "");
}

} // namespace
} // namespace kesh
