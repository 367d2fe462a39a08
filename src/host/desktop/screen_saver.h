// Asks the desktop not to start its screen saver, which joysticks and movies don't hold off.
#pragma once

namespace kesh {

// The request lasts as long as the object, or the process: no setting of the user's is changed.
class ScreenSaverInhibitor {
public:
    ScreenSaverInhibitor();
    ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
    ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;
    ~ScreenSaverInhibitor();
};

} // namespace kesh
