// A frame's picture and sound, as the writers take them.
#pragma once

#include "base/pixel_format.h"

namespace kesh {

// "Proper Aspect Ratio": a picture of 256 pixels is stretched to 320.
inline bool video_proper_aspect = true;

// "Clean Avi": pictures are captured without the on-screen text.
inline bool video_clean_avi = true;

struct PictureFrame {
    const void* screen; // a whole screen buffer, from the border pixels of its first line
    PixelFormat format;
    bool wide; // 320 pixels, not 256
    bool tall; // 240 lines, not 224
};

struct SoundFrame {
    int rate;
    int channels;
    std::span<const s16> samples; // left and right in turn when there are two channels
};

// The size at which the picture is stored.
int shot_width(const PictureFrame& picture);
int shot_height(const PictureFrame& picture);

// Fills `to` with rows of shot_width() pixels of 0xAARRGGBB, from the top down. The picture is
// centred on them, and cut or padded with black.
void shot_convert_frame(const PictureFrame& picture, std::span<u32> to);

} // namespace kesh
