#include "host/desktop/desktop_input.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>

#include "host/desktop/x11_keyboard.h"

namespace kesh {

namespace {

u32 modifiers_of(const QKeyEvent& event) {
    const Qt::KeyboardModifiers held = event.modifiers();
    return (held & Qt::AltModifier ? modifier_alt : 0) |
           (held & Qt::ControlModifier ? modifier_ctrl : 0) |
           (held & Qt::ShiftModifier ? modifier_shift : 0) |
           (held & Qt::MetaModifier ? modifier_win : 0);
}

// Qt numbers the first three buttons 1, 2 and 4, as the virtual keys do.
KeyNumbers button_of(const QEvent& event) {
    const Qt::MouseButton button = static_cast<const QMouseEvent&>(event).button();
    return {0, static_cast<u8>(button <= Qt::MiddleButton ? button : Qt::NoButton)};
}

bool is_lock_key(const QKeyEvent& event) {
    return event.key() >= Qt::Key_CapsLock && event.key() <= Qt::Key_ScrollLock;
}

// By place where there is one: a modifier may have changed the key's meaning meanwhile.
bool same_key(KeyNumbers a, KeyNumbers b) {
    return a.scan_code != 0 ? a.scan_code == b.scan_code : a.virtual_key == b.virtual_key;
}

bool held_in(const std::vector<KeyNumbers>& keys, KeyNumbers key) {
    return std::ranges::any_of(keys, [&](KeyNumbers held) { return same_key(key, held); });
}

// Qt takes a repeat for the key's letting go when the repeat's press hasn't come in yet, and a game
// would see the held key up for a frame. The X server's keyboard tells which it was.
bool still_held_at_server(KeyNumbers key) {
    return held_in(x11_held_keys().value_or(std::vector<KeyNumbers>{}), key);
}

} // namespace

DesktopInput::DesktopInput(QMainWindow& window, const Display& display)
    : window_(window), display_(display) {
    qApp->installEventFilter(this);
}

const InputState& DesktopInput::poll(bool background) {
    background_ = background;
    state_.scan_codes.reset();
    state_.virtual_keys.reset();
    if (background || display_.active() || QApplication::activeModalWidget()) {
        if (background && !display_.active())
            follow_server(!QApplication::activeWindow());
        for (const HeldKey& held : held_)
            show_down(held.key);
        for (const KeyNumbers key : pressed_since_poll_)
            show_down(key);
        joysticks_.read(state_.joysticks);
    } else {
        state_.joysticks = {};
    }
    pressed_since_poll_.clear();

    if (std::exchange(locks_stale_, false)) {
        state_.locked_keys.reset();
        for (const u8 key : x11_locked_keys())
            state_.locked_keys.set(key);
    }
    return state_;
}

std::optional<KeyPress> DesktopInput::take_key_press() {
    if (presses_.empty())
        return std::nullopt;
    const KeyPress oldest = presses_.front();
    presses_.pop_front();
    return oldest;
}

bool DesktopInput::eventFilter(QObject* receiver, QEvent* event) {
    if (!receiver->isWidgetType())
        return false;
    const auto& widget = static_cast<const QWidget&>(*receiver);
    const bool is_window = widget.isWindow() && widget.windowType() != Qt::ToolTip;

    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return on_key(widget, static_cast<const QKeyEvent&>(*event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: press(button_of(*event), widget.window()); break;
    case QEvent::MouseButtonRelease: release(button_of(*event)); break;
    case QEvent::WindowActivate:
        locks_stale_ = true;
        // Keys may have been let go while another program had the keyboard.
        if (is_window && background_)
            follow_server(false);
        break;
    case QEvent::WindowDeactivate:
        // The releases will go elsewhere. Without background input the game has no keys until the
        // keyboard comes back; with it, a key stays held until it is let go, wherever that is, as
        // far as the X server tells.
        if (is_window && (!background_ || !x11_held_keys())) {
            held_.clear();
            pressed_since_poll_.clear();
        }
        break;
    case QEvent::Hide:
        if (is_window)
            on_window_gone(widget);
        break;
    default: break;
    }
    return false;
}

// The key that closed a window isn't meant for the game, not even as it repeats, nor is one that
// the desktop took for itself to close it, as Alt F4. A key that went down in another window, as
// the one held through a menu, stays held.
void DesktopInput::on_window_gone(const QWidget& window) {
    const auto went_down_there = [&](const HeldKey& held) { return held.window == &window; };
    for (const HeldKey& held : held_) {
        if (went_down_there(held))
            dismissed_.push_back(held.key);
    }
    std::erase_if(held_, went_down_there);
    for (const KeyNumbers key : x11_held_keys().value_or(std::vector<KeyNumbers>{})) {
        if (!is_held(key) && !is_dismissed(key))
            dismissed_.push_back(key);
    }
    std::erase_if(pressed_since_poll_, [&](KeyNumbers key) { return is_dismissed(key); });
}

// While no window of Kesh has the keyboard, its presses and releases go to another program, and
// only the X server knows which keys are down. `adopt` takes those that went down meanwhile.
void DesktopInput::follow_server(bool adopt) {
    const std::optional<std::vector<KeyNumbers>> server = x11_held_keys();
    if (!server)
        return;
    // The mouse buttons have no place on the keyboard.
    const auto let_go = [&](KeyNumbers key) {
        return key.scan_code != 0 && !held_in(*server, key);
    };
    std::erase_if(held_, [&](const HeldKey& held) { return let_go(held.key); });
    std::erase_if(dismissed_, let_go);
    if (!adopt)
        return;
    for (const KeyNumbers key : *server) {
        if (!is_held(key) && !is_dismissed(key))
            held_.push_back({key, nullptr});
    }
}

// Returns whether the key was typed at the main window, where Qt has no use for it.
bool DesktopInput::on_key(const QWidget& receiver, const QKeyEvent& event) {
    const KeyNumbers key = key_numbers(event);
    // A menu bar that has kept the focus with no item chosen has no use for the keys.
    const auto* const menu_bar = qobject_cast<const QMenuBar*>(&receiver);
    const bool at_menu =
        QApplication::activePopupWidget() || (menu_bar && menu_bar->activeAction());
    const bool at_window = !at_menu && receiver.window() == &window_;
    locks_stale_ = locks_stale_ || is_lock_key(event);

    if (event.type() == QEvent::KeyRelease) {
        if (!event.isAutoRepeat() && !still_held_at_server(key)) {
            release(key);
            std::erase_if(dismissed_, [&](KeyNumbers held) { return same_key(key, held); });
        }
        return at_window;
    }
    // A key that repeats without having gone down here was held as the keyboard came to us.
    const bool repeats_unseen = event.isAutoRepeat() && !is_held(key) && !is_dismissed(key);
    if (!at_menu && (!event.isAutoRepeat() || repeats_unseen))
        press(key, receiver.window());
    if (at_window)
        presses_.push_back(
            {key.scan_code, key.virtual_key, modifiers_of(event), event.isAutoRepeat()});
    return at_window;
}

void DesktopInput::press(KeyNumbers key, const QWidget* window) {
    // An event comes by again for each parent that it is passed on to.
    release(key);
    held_.push_back({key, window});
    pressed_since_poll_.push_back(key);
}

void DesktopInput::release(KeyNumbers key) {
    std::erase_if(held_, [&](const HeldKey& held) { return same_key(key, held.key); });
}

bool DesktopInput::is_held(KeyNumbers key) const {
    return std::ranges::any_of(held_, [&](const HeldKey& held) { return same_key(key, held.key); });
}

bool DesktopInput::is_dismissed(KeyNumbers key) const {
    return held_in(dismissed_, key);
}

void DesktopInput::show_down(KeyNumbers key) {
    // Shift, Ctrl and Alt, in this order: one plain virtual key each, and a left and a right one.
    constexpr int first_plain = 0x10;
    constexpr int first_sided = 0xA0;
    constexpr int last_sided = 0xA5;

    state_.scan_codes[key.scan_code] = key.scan_code != 0;
    state_.virtual_keys[key.virtual_key] = key.virtual_key != 0;
    if (key.virtual_key >= first_sided && key.virtual_key <= last_sided)
        state_.virtual_keys.set(first_plain + (key.virtual_key - first_sided) / 2);
}

} // namespace kesh
