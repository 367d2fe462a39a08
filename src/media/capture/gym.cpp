/*
 * Writes to the sound chips arrive through hooks, gather as records in memory and reach the file a
 * whole frame at a time. Opening sets the hooks and turns logging on; closing turns it off and
 * writes what is still pending. The routines share `dump`, which is empty while no file is open.
 */
#include "media/capture/gym.h"

#include <optional>

#include "media/capture/numbered_file.h"
#include "sound/sound_hooks.h"

namespace kesh {

namespace {

struct GymDumpState {
    File file;
    u64 size = 0;
    Bytes pending{};
};

std::optional<GymDumpState> dump;

Status flush(GymDumpState& state) {
    if (Status written = append_whole(state.file, state.size, state.pending); !written)
        return written;
    // Moves on only after a full append, so a retry writes the same records at the same offset.
    state.size += state.pending.size();
    state.pending.clear();
    return {};
}

} // namespace

Status gym_open_numbered(const Path& base) {
    Result<NumberedFile> created =
        numbered_file_create(base, "gym", {}, "Too much GYM files in your GYM directory");
    if (!created)
        return created.error();
    dump = GymDumpState{std::move(created->file)};

    sound_hooks.ym2612_written = [](int part, u8 address, u8 value) {
        gym_write_event(part == 0 ? GymRecordKind::ym2612_part0 : GymRecordKind::ym2612_part1,
                        address, value);
    };
    sound_hooks.psg_written = [](u8 value) { gym_write_event(GymRecordKind::psg, value); };
    sound_hooks.logging = true;
    return {};
}

void gym_write_event(GymRecordKind kind, u8 first, u8 second) {
    if (!dump)
        return;
    dump->pending.push_back(static_cast<u8>(kind));
    if (kind != GymRecordKind::end_of_frame)
        dump->pending.push_back(first);
    // A record takes one byte for the end of a frame, two for the PSG and three for the YM2612:
    // register 0x28 set to 0xF0 in part 0 gives 01 28 F0.
    if (kind == GymRecordKind::ym2612_part0 || kind == GymRecordKind::ym2612_part1)
        dump->pending.push_back(second);
}

Status gym_end_frame() {
    gym_write_event(GymRecordKind::end_of_frame);
    return dump ? flush(*dump) : Status();
}

Status gym_close() {
    sound_hooks.logging = false;
    // Emptied first, so a failed flush still leaves no dump open.
    std::optional<GymDumpState> ended = std::exchange(dump, std::nullopt);
    if (!ended)
        return {};
    if (Status written = flush(*ended); !written)
        return written;
    return ended->file.sync();
}

} // namespace kesh
