// The real program, offscreen, asked by an outside tool where its memory lies.
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/byte_order.h"
#include "demo/demo_ram.h"
#include "frontend/tool_query.h"
#include "support/files.h"
#include "support/kesh_process.h"

namespace kesh {
namespace {

// An upper limit for each wait, not a delay: the waits end as soon as what they wait for has
// happened, so a large value costs time only when something fails.
constexpr int patience_ms = 60'000;

// A socket bound at `path`, listening or not. Closing it leaves the file, as a killed Kesh does.
int bound_socket(const Path& path, bool listening) {
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most all but the last byte is copied into the zeroed address, so the path always ends in
    // a zero.
    path.native().copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A socket that is bound but does not listen refuses connections, which is how a leftover one
    // looks to whoever tries it.
    if (listening) {
        EXPECT_EQ(listen(descriptor, 1), 0);
    }
    return descriptor;
}

// Returns the number of a child that has exited and been waited for, so that no process holds it
// at that moment. The child leaves by _exit, which skips the exit handlers and output buffers it
// inherited from the test.
pid_t ended_process() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

class ToolQuery : public testing::Test {
protected:
    ~ToolQuery() override {
        if (client_ >= 0)
            close(client_);
        // Kesh is stopped and waited for here, before the members are destroyed, so it no longer
        // uses the scratch directory when that is removed.
        kesh_.terminate();
        kesh_.waitForFinished(patience_ms);
    }

    // The query's directory is made under the user's runtime directory, which is ours here.
    void start(mode_t runtime_mode) {
        runtime_ = directory / "runtime";
        std::filesystem::create_directories(runtime_);
        // create_directories is subject to the umask, so the mode is set on its own afterwards.
        chmod(runtime_.c_str(), runtime_mode);
        ASSERT_TRUE(test::kesh_start(kesh_,
                                     {.directory = directory.path(),
                                      .arguments = {demo_.c_str()},
                                      .variables = {{"QT_QPA_PLATFORM", "offscreen"},
                                                    {"SDL_AUDIODRIVER", "dummy"},
                                                    {"XDG_RUNTIME_DIR", runtime_.c_str()}}},
                                     patience_ms));
    }

    Path socket_path() const {
        // The name holds the process number, so the path is right only once Kesh has been started.
        return runtime_ / "kesh" / ("query-" + std::to_string(kesh_.processId()));
    }

