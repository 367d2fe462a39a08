/*
 * Moves the two memories between the emulated machine and one file, by way of a single buffer with
 * the internal memory first. The BatteryFile decides which file may be replaced. Loading formats
 * the memories beforehand, so that they are usable without a file.
 */
#include "media/backup_ram.h"

#include <algorithm>
#include <cstring>

#include "media/battery.h"
#include "media/directories.h"
#include "segacd/memory.h"

namespace kesh {

namespace {

constexpr std::size_t block_size = 64;
constexpr std::size_t largest_file = segacd_backup_ram_size + segacd_bram_cart.size();

BatteryFile bram_file("BRAM", bram_directory, ".brm");

// The directory takes the last 64 bytes: in 8 KB, those from 0x1FC0.
void format(std::span<u8> memory) {
    std::ranges::fill(memory, 0);
    bram_format_header(memory.size() / block_size, memory.last<block_size>());
}

Bytes memories() {
    Bytes contents(segacd_backup_ram.begin(), segacd_backup_ram.end());
    const std::span<u8> cart = segacd_ram_cart();
    contents.insert(contents.end(), cart.begin(), cart.end());
    return contents;
}

// `contents` must be laid out as memories() returns it, with the same cartridge plugged.
void put_memories(ByteView contents) {
    std::copy_n(contents.begin(), segacd_backup_ram.size(), segacd_backup_ram.begin());
    std::ranges::copy(contents.subspan(segacd_backup_ram.size()), segacd_ram_cart().begin());
}

} // namespace

// Writes only some of the bytes, so the caller clears the block first. The free count is stored
// four times, high byte first: 128 blocks give 125, or 00 7D.
void bram_format_header(std::size_t blocks, std::span<u8, block_size> header) {
    std::memset(&header[0x00], '_', 11);
    header[0x0F] = 0x40;
    const u16 free_blocks = static_cast<u16>(blocks - 3);
    for (std::size_t offset = 0x10; offset < 0x18; offset += 2) {
        header[offset] = static_cast<u8>(free_blocks >> 8);
        header[offset + 1] = static_cast<u8>(free_blocks);
    }
    std::memcpy(&header[0x20], "SEGA_CD_ROM", 11);
    header[0x2C] = 0x01;
    std::memcpy(&header[0x30], "RAM_CARTRIDGE___", 16);
}

void bram_clear() {
    format(segacd_backup_ram);
    segacd_bram_cart.fill(0);
    if (const std::span<u8> cart = segacd_ram_cart(); !cart.empty())
        format(cart);
}

void bram_load() {
    bram_clear();
    Bytes contents = memories();
    bram_file.load(contents);
    put_memories(contents);
}

void bram_save() {
    Bytes contents = memories();
    const Path path = game_file_path(bram_directory, ".brm");
    // With 72 KB in the memories and 136 KB in the file, the file's last 64 KB are carried over.
    if (const Result<Bytes> old = file_read(path, largest_file);
        old && old->size() > contents.size())
        contents.insert(contents.end(), old->begin() + contents.size(), old->end());
    bram_file.save(contents);
}

void bram_disown() {
    bram_file.disown();
}

Status bram_load_from(const Path& path, std::string_view name) {
    Bytes contents = memories();
    // Only the copy is filled here, so a failure leaves the memories as they were.
    if (Status loaded = bram_file.load_from(path, name, contents); !loaded)
        return loaded;
    put_memories(contents);
    return {};
}

} // namespace kesh
