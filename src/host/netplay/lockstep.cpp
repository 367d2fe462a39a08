/*
 * Keeps two running copies of a game in step by trading input over a `Link` and giving both the
 * same pair of inputs for each frame. `exchange` is called once a frame: it sends this player's
 * input for `delay_` frames later, then holds the game in `wait_for` until the other player's
 * input for the current frame is there. Both sides need the same delay, because `take_messages`
 * accepts frame numbers only in unbroken sequence. Once `ended_` is set, `exchange` returns -1.
 */
#include "host/netplay/lockstep.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QtEndian>

namespace kesh::netplay {

namespace {

constexpr unsigned released = 0xFFFF;
constexpr int wait_slice_ms = 5;

} // namespace

Lockstep::Lockstep(Link& link, int local, int delay)
    : link_(link), local_(local), delay_(delay), next_expected_(static_cast<unsigned>(delay)) {}

// `values` brings 2 bytes but needs room for 4. With a delay of 2, the call for frame 0 sends the
// input for frame 2.
int Lockstep::exchange(unsigned char* values, int size) {
    if (ended_ || size != 2)
        return -1;
    const unsigned later = frame_ + static_cast<unsigned>(delay_);
    const unsigned input = values[0] | values[1] << 8;
    mine_[later] = input;
    QByteArray payload(6, '\0');
    qToLittleEndian<quint32>(later, payload.data());
    qToLittleEndian<quint16>(static_cast<quint16>(input), payload.data() + 4);
    link_.send(MessageType::input, payload);

    // Neither side sends input for the first `delay_` frames, so waiting for it would only stall.
    if (frame_ >= static_cast<unsigned>(delay_) && !wait_for(frame_))
        return -1;
    const unsigned mine = frame_ < static_cast<unsigned>(delay_) ? released : mine_[frame_];
    const unsigned theirs = frame_ < static_cast<unsigned>(delay_) ? released : theirs_[frame_];
    mine_.erase(frame_);
    theirs_.erase(frame_);
    const unsigned players[2] = {local_ == 0 ? mine : theirs, local_ == 0 ? theirs : mine};
    for (int player = 0; player < 2; ++player) {
        values[2 * player] = static_cast<unsigned char>(players[player]);
        values[2 * player + 1] = static_cast<unsigned char>(players[player] >> 8);
    }
    ++frame_;
    return 4;
}

// Unlike `end`, this leaves the socket open, so that the bye can still go out, and sets no reason.
void Lockstep::leave() {
    if (ended_)
        return;
    link_.send(MessageType::bye);
    ended_ = true;
}

// The window stays responsive meanwhile: its events are handled between slices of waiting.
bool Lockstep::wait_for(unsigned frame) {
    QElapsedTimer quiet;
    quiet.start();
    while (!theirs_.contains(frame)) {
        const unsigned expected = next_expected_;
        if (!take_messages())
            return false;
        if (next_expected_ != expected)
            quiet.restart();
        if (theirs_.contains(frame))
            break;
        // Looked at only after the messages, so input that came before the connection closed is
        // still played.
        if (link_.socket().state() != QAbstractSocket::ConnectedState) {
            end(QStringLiteral("The other player has left the game."));
            return false;
        }
        if (quiet.elapsed() > stall_ms) {
            end(QStringLiteral("Nothing has come from the other player for %1 seconds.")
                    .arg(stall_ms / 1000));
            return false;
        }
        link_.socket().waitForReadyRead(wait_slice_ms);
        QCoreApplication::processEvents();
    }
    return true;
}

bool Lockstep::take_messages() {
    while (const std::optional<Message> message = link_.take()) {
        if (message->type == MessageType::bye) {
            end(QStringLiteral("The other player has left the game."));
            return false;
        }
        if (message->type != MessageType::input ||
            qFromLittleEndian<quint32>(message->payload.constData()) != next_expected_) {
            end(QStringLiteral("The other player sent something that isn't Kesh netplay."));
            return false;
        }
        theirs_[next_expected_++] = qFromLittleEndian<quint16>(message->payload.constData() + 4);
    }
    if (link_.garbled()) {
        end(QStringLiteral("The other player sent something that isn't Kesh netplay."));
        return false;
    }
    return true;
}

// The fields are set first because `abort` can emit Qt signals before it returns, and a slot run
// then finds the game already ended.
void Lockstep::end(const QString& reason) {
    ended_ = true;
    reason_ = reason;
    link_.socket().abort();
}

} // namespace kesh::netplay
