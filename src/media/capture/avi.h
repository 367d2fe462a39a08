// The AVI dump: a frame of picture and sound for each emulated one, in as many files as it takes.
// When a write fails the user is told and the dump ends.
#pragma once

#include "media/capture/frame.h"

namespace kesh {

extern bool avi_sound;           // "AVI Sound"
extern int avi_split_mb;         // "AVI Split MB": 0 or less for no limit
extern bool avi_fit_height;      // "AVI Fit Height"
extern bool avi_sync_with_movie; // callers pass frames only while a movie plays or has finished

// Set and cleared by the routines below.
extern bool avi_dumping;

// Asks for a file and a compressor and starts the dump, shaped like the frame last emulated. With
// "Clean Avi" it opens with that frame's sound.
bool avi_start_from_menu(const PictureFrame& picture, const SoundFrame& sound);

// These do nothing while there is no dump, and the second nothing without "AVI Sound".
bool avi_write_frame(const PictureFrame& picture);
bool avi_write_audio(const SoundFrame& sound);

void avi_stop();

} // namespace kesh
