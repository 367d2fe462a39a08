// Watches the keys and mouse buttons of the whole application, and reads the joysticks.
#pragma once

#include <chrono>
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
    // Where the window system keeps a key map (an X server), it tells which keys are held, and
    // the events only where each went down: a key counts that went down in a window of Kesh that
    // is still open, or anywhere with background input. Without a key map the events tell both,
    // and the keys go with the keyboard until they go down or repeat here again.
    //
    // A key and the window where it went down: none for one that went down while another program
    // had the keyboard.
    struct HeldKey {
        KeyNumbers key;
        const QWidget* window;
    };

    bool eventFilter(QObject* receiver, QEvent* event) override;
    bool on_key(const QWidget& receiver, const QKeyEvent& event);
    void on_window_gone(const QWidget& window);
    bool key_map_due(bool only_it_tells);
    void follow_key_map(bool adopt);
    void press(KeyNumbers key, const QWidget* window);
    void release(KeyNumbers key);
    bool is_held(KeyNumbers key) const;
    bool is_dismissed(KeyNumbers key) const;
    void show_down(KeyNumbers key);

    QMainWindow& window_;
    const Display& display_;
    Joysticks joysticks_;

    std::vector<HeldKey> held_;
    std::vector<KeyNumbers> dismissed_; // held as their window went, until they are let go
    std::vector<KeyNumbers> pressed_since_poll_;
    std::deque<KeyPress> presses_;
    const bool key_map_;
    bool key_map_stale_ = true; // since a release or the keyboard's return
    std::chrono::steady_clock::time_point key_map_read_at_;
    bool locks_stale_ = true;
    InputState state_;
};

} // namespace kesh
