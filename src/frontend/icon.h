// The program's icon: the logo's sign for "one frame on".
#pragma once

#include <QIcon>

namespace kesh {

QIcon gui_icon();

} // namespace kesh
