/*
 * Replays a recorded stream of chip writes. Starting reads the whole file into `records`; each
 * pump then plays as many frames as are due, with `position` carrying the place in the stream from
 * one pump to the next. For each frame the writes go to the chips until an end-of-frame record,
 * the chips are rendered into the accumulators, and sound_write_segment passes the result to the
 * output.
 */
#include "platform/audio/gym_player.h"

#include "host/host.h"
#include "machine/cartridge.h"
#include "machine/country.h"
#include "media/capture/gym.h"
#include "media/directories.h"
#include "platform/audio/sound_output.h"
#include "platform/frames/pacing.h"
#include "platform/video/osd.h"
#include "sound/psg.h"
#include "sound/sound.h"
#include "sound/ym2612.h"

namespace kesh {
namespace {

Bytes records;
std::size_t position = 0;

std::optional<Path> ask_for_file() {
    return host().dialogs.ask_open_file({.title = "Play GYM",
                                         .directory = program_path(gym_directory),
                                         .name = {},
                                         .filters = {{"GYM files", "*.gym"}},
                                         .extension = "gym"});
}

void render_frame() {
    sound_clear_buffers();
    psg_render(sound_buffers(), sound_frame_samples);
    if (ym2612_enabled)
        ym2612_render(sound_buffers(), sound_frame_samples);
    // Without this mark, the sound_write_segment that follows would send silence instead of the
    // accumulators.
    sound_note_new_frame();
}

// False when the file ends first. A record that is cut short isn't applied.
bool gym_play_frame() {
    while (position < records.size()) {
        const auto kind = static_cast<GymRecordKind>(records[position++]);
        // Counted after the kind byte is consumed, so these are the bytes left for its operands.
        const std::size_t operands = records.size() - position;
        switch (kind) {
        case GymRecordKind::end_of_frame: render_frame(); return true;
        case GymRecordKind::ym2612_part0:
        case GymRecordKind::ym2612_part1: {
            if (operands < 2)
                return false;
            // Part 0 uses ports 0 and 1, part 1 uses ports 2 and 3. The record's first byte
            // selects the register on the lower port, and the second is the value for it.
            const unsigned port = kind == GymRecordKind::ym2612_part0 ? 0 : 2;
            ym2612_write(port, records[position++]);
            ym2612_write(port + 1, records[position++]);
            break;
        }
        case GymRecordKind::psg:
            if (operands < 1)
                return false;
            psg_write(records[position++]);
            break;
        }
    }
    return false;
}

} // namespace

bool gym_start_playing(const std::optional<Path>& file) {
    if (rom_loaded || !sound_enabled)
        return false;
    if (gym_playing) {
        osd_show_message("Already playing GYM");
        return false;
    }
    const std::optional<Path> path = file ? file : ask_for_file();
    if (!path)
        return false;
    // The file is read before the region or the sound is touched, so a cancelled dialog or a
    // failed read leaves both as they were.
    Result<Bytes> contents = file_read(*path);
    if (!contents)
        return false;

    // A GYM file's frames are sixtieths of a second.
    system_pal = false;
    sound_init(system_pal);
    if (!sound_reopen()) {
        osd_show_message("Can't initialise sound");
        return false;
    }
    video_restart_pacing();
    records = std::move(*contents);
    position = 0;
    gym_playing = true;
    osd_show_message("Starting to play GYM");
    return true;
}

bool gym_stop_playing() {
    if (!gym_playing) {
        osd_show_message("Already stopped");
        return false;
    }
    gym_playing = false;
    records = Bytes();
    sound_clear_buffer();
    osd_show_message("Stop playing GYM");
    return true;
}

int gym_play_pump() {
    if (!gym_playing)
        return 0;
    const std::optional<int> free_segments = sound_free_segments();
    // While the output is closed or its cursor is stuck, video_frames_due gives the count instead.
    const int due = free_segments ? *free_segments : video_frames_due(sound_segment_count);
    for (int frame = 0; frame < due; ++frame) {
        if (!gym_play_frame()) {
            gym_stop_playing();
            // The frame that met the end wasn't written and isn't counted: if the third of five
            // due frames finds no more records, the result is 2.
            return frame;
        }
        sound_write_segment();
    }
    return due;
}

} // namespace kesh
