// What the tools tell the layers above them.
#pragma once

#include "base/types.h"

namespace kesh {

enum class MemoryHookKind : u8 {
    main_write,
    main_read,
    main_execute,
    sub_write,
    sub_read,
    sub_execute,
};
constexpr std::size_t memory_hook_kind_count = 6;

struct ToolsHooks {
    // For the scripts.

    // After ramsearch_write_address: the write hooks run as if the main 68000 had written.
    void (*memory_written)(u32 address, u32 count) = [](u32, u32) {};

    // After a 68000's data access and before its instruction, which counts as 2 bytes. Called for
    // the kinds asked for with trace_report_to_scripts alone. The address has 24 bits.
    void (*memory_accessed)(u32 address, MemoryHookKind kind, u32 size) = [](u32, MemoryHookKind,
                                                                             u32) {};

    // For the windows of the RAM tools.

    // After a frame, a redraw or a loaded state, once the search has seen it.
    void (*memory_changed)() = [] {};
    // The candidates, the undo state or autosearch have changed at another time.
    void (*search_changed)() = [] {};
    void (*watches_changed)() = [] {};
    // A watch was refused as a duplicate: bring the list to the front.
    void (*already_watched)() = [] {};
};

inline ToolsHooks tools_hooks;

// Fills the hooks of the layers below.
void tools_init();

} // namespace kesh
