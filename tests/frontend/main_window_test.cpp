/*
 * Sends Qt events to the main window and checks how the game, the window's size and the open files
 * respond. Sending an event often isn't enough: the main loop's pass or the message queue has to
 * run before the effect shows, and several tests check the state on both sides of that step.
 * Frames are counted by video_frame_count, which tells whether the game ran or waited.
 */
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>

#include "demo/demo_ram.h"
#include "frontend/application_test.h"
#include "frontend/main_loop.h"
#include "frontend/main_window.h"
#include "frontend/screen_mode.h"
#include "host/host.h"
#include "machine/cartridge.h"
#include "machine/frame.h"
#include "media/game.h"
#include "media/movie/movie.h"
#include "media/state.h"
#include "platform/frames/pacing.h"
#include "platform/video/video_output.h"
#include "support/machine.h"
#include "support/offscreen.h"

namespace kesh {
namespace {

class Window : public test::ApplicationTest {
protected:
    static QWidget* screen() { return main_window().centralWidget(); }

    static QMenu& right_click() {
        QContextMenuEvent click(QContextMenuEvent::Mouse, {5, 5}, {5, 5});
        QApplication::sendEvent(&main_window(), &click);
        // The cast throws if the popup that opened is something other than a menu.
        return dynamic_cast<QMenu&>(*QApplication::activePopupWidget());
    }
};

TEST_F(Window, KeysSteerPauseAndAdvanceTheGame) {
    open_demo();
    QTest::keyClick(screen(), Qt::Key_Escape);
    gui_run_pass();
    EXPECT_TRUE(video_paused);

    // Pressed and not released, so Right stays held through the frames below.
    QTest::keyPress(screen(), Qt::Key_Right);
    // Each click of the backslash advances the paused game by one frame, although two passes
    // follow it: five clicks give a count of 5 and move the player by five times its speed.
    for (int frame = 0; frame < 5; ++frame) {
        QTest::keyClick(screen(), Qt::Key_Backslash);
        gui_run_pass();
        gui_run_pass();
    }
    EXPECT_EQ(video_frame_count, 5U);
    EXPECT_EQ(test::ram_word(demo_player_x_address), demo_player_start_x + 5 * demo_player_speed);
}

TEST_F(Window, TheGameWaitsWhileAMenuIsOpen) {
    open_demo();
    run(CommandId::frame_skip_first);
    QMenu& menu = right_click();
    gui_run_pass();
    // Neither the pass nor the wait step may run a frame while the menu is open. Once it has
    // closed, the same two calls bring the count from 0 to 2.
    EXPECT_FALSE(gui_wait_step(true, false));
    EXPECT_EQ(video_frame_count, 0U);
    menu.close();
    gui_run_pass();
    EXPECT_TRUE(gui_wait_step(true, false));
    EXPECT_EQ(video_frame_count, 2U);
}

// A tap of Alt leaves the keyboard with the menu bar, as Escape out of one of its menus does, and
// it takes the arrows and Escape for itself until it lets go of the keys.
TEST_F(Window, TheGameWaitsWhileTheMenuBarHasTheKeys) {
    open_demo();
    run(CommandId::frame_skip_first);
    // Compares the count around one pass and one wait step, so a step that claims to have run
    // without a new frame doesn't count.
    const auto runs_a_frame = [] {
        const u32 frames = video_frame_count;
        gui_run_pass();
        return gui_wait_step(true, false) && video_frame_count > frames;
    };
    ASSERT_TRUE(runs_a_frame());

    QTest::keyClick(screen(), Qt::Key_Alt);
    ASSERT_TRUE(main_window().menuBar()->hasFocus());
    EXPECT_FALSE(runs_a_frame());
    // The menu bar takes this Escape to let go of the keys. The game gets none of it, and so runs
    // on without being paused.
    QTest::keyClick(main_window().menuBar(), Qt::Key_Escape);
    EXPECT_TRUE(runs_a_frame());
    EXPECT_FALSE(video_paused);

    // With the focus and no item chosen, it has let go of the keys.
    main_window().menuBar()->setFocus();
    QTest::keyClick(main_window().menuBar(), Qt::Key_Escape);
    EXPECT_FALSE(runs_a_frame());
    EXPECT_TRUE(video_paused);
}

TEST_F(Window, ItsSizeGoesWithScaleAndRenderMode) {
    ASSERT_TRUE(choose({"Graphics", "Window Size", "3x"}));
    EXPECT_EQ(host().display.area(), (Size{960, 720}));
    ASSERT_TRUE(choose({"Graphics", "Window Size", "1x"}));
    // The menu bar may need more than the 320 pixels of the picture, so at 1x the height alone is
    // exact.
    EXPECT_GE(main_window().width(), main_window().menuBar()->sizeHint().width());
    EXPECT_EQ(host().display.area().height, 240);
    ASSERT_TRUE(choose({"Graphics", "Render", "EPX"}));
    // EPX draws at twice the size, and the scale factor stays 1: 320 * 2 = 640 and 240 * 2 = 480.
    EXPECT_EQ(host().display.area(), (Size{640, 480}));
    EXPECT_EQ(gui_scale_factor, 1);
}

TEST_F(Window, LeavesFullScreenForADialogAndComesBack) {
    const Size windowed = host().display.area();
    run(CommandId::toggle_full_screen);
    EXPECT_TRUE(main_window().isFullScreen());
    EXPECT_FALSE(main_window().menuBar()->isVisible());
    QMenu& menu = right_click();
    // With the menu bar hidden, the context menu has to offer as many entries as the bar does.
    EXPECT_EQ(menu.actions().size(), main_window().menuBar()->actions().size());
    menu.close();

    const Path rom = directory.write("picked.bin", test::idle_rom());
    // Set up before the command runs, because the dialog is answered while open_rom is still at
    // work. Full screen must already be left by then.
    test::on_next_dialog([&](QWidget& dialog) {
        EXPECT_FALSE(main_window().isFullScreen());
        dynamic_cast<QFileDialog&>(dialog).selectFile(rom.c_str());
        static_cast<QDialog&>(dialog).accept();
    });
    run(CommandId::open_rom);
    EXPECT_EQ(rom_recent_list[0], rom);
    EXPECT_TRUE(main_window().isFullScreen());

    run(CommandId::toggle_full_screen);
    gui_process_messages();
    EXPECT_FALSE(video_full_screen);
    EXPECT_EQ(host().display.area(), windowed);
}

// Whatever the bytes of their names, which aren't UTF-8 here.
TEST_F(Window, OpensDroppedFilesInTheirOrderOnceQtHasReturned) {
    // A file that can't be opened would be told of in a box.
    decline_questions();
    open_demo();
    advance(7);
    // Saved while the demo is still loaded, at frame 7, which is the number that tells below
    // whether the state came back.
    ASSERT_TRUE(state_save(directory / "s\xE9ven.dat"));
    std::filesystem::rename(directory / "demo.bin", directory / "d\xE9mo.bin");
    rom_free();

    const auto url = [this](std::string_view name) {
        // The bytes are percent-encoded directly. Passing the name through QString would take it
        // for UTF-8 and lose the \xE9.
        return QUrl::fromEncoded(
            "file://" + QByteArray::fromStdString(directory / name).toPercentEncoding("/"));
    };
    QMimeData files;
    files.setUrls({url("d\xE9mo.bin"), url("s\xE9ven.dat")});
    QDragEnterEvent enter({5, 50}, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QDropEvent drop({5, 50}, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&main_window(), &enter);
    QApplication::sendEvent(&main_window(), &drop);
    // The drop has been delivered, but opening waits for the next round of messages.
    EXPECT_FALSE(rom_loaded);
    gui_process_messages();
    // A game just opened would stand at 0. A count of 7 needs the game first and then its state.
    EXPECT_EQ(video_frame_count, 7U);
}

TEST_F(Window, ClosingCompletesTheMovieAndEndsTheLoop) {
    open_demo();
    ASSERT_TRUE(movie_record({.path = "run.kmv"}));
    advance(6);
    main_window().close();
    // Closing is a request that the loop's next pass carries out, so the flag is still set here.
    EXPECT_TRUE(gui_running);
    gui_run_pass();
    EXPECT_FALSE(gui_running);
    EXPECT_EQ(movie_read_header("run.kmv")->length, 6U);
}

} // namespace
} // namespace kesh
