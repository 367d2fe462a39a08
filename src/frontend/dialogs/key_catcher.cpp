#include "frontend/dialogs/key_catcher.h"

#include <QEvent>

#include "platform/input/input.h"

namespace kesh {

namespace {

constexpr int poll_milliseconds = 10;

// An invisible sheet over the whole dialog. The host has seen each event before it ends here.
class KeyCatcher : public QWidget {
public:
    KeyCatcher(QWidget& next_focus, KeyWait::Purpose purpose, KeyCaught caught)
        : QWidget(next_focus.window()), next_focus_(next_focus), wait_(purpose),
          caught_(std::move(caught)), from_before_(input_state()) {
        setGeometry(parentWidget()->rect());
        show();
        setFocus();
        timer_ = startTimer(poll_milliseconds);
    }

private:
    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::Timer: poll(); return true;
        case QEvent::WindowDeactivate:
            report(std::nullopt);
            leave();
            return true;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: event->accept(); return true;
        default: return QWidget::event(event);
        }
    }

    void poll() {
        if (caught_) {
            if (wait_->poll())
                report(wait_->result());
            return;
        }
        // A key that went down here and is still down would go on to repeat in the dialog. One
        // held from before, as a pad's key held in the game, isn't waited for: it may stay down
        // as long as the dialog is open.
        input_poll();
        const InputState& now = input_state();
        from_before_.scan_codes &= now.scan_codes;
        from_before_.virtual_keys &= now.virtual_keys;
        if ((now.scan_codes & ~from_before_.scan_codes).none() &&
            (now.virtual_keys & ~from_before_.virtual_keys).none())
            leave();
    }

    void report(const std::optional<KeyBinding>& key) {
        if (const KeyCaught caught = std::exchange(caught_, nullptr))
            caught(key);
    }

    void leave() {
        if (!wait_)
            return;
        wait_.reset();
        killTimer(timer_);
        next_focus_.setFocus();
        hide();
        deleteLater();
    }

    QWidget& next_focus_;
    std::optional<KeyWait> wait_;
    KeyCaught caught_;       // empty once it has been called
    InputState from_before_; // the keys held since before the wait began
    int timer_ = 0;
};

} // namespace

void catch_key(QWidget& next_focus, KeyWait::Purpose purpose, KeyCaught caught) {
    new KeyCatcher(next_focus, purpose, std::move(caught));
}

} // namespace kesh
