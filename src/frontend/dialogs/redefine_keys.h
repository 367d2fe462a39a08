// The dialog in which one player's buttons are given their keys.
#pragma once

namespace kesh {

// Players are numbered as for io_pad. The bindings change only with OK.
void input_open_redefine_dialog(bool six_buttons, int player);

} // namespace kesh
