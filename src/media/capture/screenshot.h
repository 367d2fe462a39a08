// Screenshots of the running game. Both routines say on screen how it went.
#pragma once

#include "media/capture/frame.h"

namespace kesh {

// "Screenshot Use PNG": otherwise BMP.
inline bool shot_use_png = true;

// Writes the game's next numbered file in the screenshot directory.
bool shot_save_file(const PictureFrame& picture);

// With "Pink Background" there is a PNG too, in which the backdrop is transparent.
bool shot_copy_to_clipboard(const PictureFrame& picture);

} // namespace kesh
