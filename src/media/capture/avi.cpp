/*
 * Writes captured frames to an AVI file and moves on to a numbered next one when the format
 * changes or the file is full. Starting asks the user, fixes the format and opens the first file;
 * after that each picture or sound is checked against `avi_format` before it is written. An open
 * writer is what makes the write routines act. Failures of opening, writing and closing all end in
 * abandon(), which closes the file and tells the user.
 */
#include "media/capture/avi.h"

#include "base/text.h"
#include "host/avi_file.h"
#include "host/host.h"
#include "machine/cartridge.h"
#include "machine/country.h"
#include "media/directories.h"

namespace kesh {

namespace {

constexpr int full_height = 240;

// The file being written, while there is a dump.
std::unique_ptr<AviFile> avi_writer;
// The format of the current file. A frame that differs from it starts another.
AviFormat avi_format;
Path avi_base_path;
int avi_split_index = 0;
std::vector<u32> converted;

int frame_rate() {
    return system_pal ? 50 : 60;
}

// game.avi, game002.avi, game003.avi and so on.
Path current_path() {
    // Index 0 is the bare name and index 1 gives 002, so there is no 001.
    if (avi_split_index == 0)
        return avi_base_path;
    return avi_base_path.parent_path() /
           (avi_base_path.stem().string() + text_format("%03d", avi_split_index + 1) +
            avi_base_path.extension().string());
}

Status close_file() {
    // Moving the writer out first leaves none behind even when finishing fails. Without a file
    // this succeeds.
    const std::unique_ptr<AviFile> file = std::move(avi_writer);
    return file ? file->finish() : Status();
}

// The dump is over before the box is shown, whatever the main window does meanwhile.
void abandon(const std::string& message) {
    avi_dumping = false;
    static_cast<void>(close_file());
    host().dialogs.tell(message, "Error", MessageIcon::error);
}

// Not a mere test: a failure ends the dump and shows a box, so callers only have to return.
bool succeeded(const Status& written) {
    if (!written)
        abandon("The AVI dump has stopped.\n" + written.error().message);
    return static_cast<bool>(written);
}

bool avi_open_file() {
    const Path path = current_path();
    Result<std::unique_ptr<AviFile>> file = AviFile::create(path, avi_format);
    if (!file) {
        // With its cause: a missing compressor or library fails here too.
        abandon(text_format("Failed to open AVI file \"%s\".\n"
                            "It might be read-only or locked by another program.\n\n%s",
                            text_printable(path.native()).c_str(), file.error().message.c_str()));
        return false;
    }
    avi_writer = std::move(*file);
    return true;
}

// A file has one shape of picture and of sound, so any change takes the next file.
bool continue_in(const AviFormat& format) {
    if (!succeeded(close_file()))
        return false;
    ++avi_split_index;
    avi_format = format;
    return avi_open_file();
}

bool file_is_full() {
    // Compared in whole kilobytes, 1953 MB being 1999872 of them. Only avi_write_frame asks, so a
    // file can pass the limit by the last picture and its sound.
    return avi_split_mb > 0 && avi_writer->bytes_written() / 1024 > avi_split_mb * u64{1024};
}

AviFormat with_sound(AviFormat format, int rate, int channels) {
    format.sound_rate = avi_sound ? rate : 0;
    format.sound_channels = avi_sound ? channels : 0;
    return format;
}

} // namespace

bool avi_start_from_menu(const PictureFrame& picture, const SoundFrame& sound) {
    if (!rom_loaded || avi_dumping)
        return false;
    const std::optional<Path> path = host().dialogs.ask_save_file({
        .title = "Save AVI",
        .directory = program_path(movie_directory),
        .name = rom_game_name + ".avi",
        .filters = {{"AVI", "*.avi"}},
        .extension = "avi",
    });
    if (!path)
        return false;
    const std::optional<std::size_t> compressor =
        host().dialogs.choose("Video Compression", avi_compressor_names());
    if (!compressor)
        return false;

    // Nothing has changed up to here, so cancelling either dialog leaves no trace.
    avi_base_path = *path;
    avi_split_index = 0;
    // The height holds for the whole dump. Later pictures of another height are centred in it, not
    // given a new file.
    const int height = avi_fit_height ? shot_height(picture) : full_height;
    avi_format = with_sound({shot_width(picture), height, frame_rate(), *compressor}, sound.rate,
                            sound.channels);
    avi_dumping = avi_open_file();
    if (video_clean_avi)
        avi_write_audio(sound);
    // Not simply true: the sound just written may have failed and ended the dump.
    return avi_dumping;
}

bool avi_write_frame(const PictureFrame& picture) {
    if (!avi_writer)
        return false;
    AviFormat format = avi_format;
    format.width = shot_width(picture);
    format.frame_rate = frame_rate();
    // Turning the sound off doesn't split the file by itself, but the next file opened here then
    // has no sound track.
    if ((format != avi_format || file_is_full()) &&
        !continue_in(with_sound(format, format.sound_rate, format.sound_channels)))
        return false;

    converted.resize(format.width * format.height);
    shot_convert_frame(picture, converted);
    return succeeded(avi_writer->write_picture(converted));
}

bool avi_write_audio(const SoundFrame& sound) {
    // Empty sound is dropped before its format is compared, so it can't start a new file.
    if (!avi_writer || !avi_sound || sound.samples.empty())
        return false;
    const AviFormat format = with_sound(avi_format, sound.rate, sound.channels);
    if (format != avi_format && !continue_in(format))
        return false;
    return succeeded(avi_writer->write_sound(sound.samples));
}

void avi_stop() {
    avi_dumping = false;
    succeeded(close_file());
}

} // namespace kesh
