#include "host/desktop/desktop_input.h"

#include <algorithm>
#include <chrono>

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

// Each reading of the key map is a round trip to the X server, as long as a third of a frame that
// isn't drawn, and fast forward polls before every frame. While a window of Kesh has the keyboard
// its releases come as events, and the key map is read on those and as the keyboard comes back;
// the clock then only catches a release that no event told of, as one during another program's
// grab of the keyboard. Where the keys count while another program has the keyboard, as with
// background input, only the key map tells of them, and it is read often.
constexpr std::chrono::milliseconds key_map_patience_with_events{100};
constexpr std::chrono::milliseconds key_map_patience_without{5};

} // namespace

DesktopInput::DesktopInput(QMainWindow& window, const Display& display)
    : window_(window), display_(display), key_map_(x11_has_key_map()) {
    qApp->installEventFilter(this);
}

const InputState& DesktopInput::poll(bool background) {
    const bool kesh_has_keyboard = QApplication::activeWindow() != nullptr;
    const bool keys_count = background || display_.active() || QApplication::activeModalWidget();
    if (key_map_ && key_map_due(keys_count && !kesh_has_keyboard))
        follow_key_map(background && !kesh_has_keyboard);
    state_.scan_codes.reset();
    state_.virtual_keys.reset();
    if (keys_count) {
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
        key_map_stale_ = true;
        break;
    case QEvent::WindowDeactivate:
        // The releases will go elsewhere, and without a key map nothing tells of them: the keys
        // count again from their next press or repeat here.
        if (is_window && !key_map_) {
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

// The key map tells which keys are let go, wherever that happened and whatever Qt made of it.
// `adopt` takes those that went down while no window of Kesh had the keyboard, whose presses went
// to another program.
void DesktopInput::follow_key_map(bool adopt) {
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

// `only_it_tells` while the keys count but another program has the keyboard and their events.
bool DesktopInput::key_map_due(bool only_it_tells) {
    const auto now = std::chrono::steady_clock::now();
    const auto patience = only_it_tells ? key_map_patience_without : key_map_patience_with_events;
    if (!std::exchange(key_map_stale_, false) && now - key_map_read_at_ < patience)
        return false;
    key_map_read_at_ = now;
    return true;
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
        // Qt takes a repeat for the key's letting go when the repeat's press hasn't come in yet:
        // the key map, where there is one and the key has a place on it, tells instead.
        key_map_stale_ = key_map_stale_ || !event.isAutoRepeat();
        if (!event.isAutoRepeat() && !(key_map_ && key.scan_code != 0)) {
            release(key);
            std::erase_if(dismissed_, [&](KeyNumbers held) { return same_key(key, held); });
        }
        return at_window;
    }
    // Without a key map, a key that repeats without having gone down here was held as the keyboard
    // came to us. With one, the key map kept it, unless it went down where the game has no keys.
    const bool repeats_unseen =
        !key_map_ && event.isAutoRepeat() && !is_held(key) && !is_dismissed(key);
    // A key pressed at a menu counts as well: at the menu bar it went down in the main window,
    // and one that went down in a popup waits to be let go as the popup goes.
    if (!event.isAutoRepeat() || repeats_unseen)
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
