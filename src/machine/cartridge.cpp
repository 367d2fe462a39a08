/*
 * Turns an image in file order into the host words of rom_image and back, and reads its header.
 * rom_insert sets the shared state, and the checksum functions then work on the stored words,
 * doing nothing while no game is loaded.
 */
#include "machine/cartridge.h"

#include <algorithm>

#include "base/byte_order.h"
#include "machine/system.h"

namespace kesh {
namespace {

constexpr u32 header_end = 0x200;

} // namespace

RomHeader rom_read_header(ByteView image) {
    // A full-size buffer of zeros lets every field be read without a bounds check, however short
    // the image is.
    std::array<u8, header_end> bytes{};
    std::copy_n(image.begin(), std::min(image.size(), bytes.size()), bytes.begin());
    const auto text = [&](u32 at, u32 size) { return std::string(&bytes[at], &bytes[at + size]); };
    const auto address = [&](u32 at) { return load_be<u32>(&bytes[at]); };

    // rom_length counts both ends: 0 to 0x7FFFF gives 0x80000.
    return {
        .console_name = text(0x100, 16),
        .release_info = text(0x110, 16),
        .domestic_name = text(0x120, 48),
        .overseas_name = text(0x150, 48),
        .type = text(0x180, 2),
        .product_code = text(0x182, 12),
        .checksum = load_be<u16>(&bytes[rom_checksum_address]),
        .io_support = text(0x190, 16),
        .rom_start = address(0x1A0),
        .rom_end = address(0x1A4),
        .rom_length = address(0x1A4) - address(0x1A0) + 1,
        .ram_info = text(0x1A8, 12),
        .sram_start = address(0x1B4),
        .sram_end = address(0x1B8),
        .modem = text(0x1BC, 12),
        .memo = text(0x1C8, 40),
        .countries = text(0x1F0, 3),
    };
}

void rom_insert(ByteView image) {
    rom_size = static_cast<u32>(std::min<std::size_t>(image.size(), rom_capacity));
    // The fill clears what a longer image left behind. It must precede the swap, which pairs an
    // odd last byte with the zero after it.
    std::fill(std::copy_n(image.begin(), rom_size, rom_image.begin()), rom_image.end(), 0);
    copy_swapping_words(rom_image.data(), rom_image.data(), rom_words().size());
    rom_loaded = rom_read_header(image);
}

Bytes rom_file_image() {
    // The swap needs whole words, so an image of 5 bytes is swapped as 6 and then cut.
    Bytes image(rom_words().size());
    copy_swapping_words(image.data(), rom_image.data(), image.size());
    image.resize(rom_size);
    return image;
}

u16 rom_header_checksum() {
    if (!rom_loaded)
        return 0;
    u16 sum = 0;
    // The sum wraps at 16 bits. It starts behind the header, so storing the result doesn't change
    // it.
    for (u32 address = header_end; address < rom_size; address += 2)
        sum += load_le<u16>(&rom_image[address]);
    return sum;
}

void rom_fix_checksum() {
    if (!rom_loaded || rom_size == 0)
        return;
    const u16 checksum = rom_header_checksum();
    store_le<u16>(&rom_image[rom_checksum_address], checksum);
    system_profile.checksum_fixed(checksum);
}

} // namespace kesh
