/*
 * Frames messages onto a TCP socket and parses them back, and builds and reads the payloads of the
 * hello and start messages. Incoming bytes gather in `inbox_`, since TCP keeps no message
 * boundaries, and `take` cuts one message at a time off the front. A header that `fits` refuses
 * sets `garbled_` for good.
 */
#include "host/netplay/link.h"

#include <QTcpSocket>

namespace kesh::netplay {

namespace {

constexpr char magic[] = "KESH";
constexpr int magic_size = 4;
constexpr int header_size = 2;

// The payload's length, or none for a length that no such message has.
bool fits(MessageType type, int length) {
    switch (type) {
    case MessageType::hello:
        return length >= magic_size + 1 && length <= magic_size + 1 + max_name_bytes;
    case MessageType::start: return length >= 2;
    case MessageType::input: return length == 6;
    case MessageType::bye:
    case MessageType::decline: return length == 0;
    }
    return false;
}

} // namespace

Link::Link(QTcpSocket& socket) : socket_(socket) {}

// The length goes out as one byte, so a payload must have at most 255.
void Link::send(MessageType type, const QByteArray& payload) {
    QByteArray message;
    message.append(static_cast<char>(type));
    message.append(static_cast<char>(payload.size()));
    message.append(payload);
    socket_.write(message);
    socket_.flush();
}

std::optional<Message> Link::take() {
    if (garbled_)
        return std::nullopt;
    inbox_.append(socket_.readAll());
    if (inbox_.size() < header_size)
        return std::nullopt;
    const auto type = static_cast<MessageType>(static_cast<unsigned char>(inbox_[0]));
    const int length = static_cast<unsigned char>(inbox_[1]);
    // Checked before the payload has come, so a wrong header is caught at once instead of leaving
    // `take` waiting for bytes.
    if (!fits(type, length)) {
        garbled_ = true;
        return std::nullopt;
    }
    if (inbox_.size() < header_size + length)
        return std::nullopt;
    Message message{type, inbox_.mid(header_size, length)};
    inbox_.remove(0, header_size + length);
    return message;
}

QString Link::peer_address() const {
    QHostAddress address = socket_.peerAddress();
    // A listener on every address sees IPv4 peers as mapped into IPv6.
    bool mapped = false;
    if (const quint32 ipv4 = address.toIPv4Address(&mapped); mapped)
        address = QHostAddress(ipv4);
    return address.toString() + ':' + QString::number(socket_.peerPort());
}

QByteArray hello_payload(const QString& name) {
    QByteArray payload(magic, magic_size);
    payload.append(static_cast<char>(protocol_version));
    payload.append(name.toUtf8().left(max_name_bytes));
    return payload;
}

// `fits` lets a hello through only with 5 to 37 bytes, so the version byte at index 4 is there to
// read.
std::optional<QString> read_hello(const QByteArray& payload) {
    if (!payload.startsWith(QByteArray(magic, magic_size)) ||
        payload[magic_size] != protocol_version)
        return std::nullopt;
    return QString::fromUtf8(payload.mid(magic_size + 1));
}

// The delay takes 1 byte and the name at most 254, which makes 255, the most that the length byte
// can hold.
QByteArray start_payload(int delay, const QByteArray& game) {
    return static_cast<char>(delay) + game.left(255 - 1);
}

} // namespace kesh::netplay
