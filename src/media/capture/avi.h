// The AVI dump: a frame of picture and sound for each emulated one, in as many files as it takes.
// When a write fails the user is told and the dump ends.
#pragma once

#include "media/capture/frame.h"

namespace kesh {

inline bool avi_sound = true;      // "AVI Sound"
inline int avi_split_mb = 1953;    // "AVI Split MB": 0 or less for no limit
inline bool avi_fit_height = true; // "AVI Fit Height"

// Callers pass frames only while a movie plays or has finished.
inline bool avi_sync_with_movie = false;

// Set and cleared by the routines below.
inline bool avi_dumping = false;

// Asks for a file and a compressor and starts the dump, shaped like the frame last emulated. With
// "Clean Avi" it opens with that frame's sound.
bool avi_start_from_menu(const PictureFrame& picture, const SoundFrame& sound);

// These do nothing while there is no dump, and the second nothing without "AVI Sound".
bool avi_write_frame(const PictureFrame& picture);
bool avi_write_audio(const SoundFrame& sound);

void avi_stop();

} // namespace kesh
