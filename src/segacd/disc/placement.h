// Where the tracks of an image lie on its disc: those that a CUE sheet names, or the data image's
// and those of the audio files beside it that are named after it. The image's files of sectors stay
// open for the drive to read; the worker opens the MP3 files by name.
#pragma once

#include <optional>
#include <vector>

#include "base/file.h"
#include "segacd/disc/disc.h"
#include "segacd/disc/toc.h"

namespace kesh {

// A data track after the first is only told of: its sectors are read as the first one's are. A WAV
// file beside a single image is silence of a fixed length, and an audio track of a sheet that can't
// be played is silent.
enum class TrackKind { none, data, later_data, binary_audio, mp3, wave, silent };

struct ImageTrack {
    TrackKind kind = TrackKind::none;
    Path path;
    // In sectors: how far the data track is read, and how long an MP3 track or a WAV file beside
    // an image lasts. Other tracks have none.
    s32 length = 0;
    s64 first_sector = 0; // of BINARY audio: where its INDEX 01 lies in the files taken as one
};

// A file of raw sectors, placed where it lies in all of a sheet's files taken as one.
struct BinaryFile {
    File file;
    u64 base = 0; // in bytes
};

struct DiscLayout {
    DiscSource source = DiscSource::single_image;
    Path path; // of the sheet, or of the single image
    DiscHeader header{};
    std::vector<ImageTrack> tracks; // the first is the data track
    std::vector<s32> starts;        // the LBA of each track and of the lead-out
    std::vector<BinaryFile> binaries;
    std::optional<File> iso; // a data file of 2048-byte sectors
    CdToc toc;
    bool audio_missing = false;
    DiscWarnings warnings;
    std::size_t missing_data_files = 0; // of later data tracks, each told of in the warnings
};

// The disc of a sheet, of an image with a sheet of its name beside it, or of an image alone. The
// error is a sentence for the user.
Result<DiscLayout> disc_place_tracks(const Path& path);

} // namespace kesh
