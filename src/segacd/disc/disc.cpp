/*
 * Keeps the disc of the emulated drive and hands its sectors to the CD controller. An image is
 * built in full before the open one is closed, and is then installed, which copies its table of
 * contents, header and flags to the shared variables. A real drive fills the same variables but
 * leaves `open_disc` null, so the functions that serve an image return at once. Reads start from
 * `cdd_position` and end in an ISO file, the raw files or the MP3 decoder.
 */
#include "segacd/disc/disc.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "segacd/cdc.h"
#include "segacd/cdda.h"
#include "segacd/disc/placement.h"
#include "segacd/disc/real_drive.h"
#include "segacd/disc/track_decoder.h"
#include "segacd/gate_array.h"
#include "segacd/segacd_hooks.h"

namespace kesh {

namespace {

// The placed tracks, and what decodes those that are MP3 files.
struct DiscImage : DiscLayout {
    Path opened_as;
    // Made for every image, also one without MP3 tracks, so its users need no null check.
    std::unique_ptr<TrackDecoder> decoder;
};

std::unique_ptr<DiscImage> open_disc;
// At most one image, put aside by cdimage_close(KeepTracks::yes).
std::unique_ptr<DiscImage> kept_disc;

Result<std::unique_ptr<DiscImage>> build(const Path& path) {
    Result<DiscLayout> layout = disc_place_tracks(path);
    if (!layout)
        return layout.error();
    // One entry for each track, empty where it isn't MP3, so that the decoder's indexes are those
    // of `tracks`.
    std::vector<Path> mp3_files;
    for (const ImageTrack& track : layout->tracks)
        mp3_files.push_back(track.kind == TrackKind::mp3 ? track.path : Path());
    return std::make_unique<DiscImage>(
        DiscImage{std::move(*layout), path, std::make_unique<TrackDecoder>(std::move(mp3_files))});
}

// Must not be given null. The values are copied, since later reads still use the image's own.
void install(std::unique_ptr<DiscImage> disc) {
    open_disc = std::move(disc);
    cdd_toc = open_disc->toc;
    cdimage_header = open_disc->header;
    cdimage_source = open_disc->source;
    cdimage_audio_missing = open_disc->audio_missing;
    cdimage_disc_present = true;
}

void clear_cdda_ring() {
    cdda_ring.left.fill(0);
    cdda_ring.right.fill(0);
}

// What the worker has to tell: the tracks it begins to decode, and those it can't.
void report_decoding(TrackDecoder& decoder) {
    // The decoder counts tracks from 0 and the hook from 1: index 1 is told as track 2.
    while (const std::optional<u32> track = decoder.take_started())
        segacd_hooks.track_loading(static_cast<int>(*track) + 1);
    while (const std::optional<std::string> failure = decoder.take_failure())
        segacd_hooks.disc_failed(*failure);
}

// Bytes of the raw files taken as one, with zeros where none lies.
void read_raw(const DiscImage& disc, s64 offset, std::span<u8> to) {
    std::ranges::fill(to, 0);
    if (offset < 0)
        return;
    const u64 from = static_cast<u64>(offset);
    for (const BinaryFile& binary : disc.binaries) {
        const u64 end = binary.base + binary.file.size();
        // Passing over files that don't overlap keeps the unsigned subtractions below from
        // wrapping. A read of 2048 bytes at 1000, with files at 0 to 1999 and from 2000 on, takes
        // 1000 bytes of the first and 1048 of the second.
        if (from + to.size() <= binary.base || from >= end)
            continue;
        const u64 first = std::max(from, binary.base);
        const u64 last = std::min<u64>(from + to.size(), end);
        (void)binary.file.read_at(first - binary.base,
                                  to.subspan(first - from, static_cast<std::size_t>(last - first)));
    }
}

void read_audio_sector(DiscImage& disc) {
    CdSector sector{};
    const u32 track = disc.toc.track_at(cdd_position);
    const u32 index = disc.toc.index_of(track);
    ImageTrack& record = disc.tracks[index];
    // A position before the track's start reads its first sector, and the cast below never sees a
    // negative number.
    const s64 into = std::max<s64>(cdd_position - disc.starts[index], 0);
    switch (record.kind) {
    case TrackKind::mp3: {
        const TrackDecoder::WaitHooks hooks{[] {}, [] { segacd_hooks.stalling(); }};
        disc.decoder->read(index, static_cast<u64>(into) * cd_raw_sector_size + cd_raw_data_offset,
                           sector, hooks);
        // Tells at once what this read brought about, without waiting for cdimage_report_decoding.
        report_decoding(*disc.decoder);
        cdda_resample(sector);
        break;
    }
    case TrackKind::binary_audio:
        read_raw(disc, (record.first_sector + into) * cd_raw_sector_size + cd_raw_data_offset,
                 sector);
        cdda_resample(sector);
        break;
    default: break;
    }
    // The controller gets a sector for each kind of track, all zeros where neither case above
    // applies.
    cdc_decode_sector(sector);
}

} // namespace

Result<DiscWarnings> cdimage_open(const Path& path) {
    if (kept_disc && kept_disc->opened_as == path) {
        // Taken out first, because cdimage_close by default drops the kept image.
        std::unique_ptr<DiscImage> kept = std::exchange(kept_disc, nullptr);
        cdimage_close();
        clear_cdda_ring();
        install(std::move(kept));
        // The warnings were handed over when the image was first opened.
        return DiscWarnings{};
    }
    Result<std::unique_ptr<DiscImage>> disc = build(path);
    if (!disc)
        return disc.error();
    DiscWarnings warnings = std::exchange((*disc)->warnings, {});
    cdimage_close();
    kept_disc.reset();
    clear_cdda_ring();
    install(std::move(*disc));
    return warnings;
}

Status cdimage_open_real_drive() {
    const Result<RealDisc> disc = real_drive_load();
    if (!disc)
        return disc.error();
    // Only once the drive has answered, so that an error leaves the open disc alone.
    cdimage_close();
    kept_disc.reset();
    clear_cdda_ring();
    cdimage_source = DiscSource::real_drive;
    cdimage_disc_present = disc->present;
    cdimage_audio_missing = false;
    cdd_toc = disc->toc;
    cdimage_header = disc->header;
    return {};
}

// With KeepTracks::yes and no open image, one kept earlier stays. `cdd_toc` and the cdimage
// variables aren't touched here.
void cdimage_close(KeepTracks keep) {
    cdd_tracks_used.reset();
    if (keep == KeepTracks::yes && open_disc)
        kept_disc = std::move(open_disc);
    open_disc.reset();
    if (keep == KeepTracks::no)
        kept_disc.reset();
}

void cdda_prefetch(const CdTrackSet& tracks) {
    if (!open_disc)
        return;
    std::vector<u32> wanted;
    for (u32 index = 0; index < open_disc->tracks.size(); ++index) {
        // Tracks beyond the end of the set count as not wanted.
        if (index < tracks.size() && tracks[index] &&
            open_disc->tracks[index].kind == TrackKind::mp3)
            wanted.push_back(index);
    }
    open_disc->decoder->prefetch(wanted);
}

void cdda_queue_current_track() {
    if (!open_disc)
        return;
    const u32 index = open_disc->toc.index_of(cdd_current_track);
    if (open_disc->tracks[index].kind == TrackKind::mp3)
        open_disc->decoder->request(index);
}

void cdimage_report_decoding() {
    if (open_disc)
        report_decoding(*open_disc->decoder);
}

void cdimage_read_sector() {
    DiscImage* disc = open_disc.get();
    if (!disc)
        return;
    if (!(segacd_cdd_control & segacd_cdd_data_track)) {
        read_audio_sector(*disc);
        return;
    }
    // The data track reaches as far as its file, or up to the next track.
    const s32 lba = std::clamp(cdd_position, 0, std::max(disc->tracks[0].length - 1, 0));
    std::array<u8, cd_data_sector_size> sector{};
    if (disc->iso) {
        (void)disc->iso->read_at(static_cast<u64>(lba) * cd_data_sector_size, sector);
    } else {
        // Raw sectors carry other bytes before their data, which the offset skips; an ISO image
        // holds the data alone.
        read_raw(*disc, static_cast<s64>(lba) * cd_raw_sector_size + cd_raw_data_offset, sector);
    }
    cdc_decode_sector(sector);
}

} // namespace kesh
