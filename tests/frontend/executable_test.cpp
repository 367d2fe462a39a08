// The real program on an X server of its own, worked from outside as a user would.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>

#include <QDeadlineTimer>
#include <QProcess>
#include <gmock/gmock.h>
#include <xcb/xcb.h>

#include "base/byte_order.h"
#include "base/text.h"
#include "demo/demo_ram.h"
#include "support/files.h"
#include "support/kesh_process.h"

namespace kesh {
namespace {

using testing::HasSubstr;

// Only ever reached when something is wrong.
constexpr int patience_ms = 60'000;

class Executable : public testing::Test {
protected:
    void TearDown() override {
        kesh_.terminate();
        kesh_.waitForFinished(patience_ms);
    }

    void start(const QStringList& arguments) {
        ASSERT_TRUE(test::kesh_start(kesh_,
                                     {.directory = directory.path(),
                                      .arguments = arguments,
                                      .variables = {{"DISPLAY", server_.display().c_str()},
                                                    {"QT_QPA_PLATFORM", "xcb"},
                                                    {"SDL_AUDIODRIVER", "disk"},
                                                    {"SDL_DISKAUDIOFILE", "sound.raw"},
                                                    // Without an address, Qt would start a bus of
                                                    // its own.
                                                    {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}}},
                                     patience_ms));
    }

    std::string xdotool(const std::string& arguments) const { return server_.xdotool(arguments); }

    // Waits for it to be shown.
    std::string window(const std::string& title) const {
        return std::string(
            text_trim(xdotool("search --sync --onlyvisible --name '" + title + "'")));
    }

    // False when Kesh has ended, or seems to hang, first.
    bool eventually(const std::function<bool()>& condition) {
        const QDeadlineTimer deadline(patience_ms);
        while (!condition()) {
            if (deadline.hasExpired() || kesh_.state() != QProcess::Running)
                return false;
            kesh_.waitForFinished(20);
        }
        return true;
    }

    // What a window manager sends for the close button.
    void click_close(const std::string& window_id) const {
        xcb_connection_t* const connection = xcb_connect(server_.display().c_str(), nullptr);
        const auto atom = [&](const char* name) {
            const std::unique_ptr<xcb_intern_atom_reply_t, void (*)(void*)> reply(
                xcb_intern_atom_reply(
                    connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
                std::free);
            return reply->atom;
        };
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = std::stoul(window_id);
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        xcb_request_check(connection,
                          xcb_send_event_checked(connection, 0, message.window, 0,
                                                 reinterpret_cast<const char*>(&message)));
        xcb_disconnect(connection);
    }

    void send(int signal) const { kill(static_cast<pid_t>(kesh_.processId()), signal); }

    // -1 after a crash or a hang.
    int exit_code() {
        const bool ended = kesh_.waitForFinished(patience_ms);
        return ended && kesh_.exitStatus() == QProcess::NormalExit ? kesh_.exitCode() : -1;
    }

    std::string config() const { return test::text_contents(directory / "Kesh.cfg"); }

    test::ScratchDirectory directory;
    const QString demo = test::fixture_path("demo.bin").c_str();

private:
    test::XServer server_{"1024x768x24", patience_ms};
    QProcess kesh_;
};

TEST_F(Executable, PlaysTheDemoAndClosesWithItsWindow) {
    start({demo});
    const std::string main_window = window("KESH DEMO");
    xdotool("windowfocus --sync " + main_window);

    // A saved state tells where the crane is. Keys may come before Kesh knows that it has the
    // focus.
    constexpr std::size_t work_ram_in_state = 0x2478;
    EXPECT_TRUE(eventually([&] {
        xdotool("key Right F5");
        const Result<Bytes> state = file_read(directory / "demo.qs0");
        const std::size_t x = work_ram_in_state + (demo_player_x_address & 0xFFFF);
        return state && load_be<u16>(&state->at(x)) > demo_player_start_x;
    }));
    EXPECT_TRUE(eventually([&] {
        const Result<Bytes> sound = file_read(directory / "sound.raw");
        return sound && std::ranges::count_if(*sound, std::identity()) > 10'000;
    }));

    click_close(main_window);
    EXPECT_EQ(exit_code(), 0);
    EXPECT_THAT(config(), HasSubstr("Rom 1=" + demo.toStdString()));
}

// The factor is taken from the window's outer rectangle, which here has no frame.
TEST_F(Executable, ResizingTheWindowSetsTheScaleOfItsOuterRectangle) {
    start({demo});
    const std::string main_window = window("KESH DEMO");
    xdotool("windowsize --sync " + main_window + " 960 720");
    EXPECT_TRUE(eventually([&] {
        return text_trim(xdotool("getwindowgeometry " + main_window)).ends_with("960x720");
    }));
    send(SIGTERM);
    EXPECT_EQ(exit_code(), 0);
    EXPECT_THAT(config(), HasSubstr("Screen Scale Factor=3.00000000"));
}

TEST_F(Executable, ASignalIsANormalClose) {
    start({demo});
    window("KESH DEMO");
    send(SIGTERM);
    EXPECT_EQ(exit_code(), 0);
    EXPECT_THAT(config(), HasSubstr("Rom 1=" + demo.toStdString()));
}

// This leaves through exit(), as a script may.
TEST_F(Executable, ASignalAnswersNoQuestion) {
    directory.write("Kesh.cfg", "[Splice]\nSpliceMovie=run.kmv\nSpliceFrame=9\nTempFile=KMtmp1\n");
    const Path kept_input = directory.write("KMtmp1", "abc");
    start({});
    window("NOTICE");
    send(SIGTERM);
    EXPECT_EQ(exit_code(), 0);
    EXPECT_THAT(config(), testing::AllOf(HasSubstr("SpliceFrame=9"), HasSubstr("[General]")));
    EXPECT_TRUE(file_exists(kept_input));
}

} // namespace
} // namespace kesh
