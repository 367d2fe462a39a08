// The keyboard on an X server of the test's own, where a held key repeats.
#include <functional>
#include <string>

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <gtest/gtest.h>

#include "host/desktop/desktop_host.h"
#include "support/kesh_process.h"

namespace kesh {
namespace {

// Only ever reached when something is wrong.
constexpr int patience_ms = 60'000;

bool eventually(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(patience_ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

TEST(DesktopOnX11, AHeldKeyStaysDownThroughARepeatThatQtTookForItsRelease) {
    const test::XServer server("320x240x24", patience_ms);
    qputenv("DISPLAY", server.display().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("SDL_AUDIODRIVER", "dummy");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    int argc = 1;
    char name[] = "kesh";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);

    QMainWindow window;
    DesktopHost desktop{window};
    window.show();
    server.xdotool("windowfocus --sync " + std::to_string(window.winId()));
    ASSERT_TRUE(eventually([&] { return QApplication::activeWindow() == &window; }));
    const auto up_is_down = [] { return host().input.poll(false).scan_codes[200]; };

    server.xdotool("keydown Up");
    ASSERT_TRUE(eventually(up_is_down));
    // When a repeat's press comes in after its release has been handled, Qt hands that release on
    // as the key's letting go. Frames polled before the press would see the key up.
    QKeyEvent repeat_taken_for_release(QEvent::KeyRelease, Qt::Key_Up, {}, 111, 0, 0);
    QApplication::sendEvent(window.centralWidget(), &repeat_taken_for_release);
    EXPECT_TRUE(up_is_down());

    server.xdotool("keyup Up");
    EXPECT_TRUE(eventually([&] { return !up_is_down(); }));
}

} // namespace
} // namespace kesh
