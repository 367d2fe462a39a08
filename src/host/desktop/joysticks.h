// SDL's joysticks, as they are plugged in and out.
#pragma once

#include <memory>

#include "host/desktop/sdl_subsystem.h"
#include "host/input_devices.h"

namespace kesh {

class Joysticks {
public:
    Joysticks();
    ~Joysticks();

    void read(std::span<JoystickState> states);

private:
    class Device;

    SdlSubsystem sdl_;
    std::vector<std::unique_ptr<Device>> devices_;
};

} // namespace kesh
