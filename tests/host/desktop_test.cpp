/*
 * Drives the host's picture, sound, keys, dialogs and joysticks without a real screen or device:
 * events go to a small window's central widget, or come from SDL's virtual joystick, and what
 * host() then reports is compared. The Desktop fixture makes a new window and DesktopHost for each
 * test. A dialog blocks its caller until it is answered, so a test leaves the answer with
 * on_next_dialog first and only then opens the dialog. The sound and key map tests do without the
 * fixture.
 */
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QtTest/QTest>
#include <SDL.h>
#include <gmock/gmock.h>

#include "host/desktop/desktop_audio.h"
#include "host/desktop/desktop_clock.h"
#include "host/desktop/desktop_host.h"
#include "support/offscreen.h"

namespace kesh {
namespace {

class Desktop : public testing::Test {
protected:
    static void SetUpTestSuite() { test::start_offscreen(); }

    Desktop() {
        window.resize(40, 20);
        window.show();
        QApplication::processEvents();
    }

    QWidget* screen() { return window.centralWidget(); }
    static const InputState& poll() { return host().input.poll(false); }

    // Declared before desktop, which is built on it: members are destroyed in reverse order, so
    // the window outlives its host.
    QMainWindow window;
    DesktopHost desktop{window};
};

TEST_F(Desktop, ShowsEachPixelFormatScaledOnBlack) {
    const u32 red_blue_32[] = {0xFF0000, 0x0000FF};
    const u16 red_blue_565[] = {0xF800, 0x001F};
    const u16 red_blue_555[] = {0x7C00, 0x001F};
    // There is no OpenGL offscreen, so this also shows the way back to the plain widget.
    host().display.set_mode({.vsync = true, .resolution = {}});

    // Each picture is a row of one red and one blue pixel, and its last number is the row's length
    // in bytes: 2 pixels of 4 bytes make 8, and 2 of 2 bytes make 4.
    for (const PictureView& picture : {PictureView{red_blue_32, PixelFormat::rgb32, {2, 1}, 8},
                                       PictureView{red_blue_565, PixelFormat::rgb565, {2, 1}, 4},
                                       PictureView{red_blue_555, PixelFormat::rgb555, {2, 1}, 4}}) {
        host().display.present(picture, {10, 0, 20, 20});
        const QImage shown = screen()->grab().toImage();
        std::vector<QRgb> across;
        // The picture is stretched over x 10 to 29, so each of its pixels becomes 10 wide: red
        // from 10 to 19 and blue from 20 to 29. Both edges of each are read, and 9 and 30 just
        // outside must be black.
        for (const int x : {9, 10, 19, 20, 29, 30})
            across.push_back(shown.pixel(x, 10) & RGB_MASK);
        EXPECT_THAT(across, testing::ElementsAre(0, 0xFF0000, 0xFF0000, 0xFF, 0xFF, 0));
    }
}

// SDL's dummy driver is taken for no device, which the clock stands in for.
TEST(DesktopSound, FailsToOpenWhereNoDeviceOpens) {
    // The disk driver writes its sound to this file, which can't be created while its folder
    // doesn't exist, so that driver fails to open.
    const QByteArray unwritable = (QDir::tempPath() + "/kesh-missing/sound.raw").toUtf8();
    struct Case {
        const char* driver;
        bool opens;
    };
    for (const auto [driver, opens] :
         {Case{"dummy", true}, Case{"disk", false}, Case{"no such driver", false}}) {
        qputenv("SDL_AUDIODRIVER", driver);
        qputenv("SDL_DISKAUDIOFILE", unwritable);
        DesktopClock clock;
        DesktopAudio audio(clock);
        EXPECT_EQ(static_cast<bool>(audio.open({44100, 2, 735, 8})), opens) << driver;
    }
    // The environment belongs to the whole process, so tests that run later would otherwise find
    // the last driver of the list.
    qputenv("SDL_AUDIODRIVER", "dummy");
    qunsetenv("SDL_DISKAUDIOFILE");
}

TEST(KeyMap, ScanCodesGoByPlaceAndVirtualKeysByLayout) {
    // The keyboard that every key event names belongs to the application.
    test::start_offscreen();
    // For an ordinary key the native code is 8 above the scan code: 38 gives 30, and 24 gives 16,
    // though both type A on their own layouts. The Russian letter has no Latin key of its own and
    // takes the virtual key of its place. Without a native code, Up is still known by its Qt key.
    const struct {
        const char* what;
        int qt_key;
        quint32 native;
        int scan_code;
        int virtual_key;
    } cases[] = {
        {"A", Qt::Key_A, 38, 30, 'A'},
        {"a French A", Qt::Key_A, 24, 16, 'A'},
        {"a Russian key at A", 0x424, 38, 30, 'A'},
        {"Shift and 1", Qt::Key_Exclam, 10, 2, '1'},
        {"a French 6", Qt::Key_Minus, 15, 7, '6'},
        {"the keypad's minus", Qt::Key_Minus, 82, 74, 109},
        {"right Ctrl", Qt::Key_Control, 105, 157, 163},
        {"Up", Qt::Key_Up, 111, 200, 38},
        {"Up without a place", Qt::Key_Up, 0, 200, 38},
    };
    for (const auto& row : cases) {
        const KeyNumbers key = key_numbers({QEvent::KeyPress, row.qt_key, {}, row.native, 0, 0});
        EXPECT_EQ(key.scan_code, row.scan_code) << row.what;
        EXPECT_EQ(key.virtual_key, row.virtual_key) << row.what;
    }
}

TEST_F(Desktop, AKeyIsHeldThroughAutoRepeatAndATapShowsOnce) {
    QTest::keyPress(screen(), Qt::Key_Up);
    // Takes the press, so that the next poll tells whether the key is still held and not merely
    // that it went down since the last one.
    poll();
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Up, {}, {}, true);
    QApplication::sendEvent(screen(), &repeat);
    EXPECT_TRUE(poll().scan_codes[200]);
    QTest::keyRelease(screen(), Qt::Key_Up);
    EXPECT_FALSE(poll().scan_codes[200]);

