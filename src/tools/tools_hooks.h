// What the tools tell the layers above them.
#pragma once

#include "base/types.h"

namespace kesh {

struct ToolsHooks {
    // For the scripts.

    // After ramsearch_write_address: the write hooks run as if the main 68000 had written.
    void (*memory_written)(u32 address, u32 count) = [](u32, u32) {};
};

inline ToolsHooks tools_hooks;

// Fills the hooks of the layers below.
void tools_init();

} // namespace kesh
