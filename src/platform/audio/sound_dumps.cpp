/*
 * Starts, stops and feeds the sound captures. A start command opens a numbered file and then
 * raises its flag; sound_dump_frame looks at the flags and passes each frame on; a stop command
 * lowers the flag and closes the file. The AVI dump is fed here too, but video_avi_takes_frames
 * decides when.
 */
#include "platform/audio/sound_dumps.h"

#include "machine/cartridge.h"
#include "media/capture/avi.h"
#include "media/capture/gym.h"
#include "media/capture/wav.h"
#include "media/directories.h"
#include "platform/audio/sound_output.h"
#include "platform/video/capture_commands.h"
#include "platform/video/osd.h"
#include "sound/ym2612.h"

namespace kesh {
namespace {

constexpr std::string_view wav_error = "Error in WAV dumping";

// Gives back false so that a command can show its reason and fail in one statement.
bool refuse(std::string_view message) {
    osd_show_message(message);
    return false;
}

// A dump begins in the middle of a piece, so it first has to set the instruments.
void write_ym2612_registers() {
    // Both ends are included: 96 and 24 addresses, written for both parts, make 240 events.
    constexpr std::pair<int, int> ranges[] = {{0x30, 0x8F}, {0xA0, 0xB7}};
    const YM2612Snapshot registers = ym2612_copy_registers();
    for (const auto& [first, last] : ranges) {
        for (int address = first; address <= last; ++address) {
            gym_write_event(GymRecordKind::ym2612_part0, address, registers[address]);
            // The snapshot keeps the second part's registers 0x100 higher, while the event carries
            // the plain address and tells the parts apart by its kind.
            gym_write_event(GymRecordKind::ym2612_part1, address, registers[0x100 + address]);
        }
    }
    // These registers serve the whole chip and exist in part 0 only. They come last so that the
    // key register, 0x28, finds the instruments set.
    for (const u8 address : {0x22, 0x27, 0x28})
        gym_write_event(GymRecordKind::ym2612_part0, address, registers[address]);
}

} // namespace

bool wav_start_dump_command() {
    if (!sound_playing() || !rom_loaded)
        return false;
    if (wav_dumping)
        return refuse("WAV sound is already dumping");
    if (!wav_open_numbered(game_file_path(wav_directory, ""), sound_rate, sound_channels()))
        return refuse(wav_error);
    wav_dumping = true;
    osd_show_message("Starting to dump WAV sound");
    return true;
}

bool wav_stop_dump_command() {
    if (!wav_dumping)
        return refuse("Already stopped");
    // The flag falls before the close, so even a failed close ends the dump and a later start
    // isn't refused as already dumping.
    wav_dumping = false;
    if (!wav_close())
        return refuse(wav_error);
    osd_show_message("WAV dump stopped");
    return true;
}

bool gym_start_dump() {
    if (!rom_loaded)
        return false;
    if (gym_dumping)
        return refuse("GYM sound is already dumping");
    if (const Status opened = gym_open_numbered(game_file_path(gym_directory, "")); !opened)
        return refuse(opened.error().message);
    // This needs the open file, and runs before the flag is raised so that the registers precede
    // the first end of frame.
    write_ym2612_registers();
    gym_dumping = true;
    osd_show_message("Starting to dump GYM sound");
    return true;
}

bool gym_stop_dump() {
    if (!gym_dumping)
        return refuse("Already stopped");
    gym_dumping = false;
    sound_clear_buffer();
    if (const Status closed = gym_close(); !closed)
        return refuse(closed.error().message);
    osd_show_message("GYM dump stopped");
    return true;
}

void sound_stop_dumps() {
    // The flags are tested here because a stop command would otherwise report "Already stopped"
    // for a dump that never ran.
    if (wav_dumping)
        wav_stop_dump_command();
    if (gym_dumping)
        gym_stop_dump();
}

// A dump whose write fails stays open, and tries again with the next frame.
void sound_dump_frame() {
    if (wav_dumping && !wav_write(sound_plain_frame()))
        osd_show_message(wav_error);
    if (video_avi_takes_frames())
        avi_write_audio(sound_plain_frame());
    // No samples are passed here, since a GYM file holds chip writes; the frame only has to be
    // ended.
    if (gym_dumping) {
        if (const Status written = gym_end_frame(); !written)
            osd_show_message(written.error().message);
    }
}

} // namespace kesh
