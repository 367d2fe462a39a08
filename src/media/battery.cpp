/*
 * Ties a memory to the file it was loaded from, so that a save doesn't overwrite something
 * unrelated. `origin_` carries this from load to save, and disowning empties it. The cartridge's
 * battery RAM at the end is one user of the class.
 */
#include "media/battery.h"

#include <algorithm>
#include <bit>

#include "base/text.h"
#include "machine/sram.h"
#include "media/directories.h"
#include "media/media_hooks.h"
#include "media/report.h"

namespace kesh {

namespace {

BatteryFile sram_file("SRAM", sram_directory, ".srm");

} // namespace

void BatteryFile::load(std::span<u8> memory) {
    disown();
    const Path path = game_file_path(directory_, suffix_);
    // A missing file counts as the origin too, so later saves may replace what the first one
    // creates. One that exists but fails to load does not.
    if (!file_exists(path) ||
        media_report(load_from(path, game_file_name(directory_, suffix_), memory)))
        origin_ = path;
}

void BatteryFile::save(ByteView memory) {
    std::string name = game_file_name(directory_, suffix_);
    Path path = program_path(name);
    // Without an origin, a save may still create a file but not replace one.
    if (path != origin_ && file_exists(path)) {
        if (!origin_)
            return;
        // The directory setting has changed under the game, to where another save lies.
        path = *origin_;
        name = path;
    }
    if (media_report(file_replace(path, memory)))
        media_hooks.show_message(
            text_format("%s saved in %s", label_, text_printable(name).c_str()));
}

// Leaves `origin_` alone: later saves still go to the game's own file, not to `path`.
Status BatteryFile::load_from(const Path& path, std::string_view name, std::span<u8> memory) const {
    const Result<Bytes> contents = file_read(path, memory.size());
    if (!contents)
        return contents.error();
    std::ranges::copy(*contents, memory.begin());
    media_hooks.show_message(text_format("%s loaded from ", label_).append(text_printable(name)));
    return {};
}

void sram_load() {
    sram_buffer.fill(0);
    sram_file.load(sram_buffer);
}

void sram_save() {
    // With the last non-zero byte at 0x1234, `used` is 0x1235 and 0x2000 bytes are written. The
    // rounding stays inside the buffer as long as its size is a power of two.
    const auto last = std::find_if(sram_buffer.rbegin(), sram_buffer.rend(), std::identity());
    if (const std::size_t used = sram_buffer.rend() - last; used != 0)
        sram_file.save(ByteView(sram_buffer).first(std::bit_ceil(used)));
}

void sram_disown() {
    sram_file.disown();
}

Status sram_load_from(const Path& path, std::string_view name) {
    return sram_file.load_from(path, name, sram_buffer);
}

} // namespace kesh
