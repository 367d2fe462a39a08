// What two players' clients say to each other over TCP. Each message is a type byte, a length byte
// and that many bytes:
//
//     hello     "KESH", the version, the player's name      both ways, the guest first
//     start     the input delay in frames, the game's name  from the host
//     input     a little-endian u32 frame number, 2 bytes   each frame, both ways
//     bye                                                   when either leaves
//     decline                                               the guest hasn't the host's game
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

class QTcpSocket;

namespace kesh::netplay {

enum class MessageType : unsigned char { hello = 1, start, input, bye, decline };

struct Message {
    MessageType type;
    QByteArray payload;
};

constexpr int protocol_version = 1;
constexpr int max_name_bytes = 32;

// One end of the connection. It owns no socket.
class Link {
public:
    explicit Link(QTcpSocket& socket);

    void send(MessageType type, const QByteArray& payload = {});
    // Reads what has come, and takes the next whole message out of it. Once the other side has
    // sent anything else, there is none and `garbled` is true.
    std::optional<Message> take();
    bool garbled() const { return garbled_; }

    QTcpSocket& socket() { return socket_; }
    // As the user would write it.
    QString peer_address() const;

private:
    QTcpSocket& socket_;
    QByteArray inbox_;
    bool garbled_ = false;
};

QByteArray hello_payload(const QString& name);
// The player's name, or none when it isn't a hello of this version.
std::optional<QString> read_hello(const QByteArray& payload);

QByteArray start_payload(int delay, const QByteArray& game);

} // namespace kesh::netplay