    // The key goes down and up before any poll, so the first poll must still report it and the
    // second must not.
    QTest::keyClick(screen(), Qt::Key_Shift);
    EXPECT_TRUE(poll().virtual_keys[16]);
    EXPECT_FALSE(poll().virtual_keys[16]);
}

TEST_F(Desktop, AKeyHeldAsTheKeyboardComesCountsFromItsFirstRepeat) {
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, {}, {}, true);
    QApplication::sendEvent(screen(), &repeat);
    EXPECT_TRUE(poll().scan_codes[205]);
    QTest::keyRelease(screen(), Qt::Key_Right);
    EXPECT_FALSE(poll().scan_codes[205]);

    // Unless it is the key that closed a dialog, until it has been let go.
    test::on_next_dialog([](QWidget& box) { QTest::keyPress(&box, Qt::Key_Return); });
    host().dialogs.tell("Done.", "Notice", MessageIcon::information);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, {}, {}, true);
    QApplication::sendEvent(screen(), &enter);
    EXPECT_FALSE(poll().scan_codes[28]);
    QTest::keyRelease(screen(), Qt::Key_Return);
    // The same repeat that was ignored above now counts, because the release in between has ended
    // the hold that closed the dialog.
    QApplication::sendEvent(screen(), &enter);
    EXPECT_TRUE(poll().scan_codes[28]);
}

