// Sound output: a ring of segments of 16-bit samples that plays in a loop until it is closed.
#pragma once

#include "base/result.h"
#include "base/types.h"

namespace kesh {

struct AudioFormat {
    int rate = 0;
    int channels = 0;
    int segment_samples = 0; // of each channel
    int segments = 0;

    bool operator==(const AudioFormat&) const = default;
};

class Audio {
public:
    virtual ~Audio() = default;

    // Makes a silent ring that stands at segment 0. Fails where no sound device can be opened.
    virtual Status open(const AudioFormat& format) = 0;
    virtual void play() = 0;
    virtual void close() = 0;

    // These do nothing, and the cursor is 0, while the output is closed.
    virtual void write(int segment, std::span<const s16> interleaved) = 0;
    virtual void clear() = 0;
    virtual int play_segment() = 0;
};

} // namespace kesh
