#include "tools/tools_hooks.h"

#include "tools/debugview/debugview.h"
#include "tools/trace/cpu_hooks.h"

namespace kesh {

void tools_init() {
    trace_install_hooks();
    platform_hooks.draw_debug_screen = debugview_draw_screen;
    platform_hooks.debug_key_pressed = debugview_handle_key;
}

} // namespace kesh