TEST_F(Desktop, OnlyKeysTypedAtTheMainWindowAreQueued) {
    test::on_next_dialog([](QWidget& dialog) {
        QTest::keyClicks(dialog.findChild<QLineEdit*>(), "12");
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_EQ(QInputDialog::getText(nullptr, "Seek", "Frame").toStdString(), "12");
    EXPECT_FALSE(host().input.take_key_press());
    EXPECT_FALSE(poll().virtual_keys['1']);

    QKeyEvent event(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier);
    QApplication::sendEvent(screen(), &event);
    const KeyPress press = host().input.take_key_press().value();
    EXPECT_EQ(press.virtual_key, 'O');
    EXPECT_EQ(press.modifiers, modifier_ctrl);
    EXPECT_FALSE(host().input.take_key_press());
}

TEST_F(Desktop, EnterGivesTheAnswerThatTheQuestionPrefers) {
    using enum MessageButtons;
    const struct {
        MessageButtons buttons;
        std::optional<Answer> preferred; // none: the first button
        Answer enter;
    } cases[] = {
        {ok_cancel, {}, Answer::ok},
        {yes_no, {}, Answer::yes},
        {yes_no, Answer::no, Answer::no},
        {yes_no_cancel, {}, Answer::yes},
        {abort_retry_ignore, {}, Answer::abort},
        {abort_retry_ignore, Answer::retry, Answer::retry},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        test::on_next_dialog([](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); });
        Dialogs& dialogs = host().dialogs;
        const Answer answer =
            row.preferred ? dialogs.ask("Go on?", "Notice", MessageIcon::question, row.buttons,
                                        *row.preferred)
                          : dialogs.ask("Go on?", "Notice", MessageIcon::question, row.buttons);
        EXPECT_EQ(answer, row.enter);
    }
}

TEST_F(Desktop, AChoiceGivesItsIndexOrNothing) {
    test::on_next_dialog([](QWidget& dialog) {
        EXPECT_EQ(gui_dialog_depth, 1);
        // Rows count from 0, so this picks "b" and the answer is 1.
        dialog.findChild<QListWidget*>()->setCurrentRow(1);
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_EQ(host().dialogs.choose("Choose File", {"a", "b"}), 1);
    test::on_next_dialog([](QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(host().dialogs.choose("Choose File", {"a", "b"}), std::nullopt);
}

TEST_F(Desktop, AFileDialogWithoutANameProposesADefaultOneOfItsExtension) {
    const auto proposed = [](std::string name, std::string extension) {
        QString file;
        // The name is read while the dialog is still open, and closing it then gives no path.
        // Capturing file by reference is sound because ask_open_file returns only after this has
        // run.
        test::on_next_dialog([&file](QWidget& dialog) {
            file =
                QFileInfo(dynamic_cast<QFileDialog&>(dialog).selectedFiles().value(0)).fileName();
            dialog.close();
        });
        const std::optional<Path> chosen =
            host().dialogs.ask_open_file({.title = "Load",
                                          .directory = "/",
                                          .name = std::move(name),
                                          .filters = {},
                                          .extension = std::move(extension)});
        EXPECT_EQ(chosen, std::nullopt);
        return file.toStdString();
    };
    EXPECT_EQ(proposed("", "qs0"), "default.qs0");
    EXPECT_EQ(proposed("run.kmv", "kmv"), "run.kmv");
}

TEST_F(Desktop, AJoystickIsReadFromWhenItIsPluggedInUntilItIsPulled) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 3, 4, 1);
    ASSERT_TRUE(poll().joysticks.at(index).present);
    // SDL finds a joystick by its instance only while it is open, so the poll above, which opens
    // the new device, has to come first.
    SDL_Joystick* const joystick =
        SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    SDL_JoystickSetVirtualAxis(joystick, 1, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(joystick, 2, SDL_JOYSTICK_AXIS_MAX);
    SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_RIGHTDOWN);
    SDL_JoystickSetVirtualButton(joystick, 3, SDL_PRESSED);

    const JoystickState state = poll().joysticks[index];
    // The axes have different ranges: the lowest value of axis 1 reads as -1000, while the highest
    // of axis 2 reads as 65535.
    EXPECT_EQ(state.y, -1000);
    EXPECT_EQ(state.z, 65535);
    // A hat's direction is in hundredths of a degree, clockwise from up, so right and down
    // together are 135 degrees, or 13500.
    EXPECT_EQ(state.hats[0], 13500);
    EXPECT_EQ(state.buttons, 0b1000);

    SDL_JoystickDetachVirtual(index);
    EXPECT_FALSE(poll().joysticks[index].present);
}

} // namespace
} // namespace kesh
