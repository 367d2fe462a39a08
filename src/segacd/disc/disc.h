// The disc in the emulated drive: an image, or what lies in one of the host's drives.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/file.h"
#include "segacd/cdd.h"

namespace kesh {

enum class DiscSource : u32 { real_drive, cue_sheet, single_image };

inline DiscSource cdimage_source = DiscSource::single_image;
inline bool cdimage_disc_present = false;

// The image has no audio tracks, has one that can't be played, or runs past the last time of a
// disc, where its audio tracks may not play as they should.
inline bool cdimage_audio_missing = false;

// Bytes 0x100 to 0x2FF of the first sector, which are laid out like a cartridge's header.
using DiscHeader = std::array<u8, 512>;
inline DiscHeader cdimage_header{};

// What the user should know of an image that can be used all the same.
struct DiscWarning {
    std::string caption;
    std::string text;
};

using DiscWarnings = std::vector<DiscWarning>;

// Both replace the open disc and fill `cdd_toc` and the variables above. After an error the open
// disc is as it was. A drive without a disc is no error.
Result<DiscWarnings> cdimage_open(const Path& path);
Status cdimage_open_real_drive();

// A kept image serves the next cdimage_open of the same path, with the tracks that it has decoded.
enum class KeepTracks { no, yes };
void cdimage_close(KeepTracks keep = KeepTracks::no);

// Has these tracks decoded in the background, the largest first, if they are MP3 files.
void cdda_prefetch(const CdTrackSet& tracks);

// The same for the drive's current track, ahead of all others.
void cdda_queue_current_track();

// Hands the image's sector at `cdd_position` to the controller, and to the CD audio if it is that.
void cdimage_read_sector();

// Tells the layers above of the tracks that the worker has begun to decode and of those it
// couldn't, on the main thread; once a frame.
void cdimage_report_decoding();

} // namespace kesh
