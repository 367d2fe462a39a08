// A movie made as a user makes it: through the real dialogs, with states and a splice, and then
// replayed to the same RAM.
#include <algorithm>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "demo/demo_ram.h"
#include "frontend/application_test.h"
#include "frontend/main_window.h"
#include "host/host.h"
#include "machine/frame.h"
#include "media/movie/movie.h"
#include "media/movie/splice.h"
#include "platform/frames/pacing.h"
#include "support/machine.h"
#include "support/offscreen.h"

namespace kesh {
namespace {

class MovieDialogs : public test::ApplicationTest {
protected:
    static void hold(Qt::Key key) { QTest::keyPress(main_window().centralWidget(), key); }
    static void release(Qt::Key key) { QTest::keyRelease(main_window().centralWidget(), key); }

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

    static Bytes work_ram() {
        Bytes ram;
        for (u32 address = 0; address < 0x10000; address += 2) {
            const u16 word = test::ram_word(address);
            ram.push_back(static_cast<u8>(word >> 8));
            ram.push_back(static_cast<u8>(word));
        }
        return ram;
    }
};

TEST_F(MovieDialogs, RecordRerecordSpliceAndReplayToTheSameRam) {
    open_demo();
    advance(5);
    const QString movie_path = QString::fromStdString((directory / "run.kmv").native());
    answer_next(movie_path, "OK");
    run(CommandId::record_movie);
    ASSERT_EQ(movie_main.status, MovieStatus::recording);
    EXPECT_EQ(video_frame_count, 0U);

    // Right for 20 frames and a state; on to the right; then back to the state and down instead.
    hold(Qt::Key_Right);
    advance(20);
    run(CommandId::quick_save);
    advance(20);
    release(Qt::Key_Right);
    run(CommandId::quick_load);
    EXPECT_EQ(video_frame_count, 20U);
    EXPECT_EQ(movie_main.rerecord_count, 1U);
    hold(Qt::Key_Down);
    advance(20);
    release(Qt::Key_Down);
    EXPECT_EQ(movie_main.length, 40U);

    // Frames 31 to 40 are put aside while 21 to 30 are recorded anew, going up.
    answer_next("31", "OK");
    run(CommandId::splice_input);
    ASSERT_EQ(splice_frame, 31U);
    run(CommandId::quick_load);
    EXPECT_EQ(movie_main.rerecord_count, 2U);
    hold(Qt::Key_Up);
    advance(10);
    release(Qt::Key_Up);
    run(CommandId::splice_input);
    EXPECT_EQ(splice_frame, 0U);
    EXPECT_EQ(movie_main.length, 40U);
    EXPECT_EQ(movie_main.rerecord_count, 2U);
    advance(10);
    EXPECT_EQ(video_frame_count, 40U);

    // 20 right, 10 up and 10 down.
    EXPECT_EQ(test::ram_word(demo_player_x_address), demo_player_start_x + 20 * demo_player_speed);
    EXPECT_EQ(test::ram_word(demo_player_y_address), demo_player_start_y);
    const Bytes recorded = work_ram();

    // Its end resumes recording, which counts as one more.
    EXPECT_EQ(movie_main.status, MovieStatus::recording);
    run(CommandId::stop_movie);
    answer_next(movie_path, "Play Movie");
    run(CommandId::play_movie);
    ASSERT_EQ(movie_main.status, MovieStatus::playing);
    EXPECT_EQ(movie_main.path, (directory / "run.kmv").native());
    EXPECT_EQ(movie_main.rerecord_count, 3U);
    advance(40);
    EXPECT_EQ(work_ram(), recorded);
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

} // namespace
} // namespace kesh
