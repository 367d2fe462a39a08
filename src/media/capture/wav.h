// The WAV dump's file.
#pragma once

#include "base/file.h"
#include "media/capture/frame.h"

namespace kesh {

// Creates the first free one of base_000.wav, base_001.wav and so on.
Status wav_open_numbered(const Path& base, int rate, int channels);

// Leaves a complete file, also when it fails. The dump goes on in the next free file when the rate
// or the channels change, or when the file has reached the 4 GiB that its header can count.
Status wav_write(const SoundFrame& sound);

// The file is closed whatever the result.
Status wav_close();

} // namespace kesh