    // Until Kesh listens.
    bool connect_client() {
        const QDeadlineTimer deadline(patience_ms);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socket_path().native().copy(address.sun_path, sizeof address.sun_path - 1);
        // Connecting fails until Kesh has bound its socket and listens. Each try uses a new
        // socket, since one whose connect failed is not to be relied on for another. The 20 ms
        // pause is a wait for Kesh's end, so a crash ends the loop early instead of using up the
        // whole minute.
        while (!deadline.hasExpired() && kesh_.state() == QProcess::Running) {
            client_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (connect(client_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                return true;
            close(client_);
            client_ = -1;
            kesh_.waitForFinished(20);
        }
        return false;
    }

    // A request is two little-endian 32-bit numbers, and the answer is one 64-bit number read as
    // signed, so eight bytes of 0xFF mean -1. MSG_WAITALL is needed because a stream may deliver
    // the answer in pieces.
    s64 ask(u32 category, u32 item) const {
        u8 request[8];
        store_le<u32>(request, category);
        store_le<u32>(request + 4, item);
        EXPECT_EQ(write(client_, request, sizeof request), 8);
        u8 answer[8];
        EXPECT_EQ(recv(client_, answer, sizeof answer, MSG_WAITALL), 8);
        return static_cast<s64>(load_le<u64>(answer));
    }

    // Reads Kesh's memory as a debugger would.
    Bytes peek(s64 address, std::size_t size) const {
        // `address` is valid in Kesh's process, not in this one, so the kernel is asked to copy
        // from there. A short copy counts as a failure.
        Bytes bytes(size);
        const iovec local{bytes.data(), size};
        const iovec remote{reinterpret_cast<void*>(address), size};
        EXPECT_EQ(process_vm_readv(static_cast<pid_t>(kesh_.processId()), &local, 1, &remote, 1, 0),
                  static_cast<ssize_t>(size));
        return bytes;
    }

    // Declared before the process, so it is destroyed after it.
    test::ScratchDirectory directory;
    Path runtime_;
    const Path demo_ = test::fixture_path("demo.bin");
    QProcess kesh_;
    int client_ = -1;
};

TEST_F(ToolQuery, TellsWhereTheWorkRamIsAndWhatTheGameWroteThere) {
    // The leftover socket has to be in place before Kesh starts, as it is at startup that it
    // should be cleared away. Its directory gets mode 0700 because a more open one would be
    // refused.
    const Path left = directory / "runtime/kesh" / ("query-" + std::to_string(ended_process()));
    std::filesystem::create_directories(left.parent_path());
    chmod(left.parent_path().c_str(), 0700);
    close(bound_socket(left, false));
    start(0700);
    ASSERT_TRUE(connect_client());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(left)))
        << "the socket of a Kesh that was killed";
    struct stat status {};
    ASSERT_EQ(stat(socket_path().parent_path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700U);

    EXPECT_EQ(ask(1, 1), 0x10000);
    const s64 work_ram = ask(1, 0);
    // Words are in host order: byte address a lies at a ^ 1.
    const auto word_at = [&](u32 address) {
        // The low 16 bits of the address are the offset in the 64 KiB of RAM, so 0xFF0012 would be
        // read at 0x12. Reading whole words at even addresses needs no swapping.
        return load_le<u16>(peek(work_ram + (address & 0xFFFF), 2).data());
    };
    const QDeadlineTimer deadline(patience_ms);
    // The game needs some frames before its RAM holds anything worth checking, so its frame
    // counter has to reach 10 first. The 2 added picks the counter's second word.
    while (word_at(demo_frame_count_address + 2) < 10 && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_GE(word_at(demo_frame_count_address + 2), 10);
    EXPECT_EQ(word_at(demo_player_x_address), demo_player_start_x);
    EXPECT_EQ(word_at(demo_player_y_address), demo_player_start_y);

    const Bytes title = peek(ask(0, 1), 7);
    EXPECT_EQ(std::string(title.begin(), title.end()), "Kesh - ");
    // -1 is the answer for a category or item that is not known, up to the largest category
    // number. Item 2 of category 3 is the size of the loaded game, so it is taken from the file
    // itself.
    const struct {
        u32 category, item;
        s64 answer;
    } table[] = {
        {0, 0, 4},
        {0, 2, 5},
        {0, 3, 0x2000A},
        {1, 2, 1},
        {1, 3, -1},
        {2, 1, 8192},
        {3, 2, static_cast<s64>(test::fixture("demo.bin").size())},
        {4, 1, 1},
        {4, 4, -1},
        {5, 0, -1},
        {0xFFFFFFFF, 1, -1},
    };
    for (const auto& [category, item, expected] : table)
        EXPECT_EQ(ask(category, item), expected) << category << ", " << item;
}

// Nor where the directory is another's, or a link that could lead anywhere.
TEST(ToolQuerySocket, LiesOnlyInADirectoryOfTheUsersOwn) {
    const test::ScratchDirectory runtime;
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const Path directory = runtime / "kesh";
    // Asking for the path also makes the directory, with mode 0700, but no socket in it. That is
    // why the plain remove below, which takes only an empty directory, works.
    EXPECT_EQ(gui_tool_query_socket_path(42), directory / "query-42");
    struct stat status {};
    ASSERT_EQ(lstat(directory.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700U);

    chmod(directory.c_str(), 0755);
    EXPECT_EQ(gui_tool_query_socket_path(42), std::nullopt);
    std::filesystem::remove(directory);
    // The link leads to a directory of the user's own, and is still refused for being a link.
    std::filesystem::create_directory_symlink(runtime.path(), directory);
    EXPECT_EQ(gui_tool_query_socket_path(42), std::nullopt);
}

TEST(ToolQuerySocket, OnlyThoseOfEndedProcessesOnWhichNobodyListensAreRemoved) {
    const test::ScratchDirectory directory;
    const auto name = [](pid_t pid) { return "query-" + std::to_string(pid); };
    const pid_t ended = ended_process();
    const pid_t also_ended = ended_process();
    // The test's parent serves as a process that is sure to be running.
    const pid_t running = getppid();

    close(bound_socket(directory / name(ended), false));
    // A Kesh of another pid namespace, whose number means nothing here, still answers.
    const int other_namespace = bound_socket(directory / name(also_ended), true);
    close(bound_socket(directory / name(running), false));
    // From here on come names that only resemble a query socket: a number with a leading zero,
    // another prefix, a trailing letter. They must stay, though the number in them is that of an
    // ended process.
    close(bound_socket(directory / ("query-0" + std::to_string(ended)), false));
    close(bound_socket(directory / ("other-" + std::to_string(ended)), false));
    directory.write("query-" + std::to_string(ended) + "x", "");
    const pid_t third = ended_process();
    directory.write(name(third), "not a socket");
    // Killed, and not yet waited for by its parent.
    const pid_t zombie = fork();
    if (zombie == 0)
        _exit(0);
    siginfo_t ended_child{};
    // Waits until the child has exited but, through WNOWAIT, leaves it unreaped. A plain waitpid
    // here would free the number and lose the case.
    ASSERT_EQ(waitid(P_PID, zombie, &ended_child, WEXITED | WNOWAIT), 0);
    close(bound_socket(directory / name(zombie), false));

    gui_remove_left_tool_query_sockets(directory.path());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
        left.push_back(entry.path().filename());
    // Two are gone: the sockets of the ended process and of the unreaped child.
    EXPECT_THAT(left, testing::UnorderedElementsAre(
                          name(also_ended), name(running), "query-0" + std::to_string(ended),
                          "other-" + std::to_string(ended), name(ended) + "x", name(third)));
    // Kept open until now, because it has to answer while the sockets are being cleared.
    close(other_namespace);
    waitpid(zombie, nullptr, 0);
}

} // namespace
} // namespace kesh
