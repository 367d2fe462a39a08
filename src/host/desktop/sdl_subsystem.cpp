#include "host/desktop/sdl_subsystem.h"

#include <SDL.h>

namespace kesh {

SdlSubsystem::SdlSubsystem(u32 flag) : flag_(flag) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL has no window here, so it would think itself always in the background.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Kesh");
    available_ = SDL_InitSubSystem(flag) == 0;
}

SdlSubsystem::~SdlSubsystem() {
    if (available_)
        SDL_QuitSubSystem(flag_);
}

} // namespace kesh
