// The host of the real program: Qt for windows, keys and dialogs, SDL for sound and joysticks.
#pragma once

#include "host/desktop/desktop_audio.h"
#include "host/desktop/desktop_clock.h"
#include "host/desktop/desktop_dialogs.h"
#include "host/desktop/desktop_display.h"
#include "host/desktop/desktop_input.h"
#include "host/desktop/screen_saver.h"
#include "host/host.h"

namespace kesh {

// The installed host while it lives. It gives the window its central widget, and must not outlive
// the window.
class DesktopHost {
public:
    explicit DesktopHost(QMainWindow& window)
        : display_(window), input_(window, display_), dialogs_(window, audio_) {}

private:
    DesktopClock clock_;
    DesktopDisplay display_;
    DesktopAudio audio_{clock_};
    DesktopInput input_;
    DesktopDialogs dialogs_;
    ScreenSaverInhibitor screen_saver_;
    HostScope scope_{{clock_, display_, audio_, input_, dialogs_}};
};

} // namespace kesh
