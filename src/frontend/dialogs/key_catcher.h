// Waiting, inside a dialog, for the key that is to be bound.
#pragma once

#include <functional>

#include <QWidget>

#include "platform/input/key_wait.h"

namespace kesh {

// It gets nothing when the old binding is to stay.
using KeyCaught = std::function<void(const std::optional<KeyBinding>& key)>;

// Returns at once. The dialog goes on painting, but takes no key or click for itself until `caught`
// has been called and the keys pressed meanwhile are up again; then `next_focus` has the keyboard.
// Going to another window gives up the wait.
void catch_key(QWidget& next_focus, KeyWait::Purpose purpose, KeyCaught caught);

} // namespace kesh
