#include "segacd/cdda.h"

#include <algorithm>

#include "base/byte_order.h"
#include "segacd/cdd.h"
#include "segacd/disc/disc.h"
#include "segacd/gate_array.h"

namespace kesh {

namespace {

constexpr u32 ring_mask = cdda_ring_size - 1;
constexpr u32 sector_samples = cd_raw_sector_size / 4; // 16-bit stereo

// The ring lets the writer run so far ahead of the reader, or fall so far behind, before the
// reader jumps 2000 samples. Recorded sound relies on both bounds.
constexpr u32 least_lead = 500;
constexpr u32 most_lead = 3500;

// A sample read again and again above unity volume grows on each pass until it would overflow, in
// the ring or in the sums and filters of the output after it. It stops far beyond what the output
// can play, where no sum can overflow yet.
constexpr s64 loudest = 1 << 24;

s32 scaled(s32& sample) {
    sample = static_cast<s32>(std::clamp<s64>(
        static_cast<s64>(sample) * cdda_volume / sound_unity_volume, -loudest, loudest));
    return sample;
}

} // namespace

void cdda_resample(std::span<const u8, cd_raw_sector_size> sector) {
    CddaRing& ring = cdda_ring;
    if (ring.restart) {
        ring.restart = false;
        ring.left.fill(0);
        ring.right.fill(0);
        ring.write_position = (ring.read_position + cdda_ring_lead) & ring_mask;
    }
    // The nearest sample below, as the output rate divides the sector's.
    const u32 count = static_cast<u32>(sound_rate) / cd_frames_per_second;
    const u32 step = (sector_samples << 16) / count;
    for (u32 k = 0; k < count; ++k) {
        const u32 source = (k * step >> 16) * 4;
        ring.left[ring.write_position] = static_cast<s16>(load_le<u16>(&sector[source]));
        ring.right[ring.write_position] = static_cast<s16>(load_le<u16>(&sector[source + 2]));
        ring.write_position = (ring.write_position + 1) & ring_mask;
    }
}

void cdda_mix(SoundBuffers frame) {
    cdimage_report_decoding();
    CddaRing& ring = cdda_ring;
    if ((segacd_cdd_control & segacd_cdd_data_track) || !cdd_reading || ring.restart)
        return;
    const u32 lead = (ring.write_position - ring.read_position) & ring_mask;
    if (lead < least_lead)
        ring.read_position = (ring.read_position - cdda_ring_lead) & ring_mask;
    else if (lead > most_lead)
        ring.read_position = (ring.read_position + cdda_ring_lead) & ring_mask;

    const u32 count = static_cast<u32>(sound_frame_samples);
    if (cdda_enabled) {
        for (u32 i = 0; i < count; ++i) {
            const u32 at = (ring.read_position + i) & ring_mask;
            frame.left[i] += scaled(ring.left[at]);
            frame.right[i] += scaled(ring.right[at]);
        }
    }
    ring.read_position = (ring.read_position + count) & ring_mask;
}

} // namespace kesh
