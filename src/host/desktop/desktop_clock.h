// The system's steady clock.
#pragma once

#include <chrono>
#include <thread>

#include "host/clock.h"

namespace kesh {

// Takes the time from the steady clock, which setting the system's time doesn't disturb, cut to
// whole microseconds. A sleep may last longer than asked.
class DesktopClock : public Clock {
public:
    s64 microseconds() override {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    }

    void sleep(int milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

} // namespace kesh
