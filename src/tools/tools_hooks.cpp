#include "tools/tools_hooks.h"

#include "tools/trace/cpu_hooks.h"

namespace kesh {

void tools_init() {
    trace_install_hooks();
}

} // namespace kesh
