#include "frontend/tool_query.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "base/byte_order.h"
#include "base/language.h"
#include "base/text.h"
#include "cpu/m68k/m68k.h"
#include "frontend/main_loop.h"
#include "host/host.h"
#include "machine/bus_z80.h"
#include "machine/cartridge.h"
#include "platform/video/osd.h"

namespace kesh {

namespace {

constexpr std::size_t request_size = 8;
constexpr std::string_view socket_prefix = "query-";
constexpr std::size_t title_capacity = 1024;

s64 address_of(const void* memory) {
    return static_cast<s64>(reinterpret_cast<std::uintptr_t>(memory));
}

// Tools read the title from here, so it must stay where it is until the next question.
std::string& title_buffer() {
    static std::string title;
    return title;
}

s64 about_kesh(u32 item) {
    switch (item) {
    case 0: return 4;
    case 1: {
        std::string& title = title_buffer();
        title = host().display.title().substr(0, title_capacity);
        return address_of(title.c_str());
    }
    case 2: return 5;
    case 3: return 0x2000A;
    default: return -1;
    }
}

// What a tool may use when only the same user can reach the directory.
bool is_private_directory(const Path& directory) {
    struct stat status {};
    return lstat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == getuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool from_same_user(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                      &size) == 0 &&
           peer.uid == getuid();
}

std::optional<pid_t> pid_in_name(std::string_view name) {
    if (!name.starts_with(socket_prefix))
        return std::nullopt;
    const std::string_view digits = name.substr(socket_prefix.size());
    // As Kesh writes the number, with no leading zero.
    if (digits.empty() || digits.front() == '0' ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const std::optional<s64> pid = text_to_integer(digits);
    if (!pid || *pid <= 0 || *pid != static_cast<pid_t>(*pid))
        return std::nullopt;
    return static_cast<pid_t>(*pid);
}

// A process that has ended but not yet been waited for, as one killed whose parent has gone, still
// has its number, but nothing of it listens any more.
bool is_zombie(pid_t pid) {
    // Its size is given as 0, so it is read to its end.
    std::ifstream file(Path("/proc") / std::to_string(pid) / "stat");
    std::string stat;
    std::getline(file, stat);
    // The state follows the name, which may hold anything, ')' too.
    const std::size_t name_end = stat.rfind(')');
    return name_end != std::string::npos && stat.substr(name_end).starts_with(") Z");
}

bool process_runs(pid_t pid) {
    return (kill(pid, 0) == 0 || errno == EPERM) && !is_zombie(pid);
}

// Refused is the only answer that proves it: a listener that is busy, or a process of another pid
// namespace whose number means nothing here, keeps its socket.
bool nobody_listens(const Path& path) {
    sockaddr_un address{};
    if (path.native().size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    path.native().copy(address.sun_path, sizeof address.sun_path - 1);
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0)
        return false;
    const bool refused =
        connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno == ECONNREFUSED;
    close(probe);
    return refused;
}

bool is_own_socket(const Path& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) &&
           status.st_uid == getuid();
}

void answer(const QPointer<QLocalSocket>& socket) {
    while (socket && socket->bytesAvailable() >= static_cast<qint64>(request_size)) {
        u8 request[request_size];
        socket->read(reinterpret_cast<char*>(request), request_size);
        osd_show_message(gui_translate("Communicating", "Communicating ..."));
        u8 reply[8];
        store_le<u64>(reply, static_cast<u64>(gui_answer_tool_query(load_le<u32>(request),
                                                                    load_le<u32>(request + 4))));
        socket->write(reinterpret_cast<const char*>(reply), sizeof reply);
    }
}

void serve(QLocalSocket* socket) {
    if (!from_same_user(*socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Nothing is answered inside a frame, when the memory is half-way through a change.
    QObject::connect(socket, &QLocalSocket::readyRead, socket,
                     [socket] { gui_post([target = QPointer(socket)] { answer(target); }); });
}

} // namespace

s64 gui_answer_tool_query(u32 category, u32 item) {
    if (category == 0)
        return about_kesh(item);
    if (item > 3 || category > 4)
        return -1;
    const s64 rows[4][4] = {
        {address_of(m68k_work_ram.data()), m68k_work_ram.size(), 1, -1},
        {address_of(z80_ram.data()), z80_ram.size(), 0, -1},
        {address_of(rom_image.data()), 0, rom_size, -1},
        {0, rom_loaded ? 1 : 0, 0, -1},
    };
    return rows[category - 1][item];
}

std::optional<Path> gui_tool_query_socket_path(s64 pid) {
    const char* const runtime = std::getenv("XDG_RUNTIME_DIR");
    const Path directory = runtime && *runtime
                               ? Path(runtime) / "kesh"
                               : Path("/tmp") / ("kesh-" + std::to_string(getuid()));
    mkdir(directory.c_str(), S_IRWXU);
    if (!is_private_directory(directory))
        return std::nullopt;
    return directory / (std::string(socket_prefix) + std::to_string(pid));
}

void gui_remove_left_tool_query_sockets(const Path& directory) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        const Path& path = entry.path();
        const std::optional<pid_t> pid = pid_in_name(path.filename().native());
        // This process's own is replaced as it starts to listen.
        if (pid && *pid != getpid() && !process_runs(*pid) && is_own_socket(path) &&
            nobody_listens(path))
            unlink(path.c_str());
    }
}

ToolQueryServer::ToolQueryServer() {
    const std::optional<Path> path = gui_tool_query_socket_path(getpid());
    if (!path)
        return;
    gui_remove_left_tool_query_sockets(path->parent_path());
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = QString::fromStdString(path->native());
    // Left behind by an earlier process of the same number.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) {
        server_.reset();
        return;
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, [server = server_.get()] {
        while (QLocalSocket* const socket = server->nextPendingConnection())
            serve(socket);
    });
}

ToolQueryServer::~ToolQueryServer() = default;

} // namespace kesh
