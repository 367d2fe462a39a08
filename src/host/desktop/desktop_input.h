// Watches the keys and mouse buttons of the whole application, and reads the joysticks.
#pragma once

#include <deque>

#include <QObject>

#include "host/desktop/joysticks.h"
#include "host/desktop/key_map.h"
#include "host/display.h"

class QMainWindow;

namespace kesh {

class DesktopInput : public InputDevices, private QObject {
public:
    DesktopInput(QMainWindow& window, const Display& display);

    const InputState& poll(bool background) override;
    std::optional<KeyPress> take_key_press() override;

private:
    bool eventFilter(QObject* receiver, QEvent* event) override;
    bool on_key(const QWidget& receiver, const QKeyEvent& event);
    void press(KeyNumbers key);
    void release(KeyNumbers key);
    bool is_held(KeyNumbers key) const;
    void show_down(std::span<const KeyNumbers> keys);

    QMainWindow& window_;
    const Display& display_;
    Joysticks joysticks_;

    std::vector<KeyNumbers> held_;
    std::vector<KeyNumbers> dismissed_; // held as their window went, until they are let go
    std::vector<KeyNumbers> pressed_since_poll_;
    std::deque<KeyPress> presses_;
    bool locks_stale_ = true;
    InputState state_;
};

} // namespace kesh
