// MP3 audio tracks: what their first frame says, and their decoding into the drive's own form of
// sound, 44100 Hz 16-bit stereo in little-endian order.
#pragma once

#include <memory>
#include <optional>

#include "base/file.h"
#include "base/result.h"
#include "base/types.h"

namespace kesh {

// Where the audio of an MP3 file begins, past any ID3 tags, and the rate of its first Layer III
// frame in bits a second. None when no such frame is there, or only one of free format.
struct Mp3Start {
    u64 offset = 0;
    u32 bit_rate = 0;
};

std::optional<Mp3Start> mp3_find_start(const File& file);

// Whether the first frames from the start decode to samples, silent ones too. A file of another
// kind can hold what looks like a frame, of which the decoder then makes nothing.
bool mp3_decodes_to_samples(const File& file, const Mp3Start& start);

// The length of a track of this size in sectors, worked out as a constant bit rate would have it.
// Recorded movies rely on the single precision.
s32 mp3_estimated_sectors(u64 file_size, u32 bit_rate);

// Takes an MP3 file piece by piece. The same file gives the same samples on any processor.
class Mp3Decoder {
public:
    static Result<Mp3Decoder> create();

    Mp3Decoder(Mp3Decoder&&) noexcept;
    Mp3Decoder& operator=(Mp3Decoder&&) noexcept;
    ~Mp3Decoder();

    // Appends to `out` what the input completes, as 44100 Hz stereo whatever the file's rate and
    // channels. The error is a sentence for the user.
    Status decode(ByteView input, Bytes& out);

private:
    struct State;
    explicit Mp3Decoder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace kesh
