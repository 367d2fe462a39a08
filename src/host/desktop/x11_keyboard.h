// What only an X server tells: the keys that are held, also while another program has the keyboard,
// and the lights of the lock keys. On other window systems there are none.
#pragma once

#include <optional>
#include <vector>

#include "host/desktop/key_map.h"

namespace kesh {

// Whether there is an X server to ask.
bool x11_has_key_map();

// Nothing without an X server.
std::optional<std::vector<KeyNumbers>> x11_held_keys();

// The virtual keys of the lock keys that are switched on.
std::vector<u8> x11_locked_keys();

} // namespace kesh
