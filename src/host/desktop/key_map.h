// From the window system's keys to the scan codes and virtual keys of the configuration file.
#pragma once

#include "base/types.h"

class QKeyEvent;

namespace kesh {

// Either is 0 for a key that has no such number. A modifier has its sided virtual key.
struct KeyNumbers {
    u8 scan_code = 0;
    u8 virtual_key = 0;
};

KeyNumbers key_numbers(const QKeyEvent& event);

// For a key that is known only by its place, in X11's numbering. It is taken to be an American one.
KeyNumbers key_numbers_at(unsigned native_code);

} // namespace kesh
