// An AVI file that is being written: lossless pictures, each a key frame, and 16-bit PCM sound.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/file.h"

namespace kesh {

// The compressors to choose from.
std::vector<std::string> avi_compressor_names();

struct AviFormat {
    int width = 0;
    int height = 0;
    int frame_rate = 0;
    std::size_t compressor = 0; // an index into the names
    int sound_rate = 0;
    int sound_channels = 0; // 0 for a file without sound

    bool operator==(const AviFormat&) const = default;
};

class AviFile {
public:
    // A file of that name is replaced only once the new one's header is on the disk.
    static Result<std::unique_ptr<AviFile>> create(const Path& path, const AviFormat& format);

    virtual ~AviFile() = default;

    // Rows from the top down, of 0xXXRRGGBB.
    virtual Status write_picture(std::span<const u32> pixels) = 0;
    virtual Status write_sound(std::span<const s16> interleaved) = 0;

    // Of pictures and sound, without the container's own.
    virtual u64 bytes_written() const = 0;

    // Writes the index and the lengths. Nothing may be written afterwards.
    virtual Status finish() = 0;
};

} // namespace kesh
