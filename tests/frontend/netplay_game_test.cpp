// Kesh with its netplay client, against another player that the test plays by hand.
#include <cstring>
#include <thread>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "cpu/m68k/m68k.h"
#include "demo/demo_ram.h"
#include "frontend/application_test.h"
#include "frontend/main_loop.h"
#include "frontend/netplay/netplay.h"
#include "host/netplay_client.h"
#include "machine/cartridge.h"
#include "machine/controllers.h"
#include "machine/frame.h"
#include "media/game.h"
#include "platform/video/osd.h"
#include "support/machine.h"

namespace kesh {
namespace {

using testing::HasSubstr;

// Drives the netplay dialog from the Qt thread while the far side is played over real loopback
// sockets, or while the client library's functions are replaced by the test's own. Peer speaks the
// wire format, a type byte, a length byte and the payload, from a second thread, and run_dialog
// calls a step on the Qt thread that acts on whatever the dialog shows. What the second thread
// hands back is atomic or read after join(). The checks then look at program-wide state: the
// loaded game, work RAM, the pad types and the on-screen message.
enum Type : u8 { hello = 1, start_game, input, bye, decline };

// The other player's client, as plain blocking sockets on a thread of their own.
class Peer {
public:
    // A closed socket is left at -1, so none is closed twice after hang_up() or a failed join().
    // The thread that uses the peer must have been joined by now.
    ~Peer() {
        if (socket_ >= 0)
            close(socket_);
        if (listener_ >= 0)
            close(listener_);
    }

    // Until Kesh listens there.
    bool join(quint16 port) {
        const sockaddr_in address = loopback(port);
        // 500 tries 10 ms apart give Kesh about 5 seconds to open its port. Each try takes a fresh
        // socket, since one whose connect() failed can't portably be used for another.
        for (int attempt = 0; attempt < 500; ++attempt) {
            socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
                return set_timeout();
            close(std::exchange(socket_, -1));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Port 0 lets the system pick a free port, which getsockname() reads back. Listening begins
    // before the number is returned, so Kesh can connect even if accept_one() isn't waiting yet.
    // Returns 0 on failure.
    quint16 listen_on_loopback() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(0);
        socklen_t size = sizeof address;
        if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 1) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return 0;
        return ntohs(address.sin_port);
    }

    // Blocks until Kesh connects, so it belongs on the peer's thread: the Qt thread has to stay
    // free to run the dialog.
    bool accept_one() {
        socket_ = accept(listener_, nullptr, nullptr);
        return socket_ >= 0 && set_timeout();
    }

    // The length is a single byte, so a payload may hold at most 255 bytes. send(bye) goes out as
    // the two bytes 4 and 0.
    void send(Type type, std::string_view payload = {}) const {
        std::string message{static_cast<char>(type), static_cast<char>(payload.size())};
        send_raw(message.append(payload));
    }

    // Adds no header. MSG_NOSIGNAL keeps a write to a connection that Kesh has already closed from
    // raising SIGPIPE, which would end the test program.
    void send_raw(std::string_view bytes) const {
        ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    void send_input(u32 frame, u8 main, u8 extra) const {
        std::string payload(6, '\0');
        // Lowest byte first: frame 1000, or 0x3E8, goes out as E8 03 00 00.
        for (int byte = 0; byte < 4; ++byte)
            payload[byte] = static_cast<char>(frame >> 8 * byte);
        payload[4] = static_cast<char>(main);
        payload[5] = static_cast<char>(extra);
        send(input, payload);
    }

    // The next message's type and payload; type 0 when the connection has ended.
    std::pair<u8, std::string> receive() const {
        u8 header[2];
        // TCP may deliver the two bytes apart, so MSG_WAITALL waits for both. A close, an error
        // and a timeout all come back as type 0, so a silent connection can't hold the thread for
        // good.
        if (recv(socket_, header, 2, MSG_WAITALL) != 2)
            return {0, {}};
        std::string payload(header[1], '\0');
        if (header[1] != 0 && recv(socket_, payload.data(), header[1], MSG_WAITALL) != header[1])
            return {0, {}};
        return {header[0], payload};
    }

    // A later receive() fails at once on the -1 and returns type 0, which ends the loop that
    // drains the connection.
    void hang_up() { close(std::exchange(socket_, -1)); }

    static std::string hello_from(std::string_view name) {
        return std::string("KESH\x01").append(name);
    }

private:
    static sockaddr_in loopback(quint16 port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    bool set_timeout() const {
        // Ten seconds, longer than the 5 Kesh waits for a silent player, so a stalling guest sees
        // Kesh give up first.
        const timeval timeout{10, 0};
        return setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) == 0;
    }

    int socket_ = -1;
    int listener_ = -1;
};

// The probe gives the port back when it is destroyed on return, so that Kesh can listen on the
// number it held.
quint16 free_port() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

class NetplayGame : public test::ApplicationTest {
protected:
    NetplayGame() {
        directory.write("demo.bin", test::fixture("demo.bin"));
        EXPECT_EQ(netplay_bind(KESH_CLIENT_DIRECTORY), 0);
    }
    // The binding is program-wide, and the WithoutClient tests expect to find none.
    ~NetplayGame() override { netplay_unbind(); }

