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

    // Where the last frame that gave samples, silent ones too, began in the input, in bytes from
    // the first that was given; none before the first such frame.
    std::optional<u64> last_frame_offset() const;

private:
    struct State;
    explicit Mp3Decoder(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// An MP3 track as the drive plays it: decoded from its first frame, or from the start of a file
// without one, a sector of the file at a time up to the end of the file or to the first piece that
// doesn't decode. Recorded sound and the sectors that games read rely on where each sample falls.
class Mp3Playback {
public:
    // The file must outlive the object.
    static Result<Mp3Playback> create(const File& file, const std::optional<Mp3Start>& start);

    // Appends the samples of the next piece, and tells whether another follows it. The error, a
    // sentence for the user, ends the track without the samples of that piece.
    Result<bool> next(Bytes& out);

    // Whether a frame past the frame of information that an encoder puts first has given samples
    // so far, silent ones too: that frame is silence that the drive plays, but no audio of a file.
    bool audio_heard() const { return audio_heard_; }

private:
    Mp3Playback(const File& file, Mp3Decoder decoder, u64 first_byte, u64 audio_offset);

    const File* file_;
    Mp3Decoder decoder_;
    u64 next_byte_;    // of the file
    u64 audio_offset_; // in the decoder's input: the end of the frame of information, or 0
    bool audio_heard_ = false;
};

// Whether the drive, playing the track, hears a frame past the frame of information within the
// first 16 MiB that it decodes: a file of another kind can hold what looks like a frame, of which
// the decoder then makes nothing, and a file cut short can hold nothing but that frame.
bool mp3_plays_audio(const File& file, const Mp3Start& start);

} // namespace kesh
