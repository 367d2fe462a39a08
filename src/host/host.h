// The desktop, in Kesh's own terms. The program installs one made of Qt and SDL (host/desktop), and
// tests install a fake.
#pragma once

#include "host/audio.h"
#include "host/clock.h"
#include "host/dialogs.h"
#include "host/display.h"
#include "host/input_devices.h"

namespace kesh {

struct Host {
    Clock& clock;
    Display& display;
    Audio& audio;
    InputDevices& input;
    Dialogs& dialogs;
};

// The host of the HostScope that is alive.
const Host& host();

class HostScope {
public:
    explicit HostScope(const Host& installed);
    HostScope(const HostScope&) = delete;
    HostScope& operator=(const HostScope&) = delete;
    ~HostScope();

private:
    Host host_;
};

} // namespace kesh