    // Hidden windows are found too, so a step that needs the dialog on screen asks isVisible() as
    // well.
    static QWidget* dialog() {
        for (QWidget* const widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == "netplay")
                return widget;
        }
        return nullptr;
    }

    // Null without a dialog or a child of that name and type. status() allows for that; the steps
    // rely on run_dialog calling them only while the dialog exists.
    template <typename Widget>
    static Widget* child(const char* name) {
        return dialog() ? dialog()->findChild<Widget*>(name) : nullptr;
    }

    static QString status() {
        const QLabel* const label = child<QLabel>("status");
        return label ? label->text() : QString();
    }

    // Clicked from the event queue, so that the timer that clicks may fire again meanwhile.
    static void click(const char* name) {
        QMetaObject::invokeMethod(child<QPushButton>(name), "click", Qt::QueuedConnection);
    }

    // Runs the Netplay command, with `step` called every 10 ms until the dialog is closed. The
    // dialog closes once its status line holds something other than what `waiting` allows.
    void run_dialog(const std::function<void()>& step) {
        // A local, so it stops with this call and can't reach the caller's variables later.
        // Closing the dialog is up to `step`, through close_dialog(); run() doesn't return before
        // that.
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!dialog())
                return;
            ++ticks;
            step();
        });
        timer.start();
        run(CommandId::netplay);
    }

    static void close_dialog() {
        QMetaObject::invokeMethod(dialog(), "reject", Qt::QueuedConnection);
    }

    // Runs on over all the run_dialog calls of a test, so only the difference of two readings
    // measures time.
    int ticks = 0;
};

TEST_F(NetplayGame, OnlyAGameFromKeshsOwnListIsPlayed) {
    directory.write("Other.BIN", "");
    directory.write("folder.zip/inside.bin", "");
    // Names come in lower case, sorted and without extension. A folder isn't taken for an archive
    // because its name ends in .zip.
    EXPECT_THAT(netplay_find_games(directory.path()), testing::ElementsAre("demo", "other"));

    // Each comes close to "demo" without being equal to it, by a wildcard, a path, an extension or
    // capitals.
    for (const std::string game : {"*", "../demo", "demo.bin", "DEMO", "demo*"}) {
        SCOPED_TRACE(game);
        Peer host;
        const quint16 port = host.listen_on_loopback();
        // Written by the other thread and read after join(). It stays 0, which is no message type,
        // if the exchange breaks off early.
        u8 answer = 0;
        std::thread other([&] {
            if (!host.accept_one() || host.receive().first != hello)
                return;
            host.send(hello, Peer::hello_from("host"));
            host.send(start_game, "\x02" + game);
            answer = host.receive().first;
        });
        bool joined = false;
        QString message;
        run_dialog([&] {
            if (!std::exchange(joined, true)) {
                // Kesh itself plays no other name, whoever calls back.
                std::string name = game;
                // 1 is the refusal; the game for three below gets 0 for one that is played.
                EXPECT_EQ(netplay_game_callback(name.data(), 2, 2), 1);
                child<QLineEdit>("address")->setText("127.0.0.1:" + QString::number(port));
                click("join");
            } else if (status().contains("isn't among")) {
                message = status();
                close_dialog();
            }
        });
        other.join();
        EXPECT_EQ(answer, decline);
        EXPECT_THAT(message.toStdString(), HasSubstr(game));
        EXPECT_FALSE(rom_loaded);
    }
}

