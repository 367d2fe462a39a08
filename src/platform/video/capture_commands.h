// Hands the current picture to the AVI and screenshot writers.
#pragma once

#include "media/capture/frame.h"

namespace kesh {

PictureFrame video_picture();

// Asks for a file and starts the dump; avi_stop ends it.
bool video_start_avi_dump();

// A dump runs and, under "Sync AVI with movie", a movie plays or has finished.
bool video_avi_takes_frames();
void video_capture_avi_frame();

void shot_to_file_command();
void shot_to_clipboard_command();

} // namespace kesh
