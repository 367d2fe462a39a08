#include "media/rom_file.h"

#include "base/path.h"
#include "base/text.h"
#include "host/host.h"
#include "machine/cartridge.h"
#include "media/archive/archive.h"
#include "media/archive/tempfile.h"
#include "media/directories.h"
#include "media/ips.h"

namespace kesh {

namespace {

constexpr std::size_t probe_size = 1024;

// An SMD file is a header and blocks, each with the odd bytes first and then the even ones.
constexpr std::size_t smd_header_size = 512;
constexpr std::size_t smd_block_size = 16384;

RomImageType detect_by_name(std::string_view name) {
    const std::string_view file = member_file_name(name);
    const std::string extension = path_extension(file);
    if (extension == "cue" || extension == "iso" || extension == "raw")
        return RomImageType::segacd_iso;
    if (extension == "smd" || extension == "gen")
        return RomImageType::genesis;
    if (text_lower(file).find("32x") != std::string::npos)
        return RomImageType::sega32x;
    return extension == "bin" ? RomImageType::genesis : RomImageType::archive;
}

RomImageType detect_by_contents(const Path& path) {
    Result<Bytes> start = file_read(path, probe_size);
    if (!start)
        return RomImageType::unreadable;
    start->resize(probe_size);
    const auto holds = [&](std::size_t offset, std::string_view text) {
        return text_equal_nocase(bytes_as_text(*start).substr(offset, text.size()), text);
    };

    if (holds(0, "SEGADISCSYSTEM"))
        return RomImageType::segacd_iso;
    if (holds(16, "SEGADISCSYSTEM"))
        return RomImageType::segacd_bin;

    // A 32X cartridge has jumps at 0x200, whose opcode starts with the byte 'N'.
    const bool named_32x = text_lower(path.native()).ends_with("32x");
    // Interleaved, "SEGA 32X" shows as every second letter.
    if (!holds(0x100, "SEGA") && (holds(0x280, "EA") || holds(8, "\xAA\xBB\x06"))) {
        const bool is_32x = (named_32x && holds(0x100, "N")) || holds(0x282, "3X");
        return is_32x ? RomImageType::sega32x_smd : RomImageType::genesis_smd;
    }
    const bool is_32x = (named_32x && holds(0x200, "N")) || holds(0x105, "32X");
    return is_32x ? RomImageType::sega32x : RomImageType::genesis;
}

// What is left after the last whole block stays as it is.
Bytes rom_deinterleave_smd(ByteView file) {
    const ByteView blocks = file.subspan(smd_header_size);
    Bytes image(blocks.begin(), blocks.end());
    constexpr std::size_t half = smd_block_size / 2;
    for (std::size_t block = 0; block + smd_block_size <= image.size(); block += smd_block_size) {
        for (std::size_t i = 0; i < half; ++i) {
            image[block + 2 * i] = blocks[block + half + i];
            image[block + 2 * i + 1] = blocks[block + i];
        }
    }
    return image;
}

// A bad patch doesn't keep the game from starting, but it is told of: one that is cut short leaves
// the image half patched, which would otherwise run as if it were whole.
void apply_game_patch(Bytes& image) {
    const Path path = game_file_path(ips_directory, ".ips");
    if (!file_exists(path))
        return;
    const Result<Bytes> patch = file_read(path);
    const Status applied = patch ? rom_apply_ips(image, *patch) : patch.error();
    if (!applied) {
        host().dialogs.tell(text_format("There is a problem with the patch \"%s\".\n%s",
                                        text_printable(path.native()).c_str(),
                                        applied.error().message.c_str()),
                            "Warning", MessageIcon::warning);
    }
}

} // namespace

RomImageType rom_detect_format(std::string_view name) {
    const std::size_t outer = archive_outer_size(name, program_path);
    const Path path = program_path(name.substr(0, outer));
    // Listing an archive can take long, and the menu asks about every recent game.
    if (outer != name.size())
        return file_exists(path) ? detect_by_name(name) : RomImageType::unreadable;
    // A sheet is a disc, whose files the disc layer reads and judges itself.
    if (path_extension(path.native()) == "cue")
        return file_exists(path) ? RomImageType::segacd_iso : RomImageType::unreadable;
    if (const Result<ArchiveFile> file = archive_file_open(path); file && file->is_archive())
        return detect_by_name(name);
    return detect_by_contents(path);
}

Result<Bytes> rom_read_file(const Path& path, bool interleaved) {
    Result<Bytes> image = file_read(path, rom_capacity + 1);
    if (!image)
        return image;
    if (image->size() > rom_capacity)
        return Error{"The file is too large to be a cartridge."};
    if (image->size() <= (interleaved ? smd_header_size : 0))
        return Error{"The file is too small to be a cartridge."};

    if (interleaved)
        *image = rom_deinterleave_smd(*image);
    apply_game_patch(*image);
    return image;
}

Result<Bytes> rom_load_bios(std::string_view name) {
    const Result<ObtainedFile> file =
        archive_obtain_file("bios", program_file_name(name), archive_extensions_rom);
    if (!file)
        return file.error();
    Result<Bytes> image = rom_read_file(file->path, false);
    tempfile_release(file->path);
    return image;
}

} // namespace kesh
