// CUE sheets: the text that tells which files a disc image is made of, and where each track lies.
#pragma once

#include <string>
#include <vector>

#include "base/file.h"
#include "segacd/disc/toc.h"

namespace kesh {

enum class CueFileType { binary, mp3, wave };

struct CueFile {
    std::string name; // as the sheet writes it
    Path path;        // found beside the sheet, in any case
    // Where its line names no type that is known, the one before it stands, and the tracks are
    // placed as that type would place them; their file is played only if its name says that it is
    // of that type.
    CueFileType type = CueFileType::binary;
    bool typed = true;
};

struct CueTrack {
    u32 number = 0;
    bool audio = false;
    u32 sector_size = cd_raw_sector_size; // as its mode gives it, MODE1/2048 that of an ISO image
    std::size_t file = 0;                 // in CueSheet::files: the one that holds its INDEX 01
    s32 index1 = 0;                       // where INDEX 01 lies in that file, in sectors
};

// Tracks are numbered from 1 without a gap, and each has its INDEX 01.
struct CueSheet {
    std::vector<CueFile> files;
    std::vector<CueTrack> tracks;
};

// The error is a sentence for the user, which names the sheet and the line.
Result<CueSheet> cue_parse(std::string_view text, const Path& sheet);
Result<CueSheet> cue_read(const Path& sheet);

// The file of the first BINARY or ISO line, or failing that an ISO image of the sheet's name.
Result<Path> cdimage_find_data_file(const Path& sheet);

} // namespace kesh
