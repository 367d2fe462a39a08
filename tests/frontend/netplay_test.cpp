// Two real programs, each on an X server of its own, play one game over the loopback network.
#include <QDeadlineTimer>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <gmock/gmock.h>

#include "base/byte_order.h"
#include "base/text.h"
#include "demo/demo_ram.h"
#include "support/files.h"
#include "support/kesh_process.h"

namespace kesh {
namespace {

constexpr int patience_ms = 60'000;

// Writes the work RAM, in the console's byte order, once the frame has run.
constexpr char dump_script[] = R"(
emu.registerafter(function()
    if emu.framecount() == 300 then
        local bytes = memory.readbyterange(0xFF0000, 0x10000)
        local text = {}
        for i = 1, #bytes do text[i] = string.char(bytes[i]) end
        local file = io.open("ram.bin", "wb")
        file:write(table.concat(text))
        file:close()
    end
end))";

class Player {
public:
    Player() {
        directory.write("demo.bin", test::fixture("demo.bin"));
        directory.write("dump.lua", dump_script);
        test::kesh_start(kesh_,
                         {.directory = directory.path(),
                          .arguments = {"-lua", "dump.lua"},
                          .variables = {{"DISPLAY", server_.display().c_str()},
                                        {"QT_QPA_PLATFORM", "xcb"},
                                        {"SDL_AUDIODRIVER", "dummy"},
                                        {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}}},
                         patience_ms);
    }

    ~Player() {
        // Kesh would ask whether to leave the game, so it isn't asked.
        kesh_.kill();
        kesh_.waitForFinished(patience_ms);
    }

    std::string xdotool(const std::string& arguments) const { return server_.xdotool(arguments); }

    // Waits for it to be shown, and gives it the keyboard.
    std::string focus(const std::string& title) const {
        std::string window(
            text_trim(xdotool("search --sync --onlyvisible --name '" + title + "' | head -1")));
        xdotool("windowfocus --sync " + window);
        return window;
    }

    bool shows(const std::string& title) const {
        return !text_trim(xdotool("search --onlyvisible --name '" + title + "' || true")).empty();
    }

    bool running() const { return kesh_.state() == QProcess::Running; }

    test::ScratchDirectory directory;

private:
    test::XServer server_{"800x600x24", patience_ms};
    QProcess kesh_;
};

// False when either has ended, or it takes too long.
bool eventually(const Player& host, const Player& guest, const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(patience_ms);
    while (!condition()) {
        if (deadline.hasExpired() || !host.running() || !guest.running())
            return false;
        QThread::msleep(50);
    }
    return true;
}

quint16 free_port() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

u16 word_at(const Bytes& ram, u32 address) {
    return load_be<u16>(&ram.at(address & 0xFFFF));
}

TEST(Netplay, TwoProgramsPlayTheSameFramesWithBothPlayersInput) {
    Player host;
    Player guest;
    const std::string port = std::to_string(free_port());

    host.focus("Kesh - Idle");
    host.xdotool("key ctrl+n");
    host.focus("Kesh Netplay");
    host.xdotool("key alt+p ctrl+a type " + port);
    host.xdotool("key Return");

    guest.focus("Kesh - Idle");
    guest.xdotool("key ctrl+n");
    guest.focus("Kesh Netplay");
    guest.xdotool("key alt+a");
    guest.xdotool("type 127.0.0.1:" + port);
    guest.xdotool("key Return");

    // Enter starts the game once the guest has joined, and does nothing before.
    ASSERT_TRUE(eventually(host, guest, [&] {
        if (host.shows("KESH DEMO"))
            return true;
        host.xdotool("key Return");
        return false;
    }));
    ASSERT_TRUE(eventually(host, guest, [&] { return guest.shows("KESH DEMO"); }));

    // The host is player 1, who moves the crane; the guest, player 2, holds A.
    host.focus("KESH DEMO");
    host.xdotool("keydown Right");
    guest.focus("KESH DEMO");
    guest.xdotool("keydown a");
    const auto dumped = [](const Player& player) {
        const Result<Bytes> ram = file_read(player.directory / "ram.bin");
        return ram && ram->size() == 0x10000;
    };
    ASSERT_TRUE(eventually(host, guest, [&] { return dumped(host) && dumped(guest); }));
    host.xdotool("keyup Right");
    guest.xdotool("keyup a");

    const Bytes ram = test::contents(host.directory / "ram.bin");
    EXPECT_TRUE(ram == test::contents(guest.directory / "ram.bin"));
    EXPECT_EQ(word_at(ram, demo_frame_count_address + 2), 300);
    EXPECT_EQ(word_at(ram, demo_pad1_address), demo_button_right);
    EXPECT_EQ(word_at(ram, demo_pad2_address), demo_button_a);
    EXPECT_GT(word_at(ram, demo_player_x_address), demo_player_start_x);
    EXPECT_EQ(word_at(ram, demo_player_y_address), demo_player_start_y);
}

} // namespace
} // namespace kesh