// The host is player 1, whose keys nobody presses here; the other player holds A and then ends
// the game in one of the ways a connection can end.
TEST_F(NetplayGame, AGameThatTheOtherPlayerEndsIsClosedWithAReason) {
    // Each ending follows 60 ordinary inputs. "\x33rubbish" reads as type 0x33, which is none of
    // the five, with 'r', or 114, as its length and just six bytes after it. Frame 1000 comes
    // where 62 would be next.
    const struct {
        const char* name;
        std::function<void(Peer&)> end;
        const char* reason;
    } cases[] = {
        {"leaves", [](Peer& peer) { peer.hang_up(); }, "has left the game"},
        {"says goodbye", [](Peer& peer) { peer.send(bye); }, "has left the game"},
        {"sends rubbish", [](Peer& peer) { peer.send_raw("\x33rubbish"); }, "isn't Kesh netplay"},
        {"skips a frame", [](Peer& peer) { peer.send_input(1000, 0xFF, 0xFF); },
         "isn't Kesh netplay"},
        {"stalls", [](Peer&) {}, "Nothing has come from the other player for 5 seconds"},
    };
    for (const auto& [name, ending_of, reason] : cases) {
        SCOPED_TRACE(name);
        // A plain reference for the thread's lambda to capture; capturing a structured binding is
        // allowed only from C++20 on.
        const std::function<void(Peer&)>& ending = ending_of;
        const quint16 port = free_port();
        Peer guest;
        std::atomic<bool> ended = false;
        std::thread other([&] {
            if (!guest.join(port))
                return;
            guest.send(hello, Peer::hello_from("Guest <b>"));
            if (guest.receive().first != hello || guest.receive().first != start_game)
                return;
            // A pressed button is a 0 bit, so 0xBF has A down and all else up.
            constexpr u8 a_held = 0xFF & ~0x40;
            for (u32 frame = 2; frame < 62; ++frame)
                guest.send_input(frame, a_held, 0xFF);
            // Once Kesh has run most of them.
            for (int seen = 0; seen < 50 && guest.receive().first == input; ++seen) {
            }
            ending(guest);
            ended = true;
            // A guest that stalls keeps the connection until the host gives up.
            while (guest.receive().first != 0) {
            }
        });

        bool hosting = false;
        QString joined;
        u16 second_pad = 0;
        int ticks_at_end = -1;
        QString message;
        run_dialog([&] {
            // One branch runs per tick: host, start once the guest's arrival enables the button,
            // sample the pad while the game is loaded, and read the reason when the dialog is
            // back. A filled `joined` also marks that Start has been clicked.
            if (!std::exchange(hosting, true)) {
                child<QSpinBox>("port")->setValue(port);
                click("host");
            } else if (child<QPushButton>("start")->isEnabled() && joined.isEmpty()) {
                joined = status();
                click("start");
            } else if (rom_loaded) {
                // The low byte of the big-endian pad word is at offset + 1. Work RAM is held with
                // the two bytes of each word swapped, hence the ^ 1: an even offset N gives (N +
                // 1) ^ 1 = N.
                second_pad = m68k_work_ram[((demo_pad2_address & 0xFFFF) + 1) ^ 1];
                if (ended && ticks_at_end < 0)
                    ticks_at_end = ticks;
            } else if (dialog()->isVisible() && !joined.isEmpty() && message.isEmpty()) {
                message = status();
                close_dialog();
            }
        });
        other.join();
        // The name is shown as it came, and not as markup.
        EXPECT_THAT(joined.toStdString(), HasSubstr("Guest <b> has joined from 127.0.0.1"));
        EXPECT_EQ(second_pad, demo_button_a);
        EXPECT_THAT(message.toStdString(), HasSubstr(reason));
        EXPECT_FALSE(rom_loaded);
        EXPECT_EQ(osd_message(), "Netplay game ended");
        // The window has been kept alive while Kesh waited.
        if (std::string_view(name) == "stalls") {
            // 100 ticks are about one second of the 5 that Kesh waits. Had the wait blocked the
            // event loop, the timer would not have fired.
            EXPECT_GT(ticks - ticks_at_end, 100);
        }
    }
}

// After a failed bind the entries can still be called, and those tried here answer 0, so callers
// need no null check.
TEST(NetplayBinding, ALibraryWithoutEveryEntryPointCountsAsAbsent) {
    for (const char* directory : {KESH_CLIENT_WITHOUT_CHAT, "/nonexistent"}) {
        SCOPED_TRACE(directory);
        EXPECT_EQ(netplay_bind(directory), 1);
        EXPECT_FALSE(netplay_bound);
        char version[16] = "";
        EXPECT_EQ(netplay_entry.kailleraGetVersion(version), 0);
        EXPECT_EQ(netplay_entry.kailleraSelectServerDialog(nullptr), 0);
        u8 values[8] = {};
        EXPECT_EQ(netplay_entry.kailleraModifyPlayValues(values, 2), 0);
        EXPECT_EQ(netplay_entry.kailleraEndGame(), 0);
    }
}

class WithoutClient : public test::ApplicationTest {};

// Each exchange gives player 2 the C button.
int exchanges = 0;
// Each player has two bytes: player 1's, at 0 and 1, are left alone, and player 2's begin at 2.
// ~0x10 is 0xEF, with just the pressed button's bit at 0. The 4 returned is the size for two
// players.
int exchange_c(void* values, int) {
    ++exchanges;
    static_cast<u8*>(values)[2] = static_cast<u8>(~0x10);
    return 4;
}

