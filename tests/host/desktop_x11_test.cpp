// The keyboard on an X server of the test's own, which also knows the keys that Qt hasn't seen.
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "frontend/dialogs/key_catcher.h"
#include "host/desktop/desktop_host.h"
#include "platform/input/input.h"
#include "support/kesh_process.h"

namespace kesh {
namespace {

// Only ever reached when something is wrong.
constexpr int patience_ms = 60'000;

constexpr int scan_escape = 1;
constexpr int scan_alt = 56;
constexpr int scan_f4 = 62;
constexpr int scan_s = 31;
constexpr int scan_left = 203;
constexpr int scan_right = 205;

bool eventually(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(patience_ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Whether `condition` holds throughout a while in which a key could have repeated.
bool throughout(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(200);
    while (!deadline.hasExpired()) {
        if (!condition())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

class DesktopOnX11 : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Held keys don't repeat within a test, as what a repeat would mend must show.
        server = std::make_unique<test::XServer>("320x240x24", patience_ms,
                                                 QStringList{"-ardelay", "60000"});
        qputenv("DISPLAY", server->display().c_str());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("SDL_AUDIODRIVER", "dummy");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        application = std::make_unique<QApplication>(argc, argv);
    }

    static void TearDownTestSuite() {
        application.reset();
        server.reset();
    }

    DesktopOnX11() { window.show(); }

    // Gives the keyboard to the window, as the desktop would for a click on it.
    static bool focus(QWidget& to) {
        server->xdotool("windowfocus --sync " + std::to_string(to.winId()));
        return eventually([&] { return QApplication::activeWindow() == &to; });
    }

    static bool down(int scan_code, bool background = true) {
        return host().input.poll(background).scan_codes[scan_code];
    }

    static inline std::unique_ptr<test::XServer> server;
    static inline std::unique_ptr<QApplication> application;
    static inline int argc = 1;
    static inline char name[] = "kesh";
    static inline char* argv[] = {name, nullptr};

    QMainWindow window;
    DesktopHost desktop{window};
};

TEST_F(DesktopOnX11, AHeldKeyStaysDownThroughARepeatThatQtTookForItsRelease) {
    ASSERT_TRUE(focus(window));
    const auto up_is_down = [] { return down(200, false); };

    server->xdotool("keydown Up");
    ASSERT_TRUE(eventually(up_is_down));
    // When a repeat's press comes in after its release has been handled, Qt hands that release on
    // as the key's letting go. Frames polled before the press would see the key up.
    QKeyEvent repeat_taken_for_release(QEvent::KeyRelease, Qt::Key_Up, {}, 111, 0, 0);
    QApplication::sendEvent(window.centralWidget(), &repeat_taken_for_release);
    EXPECT_TRUE(up_is_down());

    server->xdotool("keyup Up");
    EXPECT_TRUE(eventually([&] { return !up_is_down(); }));
}

// The menu has the keyboard while it is open, and Escape is its own.
TEST_F(DesktopOnX11, AKeyHeldWhileAMenuComesAndGoesStaysDown) {
    ASSERT_TRUE(focus(window));
    server->xdotool("keydown Right");
    ASSERT_TRUE(eventually([] { return down(scan_right, false); }));

    QMenu menu(&window);
    menu.addAction("Open ROM");
    menu.popup(window.geometry().center());
    ASSERT_TRUE(eventually([&] { return QApplication::activePopupWidget() == &menu; }));
    server->xdotool("key Escape");
    ASSERT_TRUE(eventually([&] { return menu.isHidden(); }));
    EXPECT_TRUE(throughout([] { return down(scan_right, false) && !down(scan_escape, false); }));

    server->xdotool("keyup Right");
    EXPECT_TRUE(eventually([] { return !down(scan_right, false); }));
}

// The desktop keeps the keys that it acts on from the program, as F4 with Alt.
class DesktopGrab {
public:
    DesktopGrab(const std::string& display, xcb_keycode_t key)
        : connection_(xcb_connect(display.c_str(), nullptr)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        std::free(xcb_request_check(
            connection_, xcb_grab_key_checked(connection_, 0, root, XCB_MOD_MASK_ANY, key,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    }
    DesktopGrab(const DesktopGrab&) = delete;
    DesktopGrab& operator=(const DesktopGrab&) = delete;
    ~DesktopGrab() { xcb_disconnect(connection_); }

    // Until the server has handed the key's press to the desktop.
    void wait_for_press() {
        while (true) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(
                xcb_wait_for_event(connection_), std::free);
            if (!event || (event->response_type & 0x7F) == XCB_KEY_PRESS)
                return;
        }
    }

private:
    xcb_connection_t* connection_;
};

// Escape closes a dialog as it goes down, and the desktop closes a window at Alt F4, which Qt then
// never sees. Neither is meant for the game while it is held, also when no window of Kesh has the
// keyboard then. Once let go, the key counts again.
TEST_F(DesktopOnX11, TheKeyThatClosedAWindowIsNotTheGamesInTheBackground) {
    const struct {
        const char* key;
        int scan_code;
        bool taken_by_desktop;
    } cases[] = {{"Escape", scan_escape, false}, {"F4", scan_f4, true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.key);
        QDialog closing(&window);
        closing.setModal(true);
        closing.show();
        ASSERT_TRUE(focus(closing));
        down(row.scan_code);

        if (row.taken_by_desktop) {
            DesktopGrab grab(server->display(), row.scan_code + 8);
            server->xdotool(std::string("keydown ") + row.key);
            grab.wait_for_press();
            closing.hide();
        } else {
            server->xdotool(std::string("keydown ") + row.key);
            ASSERT_TRUE(eventually([&] { return closing.isHidden(); }));
        }
        // Nothing has the keyboard until the desktop gives it to another window.
        server->xdotool("search --maxdepth 0 --name '' windowfocus --sync");
        ASSERT_TRUE(eventually([] { return !QApplication::activeWindow(); }));
        EXPECT_TRUE(throughout([&] { return !down(row.scan_code); }));

        server->xdotool(std::string("keyup ") + row.key);
        EXPECT_FALSE(down(row.scan_code));
        server->xdotool(std::string("keydown ") + row.key);
        EXPECT_TRUE(eventually([&] { return down(row.scan_code); }));
        server->xdotool(std::string("keyup ") + row.key);
        EXPECT_TRUE(eventually([&] { return !down(row.scan_code); }));
    }
}

// A tap of Alt gives the menu bar the keys, and the arrows then move along it until Escape.
TEST_F(DesktopOnX11, AKeyPressedWhileTheMenuBarHasTheKeysIsDownOnceItLetsGo) {
    QMenuBar& bar = *window.menuBar();
    bar.addMenu("&File");
    bar.addMenu("&View");
    ASSERT_TRUE(focus(window));
    server->xdotool("key alt");
    ASSERT_TRUE(eventually([&] { return bar.hasFocus() && bar.activeAction(); }));

    server->xdotool("keydown Right");
    ASSERT_TRUE(eventually([&] { return bar.activeAction() == bar.actions().at(1); }));
    server->xdotool("key Escape");
    ASSERT_TRUE(eventually([&] { return !bar.activeAction(); }));
    EXPECT_TRUE(down(scan_right, false));
    EXPECT_TRUE(throughout([] { return down(scan_right, false); }));

    server->xdotool("keyup Right");
    EXPECT_TRUE(eventually([] { return !down(scan_right, false); }));
}

// Right goes down in the main window, the keyboard goes elsewhere and comes back, and Right must be
// down from the first poll after, with background input or without. The key that closed a window
// on the way, or that the desktop took for itself, stays out until it is let go, as does one that
// went down in another program unless the game has the keys there too.
TEST_F(DesktopOnX11, AKeyHeldAsTheKeyboardLeavesAndComesBackIsDownFromTheFirstPoll) {
    const struct {
        const char* what;
        // Takes the keyboard from the main window by way of `other`, and tells the key held on
        // the way that the game must not see after, if any.
        std::function<int(QDialog& other, bool background)> leave;
    } cases[] = {
        {"another program",
         [](QDialog&, bool background) {
             server->xdotool("search --maxdepth 0 --name '' windowfocus --sync");
             EXPECT_TRUE(eventually([] { return !QApplication::activeWindow(); }));
             server->xdotool("keydown Left");
             return background ? 0 : scan_left;
         }},
        {"a tool window",
         [](QDialog& tool, bool) {
             tool.show();
             EXPECT_TRUE(focus(tool));
             return 0;
         }},
        {"a tool window that the desktop closes at Alt F4",
         [](QDialog& tool, bool) {
             tool.show();
             EXPECT_TRUE(focus(tool));
             server->xdotool("keydown alt");
             // Only with background input has the game the keys of a tool window.
             EXPECT_TRUE(eventually([] { return down(scan_alt, true); }));
             DesktopGrab grab(server->display(), scan_f4 + 8);
             server->xdotool("keydown F4");
             grab.wait_for_press();
             tool.hide();
             return scan_f4;
         }},
        {"a modal dialog closed by Escape",
         [](QDialog& dialog, bool) {
             dialog.setModal(true);
             dialog.show();
             EXPECT_TRUE(focus(dialog));
             server->xdotool("keydown Escape");
             EXPECT_TRUE(eventually([&] { return dialog.isHidden(); }));
             return scan_escape;
         }},
        {"a question answered by Escape",
         [](QDialog&, bool) {
             QTimer::singleShot(0, [] {
                 EXPECT_TRUE(eventually([] { return QApplication::activeModalWidget(); }));
                 EXPECT_TRUE(focus(*QApplication::activeModalWidget()));
                 server->xdotool("keydown Escape");
             });
             host().dialogs.ask("Resume recording?", "Notice", MessageIcon::question,
                                MessageButtons::yes_no);
             return scan_escape;
         }},
    };
    for (const auto& row : cases) {
        for (const bool background : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + (background ? ", with background input" : ""));
            ASSERT_TRUE(focus(window));
            server->xdotool("keydown Right");
            ASSERT_TRUE(eventually([&] { return down(scan_right, background); }));

            QDialog other(&window);
            const int kept_out = row.leave(other, background);
            if (background) {
                EXPECT_TRUE(throughout([&] { return down(scan_right, background); }));
            }
            ASSERT_TRUE(focus(window));
            EXPECT_TRUE(down(scan_right, background));
            EXPECT_TRUE(throughout([&] {
                return down(scan_right, background) && !down(scan_alt, background) &&
                       (kept_out == 0 || !down(kept_out, background));
            }));

            server->xdotool("keyup Right Left F4 alt Escape");
            EXPECT_TRUE(eventually([&] { return !down(scan_right, background); }));
        }
    }
}

// Where the key map keeps a key through the keyboard's absence, it must also let go of one that was
// let go meanwhile, which the window never heard of.
TEST_F(DesktopOnX11, AKeyLetGoWhileAnotherProgramHasTheKeyboardIsUpAsItComesBack) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "with background input" : "without");
        ASSERT_TRUE(focus(window));
        server->xdotool("keydown Right");
        ASSERT_TRUE(eventually([&] { return down(scan_right, background); }));
        server->xdotool("search --maxdepth 0 --name '' windowfocus --sync");
        ASSERT_TRUE(eventually([] { return !QApplication::activeWindow(); }));
        server->xdotool("keyup Right");

        ASSERT_TRUE(focus(window));
        EXPECT_TRUE(throughout([&] { return !down(scan_right, background); }));
    }
}

// A pad's key held in the game as a dialog asks for a key to bind: the dialog waits for the key
// caught to be let go, not for the one held from before, and then takes Escape again.
TEST_F(DesktopOnX11, AKeyCatcherWaitsOnlyForTheKeysPressedWhileItIsThere) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "with background input" : "without");
        gui_background_input = background;
        ASSERT_TRUE(focus(window));
        server->xdotool("keydown Right");
        ASSERT_TRUE(eventually([&] { return down(scan_right, background); }));

