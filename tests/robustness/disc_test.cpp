// CUE sheets, fed damaged copies of a good one. A disc that opens has sectors read all over it.
#include <gtest/gtest.h>

#include "base/text.h"
#include "robustness/mutation.h"
#include "segacd/cdc.h"
#include "segacd/cdd.h"
#include "segacd/disc/disc.h"
#include "segacd/gate_array.h"

namespace kesh::test {
namespace {

// Raw sectors: a data track that starts as a Sega CD disc does, or audio.
Bytes raw_sectors(s32 count, bool data) {
    Bytes sectors(static_cast<std::size_t>(count) * cd_raw_sector_size);
    for (std::size_t at = 0; at < sectors.size(); ++at)
        sectors[at] = static_cast<u8>(at * 7 + (at >> 11));
    if (data)
        std::ranges::copy(std::string_view("SEGADISCSYSTEM  "), &sectors[16]);
    return sectors;
}

// As the drive does while it plays or reads, on both sides of every track's start.
void read_across(const CdToc& toc) {
    for (u32 track = toc.first; track <= toc.last + 1u; ++track) {
        const s32 start =
            track > toc.last ? cdimage_msf_to_lba(toc.lead_out().start) : toc.start_lba(track);
        for (const s32 offset : {-151, -1, 0, 1, 2000}) {
            for (const bool data : {true, false}) {
                segacd_cdd_control = data ? segacd_cdd_data_track : 0;
                cdc_state.ctrl[0] = 0x84;
                cdd_position = start + offset;
                cdimage_read_sector();
            }
        }
    }
}

TEST(DiscReader, CueSheets) {
    cdc_reset();
    cdd_reset();
    segacd_interrupt_mask = 0xFF;
    const ScratchDirectory folder;
    Bytes image = raw_sectors(300, true);
    const Bytes audio = raw_sectors(300, false);
    image.insert(image.end(), audio.begin(), audio.end());
    folder.write("game.bin", image);
    folder.write("last.bin", raw_sectors(150, false));
    const std::string_view sheet = "FILE \"game.bin\" BINARY\n"
                                   "  TRACK 01 MODE1/2352\n"
                                   "    INDEX 01 00:00:00\n"
                                   "  TRACK 02 AUDIO\n"
                                   "    PREGAP 00:01:00\n"
                                   "    INDEX 00 00:04:00\n"
                                   "    INDEX 01 00:06:00\n"
                                   "FILE \"last.bin\" BINARY\n"
                                   "  TRACK 03 AUDIO\n"
                                   "    INDEX 01 00:00:00\n";
    feed_damaged_copies(folder, {"game.cue", text_as_bytes(sheet), [](const Path& file) {
                                     const bool opened = static_cast<bool>(cdimage_open(file));
                                     if (opened)
                                         read_across(cdd_toc);
                                     cdimage_close();
                                     return opened;
                                 }});
}

} // namespace
} // namespace kesh::test
