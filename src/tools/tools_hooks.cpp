#include "tools/tools_hooks.h"

namespace kesh {

void tools_init() {}

} // namespace kesh
