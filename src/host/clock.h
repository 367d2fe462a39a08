// Time, for pacing and for what is shown for a while. Nothing that a game can see depends on it.
#pragma once

#include "base/types.h"

namespace kesh {

class Clock {
public:
    virtual ~Clock() = default;

    // Since some moment in the past; it never runs backwards.
    virtual s64 microseconds() = 0;
    s64 milliseconds() { return microseconds() / 1000; }

    virtual void sleep(int milliseconds) = 0;
};

} // namespace kesh
