/*
 * Lays out the 68000's address space for the 32X. A table of read and write handlers is built once
 * from the Genesis set, with the frame buffer, the I/O page and the cartridge's upper copies
 * added. Later changes to the adapter or the ROM bank patch bus_main_pages and the fetch regions
 * instead of rebuilding that table. Handlers look at sys32x_regs on each access, so a change of
 * the VDP's owner or of RV in the data path takes effect without remapping.
 */
#include "32x/bus_m68k.h"

#include <algorithm>

#include "32x/registers.h"
#include "32x/sys32x.h"
#include "32x/vdp32x.h"
#include "cpu/m68k/m68k.h"
#include "machine/bus_io.h"
#include "machine/cartridge.h"
#include "machine/system.h"

namespace kesh {

namespace {

// The unit of window_page and of the read table: 512 KB.
constexpr u32 page_size = 0x80000;
constexpr u32 cartridge_pages = 8;
constexpr u32 sram_address = 0x200000;
constexpr u32 frame_buffer_address = 0x800000;
constexpr u32 fixed_rom_address = 0x880000;
constexpr u32 rom_window_address = 0x900000;
constexpr u32 io_address = 0xA00000;

constexpr u32 signature_address = 0xA130EC;
constexpr u32 registers_address = 0xA15100;
constexpr u32 registers_end = 0xA15140;
constexpr u32 vdp_address = 0xA15180;
constexpr u32 palette_address = 0xA15200;
constexpr u32 palette_end = 0xA15400;

// "MARS" in ASCII, as two big-endian words.
constexpr std::array<u16, 2> mars = {0x4D41, 0x5253};

enum class IoPart { genesis, signature, registers, vdp, palette, nothing };

// The comparisons go up through the addresses, and each relies on the ones before it. The gap from
// 0xA15140 to 0xA1517F is nothing, and so are the VDP's registers and palette while the SH-2s own
// them.
IoPart io_part(u32 address) {
    if (address < signature_address || address >= palette_end)
        return IoPart::genesis;
    if (address < registers_address)
        return IoPart::signature;
    if (address < registers_end)
        return IoPart::registers;
    if (address < vdp_address || sys32x_regs.sh2_owns_vdp)
        return IoPart::nothing;
    return address < palette_address ? IoPart::vdp : IoPart::palette;
}

u8 io_read_byte(u32 address) {
    switch (io_part(address)) {
    case IoPart::genesis: return bus_main_io_read_byte(address);
    // Bit 1 of the address picks the word: 0xA130EC gives 0x4D41 and 0xA130EE gives 0x5253. The
    // pair repeats up to the adapter's registers.
    case IoPart::signature: return bus_byte_of_word(mars[address >> 1 & 1], address);
    case IoPart::registers: return sys32x_m68k_read_byte(address & 0x3F);
    case IoPart::vdp: return vdp32x_read_byte(address & 0xF);
    // Bytes of the palette end up here too; only words reach it.
    default: return 0;
    }
}

u16 io_read_word(u32 address) {
    switch (io_part(address)) {
    case IoPart::genesis: return bus_main_io_read_word(address);
    case IoPart::signature: return mars[address >> 1 & 1];
    case IoPart::registers: return sys32x_m68k_read_word(address & 0x3E);
    case IoPart::vdp: return vdp32x_read_word(address & 0xE);
    case IoPart::palette: return vdp32x_palette_entry(address);
    default: return 0;
    }
}

// The cartridge's own registers lie under the signature, and take what is written there.
void io_write_byte(u32 address, u8 value) {
    switch (io_part(address)) {
    case IoPart::genesis:
    case IoPart::signature: bus_main_io_write_byte(address, value); break;
    case IoPart::registers: sys32x_m68k_write_byte(address & 0x3F, value); break;
    case IoPart::vdp: vdp32x_write_byte(address & 0xF, value); break;
    default: break;
    }
}

void io_write_word(u32 address, u16 value) {
    switch (io_part(address)) {
    case IoPart::genesis:
    case IoPart::signature: bus_main_io_write_word(address, value); break;
    case IoPart::registers: sys32x_m68k_write_word(address & 0x3E, value); break;
    case IoPart::vdp: vdp32x_write_word(address & 0xE, value); break;
    // The entry is returned by reference, so the read path's function serves for writing as well.
    case IoPart::palette: vdp32x_palette_entry(address) = value; break;
    default: break;
    }
}

// While the SH-2s own the VDP, the 68000 reads 0 here and its writes are dropped.
u16 frame_buffer_read_word(u32 address) {
    return sys32x_regs.sh2_owns_vdp ? 0 : vdp32x_buffer_word(address);
}

u8 frame_buffer_read_byte(u32 address) {
    return bus_byte_of_word(frame_buffer_read_word(address), address);
}

template <typename T>
void frame_buffer_write(u32 address, T value) {
    if (!sys32x_regs.sh2_owns_vdp)
        vdp32x_write_buffer(address, value);
}

// The vectors repeat through the first page, unless RV brings the cartridge back behind them.
bool shows_cartridge(u32 address) {
    // Addresses within the BIOS show the vectors whatever RV says.
    return sys32x_regs.rom_to_vram && address >= m68k_32x_bios.size();
}

u8 vectors_read_byte(u32 address) {
    // The BIOS holds its words in the host's order, so the two bytes of each are swapped: address
    // 0x102 is masked to 2 and reads index 3.
    return shows_cartridge(address) ? bus_main_genesis_set.read[0].byte(address)
                                    : m68k_32x_bios[(address & 0xFF) ^ 1];
}

u16 vectors_read_word(u32 address) {
    return shows_cartridge(address) ? bus_main_genesis_set.read[0].word(address)
                                    : bus_load_word(m68k_32x_bios, address & 0xFF);
}

// Points the 1 MB at 0x900000 to two neighbouring pages of the cartridge. The handlers are copied,
// so this has to be called again whenever window_page changes.
void show_window(BusMainTableSet& set, u32 first_page) {
    std::copy_n(&bus_main_genesis_set.read[first_page], 2,
                &set.read[bus_main_read_page(rom_window_address)]);
}

// Copies entries of bus_main_genesis_set, which must be filled in before this runs.
BusMainTableSet make_set() {
    const BusMainTableSet& genesis = bus_main_genesis_set;
    BusMainTableSet set = bus_main_common_set();
    std::copy_n(genesis.read.begin(), cartridge_pages, set.read.begin());
    set.read[bus_main_read_page(fixed_rom_address)] = genesis.read[0];
    // A default-constructed register set supplies the window's page at reset, whatever the live
    // registers hold now.
    show_window(set, Sys32xRegs().window_page);
    set.read[bus_main_read_page(frame_buffer_address)] = {frame_buffer_read_byte,
                                                          frame_buffer_read_word};
    set.read[bus_main_read_page(io_address)] = {io_read_byte, io_read_word};

    set.write[bus_main_write_page(sram_address)] = genesis.write[bus_main_write_page(sram_address)];
    set.write[bus_main_write_page(frame_buffer_address)] = {frame_buffer_write<u8>,
                                                            frame_buffer_write<u16>};
    set.write[bus_main_write_page(io_address)] = {io_write_byte, io_write_word};
    return set;
}

// With the adapter on and RV clear, the program runs from the copies at 0x880000 and 0x900000.
bool rom_is_moved_up() {
    return sys32x_regs.adapter_enabled && !sys32x_regs.rom_to_vram;
}

// Instruction fetches use these regions rather than the page handlers, so both must describe the
// same layout.
void map_adapter_fetch_regions() {
    const u32 vectors_end = m68k_32x_bios.size();
    const ByteView image = rom_image;
    // Entries that are not filled in below stay empty.
    std::array<M68kFetchRegion, 2> rom;
    if (rom_is_moved_up()) {
        rom[0] = {fixed_rom_address, image.first(page_size)};
        rom[1] = {rom_window_address,
                  image.subspan(sys32x_regs.window_page * page_size, 2 * page_size)};
    } else if (rom_size > vectors_end) {
        // With RV set the cartridge is back at 0, but its first bytes remain hidden by the
        // vectors.
        rom[0] = {vectors_end, rom_words().subspan(vectors_end)};
    }
    m68k_main_fetch_regions = {{rom[0],
                                rom[1],
                                {0xFF0000, m68k_work_ram},
                                {0x000000, m68k_32x_bios},
                                {0xF00000, m68k_work_ram},
                                {0xEF0000, m68k_work_ram}}};
}

} // namespace

// Built on the first call and shared from then on.
const BusMainTableSet& bus_main_32x_set() {
    static const BusMainTableSet set = make_set();
    return set;
}

// Call after a change of the adapter's enable bit or RV. Order matters: the window's page is
// worked out first, since both the read table and the fetch regions use it.
void bus_32x_map_68k() {
    if (rom_is_moved_up())
        sys32x_regs.window_page = 2 * sys32x_rom_bank;
    show_window(bus_main_pages, sys32x_regs.window_page);

    if (sys32x_regs.adapter_enabled) {
        bus_main_pages.read[0] = {vectors_read_byte, vectors_read_word};
        map_adapter_fetch_regions();
    } else {
        // With the adapter off, page 0 and the fetch regions go back to those of a plain Genesis.
        bus_main_pages.read[0] = bus_main_genesis_set.read[0];
        system_genesis_profile.map_fetch_regions();
    }
}

// Otherwise a new bank has no effect yet; the next bus_32x_map_68k that finds the ROM moved up
// applies it.
void bus_32x_map_rom_bank() {
    if (rom_is_moved_up())
        bus_32x_map_68k();
}

} // namespace kesh
