// Holds one of SDL's subsystems open.
#pragma once

#include "base/types.h"

namespace kesh {

class SdlSubsystem {
public:
    explicit SdlSubsystem(u32 flag);
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;
    ~SdlSubsystem();

    bool available() const { return available_; }

private:
    u32 flag_;
    bool available_;
};

} // namespace kesh
