/*
 * Fills the caller's states from the joysticks that SDL reports, one joystick to a slot, each time
 * read() is called. Devices stay open between calls and are opened anew when their number changes
 * or one is unplugged, so the caller only has to keep polling. Slots past the last joystick get a
 * default state, while without SDL's joystick subsystem the states are left untouched.
 */
#include "host/desktop/joysticks.h"

#include <algorithm>

#include <SDL.h>

namespace kesh {

namespace {

int hat_angle(u8 hat) {
    constexpr std::array<u8, 8> clockwise{SDL_HAT_UP,        SDL_HAT_RIGHTUP, SDL_HAT_RIGHT,
                                          SDL_HAT_RIGHTDOWN, SDL_HAT_DOWN,    SDL_HAT_LEFTDOWN,
                                          SDL_HAT_LEFT,      SDL_HAT_LEFTUP};
    // The place in the circle times 45 degrees, in hundredths: SDL_HAT_RIGHT is at 2 and gives
    // 9000. A centred hat isn't in the list.
    const auto* const found = std::ranges::find(clockwise, hat);
    return found == clockwise.end() ? JoystickState::hat_centred
                                    : static_cast<int>(found - clockwise.begin()) * 4500;
}

} // namespace

class Joysticks::Device {
public:
    explicit Device(int index) : joystick_(SDL_JoystickOpen(index), SDL_JoystickClose) {}

    bool unplugged() const { return joystick_ && !SDL_JoystickGetAttached(joystick_.get()); }

    // A joystick that didn't open has no controls, so they all read as at rest.
    JoystickState read() const {
        SDL_Joystick* const joystick = joystick_.get();
        JoystickState state;
        state.present = joystick != nullptr;
        // x and y run from -1000 to 1000, the other axes from 0 to 65535. A missing axis reads 0
        // and so lands in the middle, at 0 or 32768.
        state.x = axis(0) * 1000 / 0x7FFF;
        state.y = axis(1) * 1000 / 0x7FFF;
        state.z = axis(2) + 0x8000;
        state.x_rotation = axis(3) + 0x8000;
        state.y_rotation = axis(4) + 0x8000;
        for (int i = 0; i < std::min<int>(SDL_JoystickNumHats(joystick), state.hats.size()); ++i)
            state.hats[i] = hat_angle(SDL_JoystickGetHat(joystick, i));
        for (int i = 0; i < std::min<int>(SDL_JoystickNumButtons(joystick), state.buttons.size());
             ++i)
            state.buttons[i] = SDL_JoystickGetButton(joystick, i) != 0;
        return state;
    }

private:
    int axis(int index) const {
        SDL_Joystick* const joystick = joystick_.get();
        return index < SDL_JoystickNumAxes(joystick) ? SDL_JoystickGetAxis(joystick, index) : 0;
    }

    std::unique_ptr<SDL_Joystick, decltype(&SDL_JoystickClose)> joystick_;
};

Joysticks::Joysticks() : sdl_(SDL_INIT_JOYSTICK) {
    // Nobody reads SDL's event queue.
    if (sdl_.available())
        SDL_JoystickEventState(SDL_IGNORE);
}

Joysticks::~Joysticks() = default;

void Joysticks::read(std::span<JoystickState> states) {
    if (!sdl_.available())
        return;
    SDL_JoystickUpdate();

    const std::size_t count = std::clamp<int>(SDL_NumJoysticks(), 0, states.size());
    if (count != devices_.size() || std::ranges::any_of(devices_, &Device::unplugged)) {
        // A device index may mean another joystick after a change, so all are closed before any is
        // opened again.
        devices_.clear();
        while (devices_.size() < count)
            devices_.push_back(std::make_unique<Device>(devices_.size()));
    }
    for (std::size_t i = 0; i < states.size(); ++i)
        states[i] = i < count ? devices_[i]->read() : JoystickState{};
}

} // namespace kesh
