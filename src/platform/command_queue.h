// Hotkeys, menus and scripts only post their commands. The main loop takes them between frames, so
// that none runs inside a frame or inside the event handler that asked for it.
#pragma once

#include <optional>

#include "platform/command_id.h"

namespace kesh {

void command_post(CommandId id);

// The oldest command that waits. Carrying it out may post and take others.
std::optional<CommandId> command_take();

bool command_pending();

} // namespace kesh
