// Waiting for the user to press the key that is to be bound.
#pragma once

#include <optional>

#include "platform/input/hotkeys.h"

namespace kesh {

// A dialog makes one and polls it from a timer; destroying it gives up the wait. Keys that are down
// already don't count but for a lone modifier's release, and no hotkey acts while it lives.
class KeyWait {
public:
    enum class Purpose {
        hotkey, // any key or mouse button with modifiers, a modifier alone, or both of a kind
        pad,    // only the key code matters, a modifier's too; a click gives up
    };

    explicit KeyWait(Purpose purpose);

    // Reads the devices and returns at once: true when the wait is over.
    bool poll();

    // Nothing when the old binding is to stay.
    const std::optional<KeyBinding>& result() const { return result_; }

private:
    std::optional<KeyBinding> new_key(const InputState& now) const;
    bool gave_up(const InputState& now) const;

    HotkeySuspension suspension_;
    Purpose purpose_;
    InputState before_;
    bool over_ = false;
    std::optional<KeyBinding> result_;
};

} // namespace kesh