TEST_F(WithoutClient, AScriptThatWaitsDuringANetplayGameRunsItsExchangedFrames) {
    open_demo();
    const test::Override running(gui_netplay_game_running, true);
    // Overridden with its own value to save the whole table, so that the function set next is
    // taken out again at the end.
    const test::Override entry(netplay_entry, netplay_entry);
    netplay_entry.kailleraModifyPlayValues = exchange_c;
    exchanges = 0;
    const u32 first = video_frame_count;
    // A step need not run exactly one frame, so the loop counts frames, and the exchanges are
    // compared with however many were run.
    while (video_frame_count < first + 10) {
        QThread::msleep(5);
        gui_wait_step(true, true);
    }
    EXPECT_EQ(exchanges, static_cast<int>(video_frame_count - first));
    EXPECT_EQ(m68k_work_ram[((demo_pad2_address & 0xFFFF) + 1) ^ 1], demo_button_c);
}

// A client of the test's own, whose dialog at once starts the demo for three players, the first
// of them local, and ends the game after three frames.
struct GameForThree {
    NetplayInfos infos;
    std::vector<std::string> games;
    // Stays -1 if the callback was never called, so that isn't taken for success.
    int result = -1;
    std::vector<std::array<u32, 2>> port_types; // in each frame
};
// Global because the client's functions are plain function pointers, which can't carry a pointer
// to the test.
GameForThree game_for_three;

int keep_infos(NetplayInfos* infos) {
    game_for_three.infos = *infos;
    // The names lie one after another, each ended by a zero byte, and an empty name ends the list.
    for (const char* game = infos->games; *game != '\0'; game += std::strlen(game) + 1)
        game_for_three.games.emplace_back(game);
    return 0;
}

int start_game_for_three(void*) {
    char game[] = "demo";
    game_for_three.result = game_for_three.infos.game_callback(game, 1, 3);
    return 0;
}

int exchange_for_three(void*, int) {
    std::vector<std::array<u32, 2>>& types = game_for_three.port_types;
    types.push_back({io_pad(0).type, io_pad(1).type});
    // 6 is two bytes for each of three players. The third call records its frame first and then
    // returns -1 to end the game, so three entries are left.
    return types.size() < 3 ? 6 : -1;
}

TEST_F(WithoutClient, AGameForThreePutsTheAdapterOnPort1UntilTheDialogCloses) {
    directory.write("demo.bin", test::fixture("demo.bin"));
    directory.write("Sonic.BIN", "");
    directory.write("aladdin.smd", "");
    // Named once for each file; the cartridge comes before the archive, which would not start.
    directory.write("demo.zip", "");
    // No library is loaded, so the flag is set by hand; without it the command would stop at its
    // message about the missing client.
    const test::Override bound(netplay_bound, true);
    const test::Override entry(netplay_entry, netplay_entry);
    netplay_entry.kailleraSetInfos = keep_infos;
    netplay_entry.kailleraSelectServerDialog = start_game_for_three;
    netplay_entry.kailleraModifyPlayValues = exchange_for_three;
    game_for_three = {};
    // Port 2's adapter isn't for this game.
    const test::Override port_1(io_pad(0).type, pad_type_six_button);
    const test::Override port_2(io_pad(1).type, pad_type_six_button | pad_type_teamplayer);

    run(CommandId::netplay);
    EXPECT_THAT(game_for_three.games, testing::ElementsAre("aladdin", "demo", "demo", "sonic"));
    EXPECT_EQ(game_for_three.result, 0);
    // Three players need the adapter on port 1, and port 2 goes without its own during the game.
    // The last two checks see both settings put back.
    const std::array<u32, 2> in_game{pad_type_six_button | pad_type_teamplayer,
                                     pad_type_six_button};
    EXPECT_THAT(game_for_three.port_types, testing::ElementsAre(in_game, in_game, in_game));
    EXPECT_FALSE(rom_loaded);
    EXPECT_EQ(io_pad(0).type, pad_type_six_button);
    EXPECT_EQ(io_pad(1).type, pad_type_six_button | pad_type_teamplayer);
}

TEST_F(WithoutClient, TheCommandSaysWhatIsMissingAndTheMenuHasNoItem) {
    EXPECT_FALSE(netplay_bound);
    EXPECT_FALSE(find_item({"File", "Netplay"}));
    std::string message;
    expect_message(message);
    run(CommandId::netplay);
    EXPECT_THAT(message, HasSubstr("KAILLERACLIENT"));
}

} // namespace
} // namespace kesh