        QDialog dialog(&window);
        dialog.setModal(true);
        QPushButton& next = *new QPushButton("Redefine Down Key", &dialog);
        dialog.show();
        ASSERT_TRUE(focus(dialog));
        std::optional<std::optional<KeyBinding>> caught;
        catch_key(next, KeyWait::Purpose::pad,
                  [&](const std::optional<KeyBinding>& key) { caught = key; });
        server->xdotool("key s");
        ASSERT_TRUE(eventually([&] { return caught.has_value(); }));
        ASSERT_TRUE(caught->has_value());
        EXPECT_EQ((*caught)->key_code, static_cast<KeyCode>(scan_s));
        EXPECT_TRUE(eventually([&] { return next.hasFocus(); }));

        server->xdotool("keydown Escape");
        EXPECT_TRUE(eventually([&] { return dialog.isHidden(); }));
        ASSERT_TRUE(focus(window));
        EXPECT_TRUE(down(scan_right, background));
        server->xdotool("keyup Right Escape");
        EXPECT_TRUE(eventually([&] { return !down(scan_right, background); }));
    }
    gui_background_input = false;
}

// Notes each key that Qt has seen let go.
class ReleaseWatch : public QObject {
public:
    ReleaseWatch() { qApp->installEventFilter(this); }
    bool seen = false;

private:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            seen = true;
        return false;
    }
};

