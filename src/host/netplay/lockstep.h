// Both players' input, frame by frame. Each frame's input is sent a few frames ahead, so that the
// other player's has usually come by the time it is needed; until it has, the game waits.
#pragma once

#include <map>

#include <QString>

#include "host/netplay/link.h"

namespace kesh::netplay {

// Frames of input that are on their way. The first frames of a game have every button released.
constexpr int input_delay = 2;
// The other player counts as gone after so long without a word.
constexpr int stall_ms = 5000;

class Lockstep {
public:
    // `local` is this player's place, 0 for the host and 1 for the guest.
    Lockstep(Link& link, int local, int delay);

    // Sends this player's 2 bytes for a later frame and leaves both players' for this one, in
    // player order: 4, or -1 once the game has ended.
    int exchange(unsigned char* values, int size);
    // Tells the other player, unless the game has already ended.
    void leave();

    bool ended() const { return ended_; }
    // Why the game has ended, for the user. Empty when this player ended it.
    const QString& reason() const { return reason_; }

private:
    bool wait_for(unsigned frame);
    bool take_messages();
    void end(const QString& reason);

    Link& link_;
    int local_;
    int delay_;
    unsigned frame_ = 0;
    unsigned next_expected_;
    std::map<unsigned, unsigned> mine_;
    std::map<unsigned, unsigned> theirs_;
    bool ended_ = false;
    QString reason_;
};

} // namespace kesh::netplay