// The requests that Qt's connection has sent to the server since the last call.
class RequestCount {
public:
    RequestCount() { since_last(); }

    unsigned since_last() {
        auto* const x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* const server = x11->connection();
        const xcb_get_input_focus_cookie_t probe = xcb_get_input_focus(server);
        std::free(xcb_get_input_focus_reply(server, probe, nullptr));
        // Less the probe itself.
        return probe.sequence - std::exchange(last_, probe.sequence) - 1;
    }

private:
    unsigned last_ = 0;
};

// Fast forward polls before every frame, and each reading of the key map waits for the server.
// While a window of Kesh has the keyboard its events tell of each release, and the key map is
// read on those, at once.
TEST_F(DesktopOnX11, PollsAskTheServerOnlyAsAWindowOfKeshHearsOfAChange) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "with background input" : "without");
        ASSERT_TRUE(focus(window));
        server->xdotool("keydown Right");
        ASSERT_TRUE(eventually([&] { return down(scan_right, background); }));

        RequestCount requests;
        QElapsedTimer polling;
        polling.start();
        int polls = 0;
        for (; polling.elapsed() < 200; ++polls)
            EXPECT_TRUE(down(scan_right, background));
        EXPECT_LE(requests.since_last(), 3U) << "in " << polls << " polls";

        ReleaseWatch release;
        server->xdotool("keyup Right");
        ASSERT_TRUE(eventually([&] { return release.seen; }));
        EXPECT_FALSE(down(scan_right, background));
    }
}

} // namespace
} // namespace kesh
