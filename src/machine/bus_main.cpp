/*
 * Routes the main 68000's reads and writes through tables of handlers, one entry for each page of
 * the address space. The page builders compose a map at compile time: an empty set, then the VDP
 * and work RAM, then the Genesis ROM, I/O and battery RAM. `bus_main_select_map` copies a map into
 * `bus_main_pages`, which the access functions use, and bank switching then replaces single read
 * entries there. `rom_banks` records those switches and must change together with the table.
 * Patches have a third table, since they can alter ROM where ordinary writes can't.
 */
#include "machine/bus_main.h"

#include <utility>

#include "cpu/m68k/m68k.h"
#include "cpu/m68k/m68k_hooks.h"
#include "machine/bus_io.h"
#include "machine/cartridge.h"
#include "machine/machine_hooks.h"
#include "machine/sram.h"
#include "machine/system.h"
#include "machine/vdp/vdp.h"
#include "sound/psg.h"

namespace kesh {
namespace {

constexpr u32 read_page_size = 0x80000;
constexpr u32 rom_page_count = rom_capacity / read_page_size;
// Page 4 spans 0x200000 to 0x27FFFF.
constexpr u32 sram_page = 4; // the only one in which the battery RAM can be read

constexpr u32 io_base = 0xA00000;
constexpr u32 vdp_data_port = bus_main_vdp_base;
constexpr u32 vdp_control_port = 0xC00004;
constexpr u32 vdp_vcounter_port = 0xC00008;
constexpr u32 vdp_hcounter_port = 0xC00009;
constexpr u32 psg_port = 0xC00011;

// Holds the bank plus one for each page from 1 up, so that 0 can mean a page that was never
// switched.
BusRomBanks rom_banks{};

template <typename T>
T bus_unmapped_read(u32) {
    return 0;
}

template <typename T>
void bus_ignore_write(u32, T) {}

// Callers check `sram_covers` first, as an address below the window would wrap around in the
// subtraction. The remainder keeps the byte after the last one inside the buffer too.
u8& sram_byte(u32 address) {
    return sram_buffer[(address - sram_window_start) % sram_buffer.size()];
}

// A bank register can put a page's handler anywhere, so it takes only the offset from the address.
template <u32 page>
u8 bus_main_rom_read_byte(u32 address) {
    // Tests the handler's own page, so the battery RAM disappears from view while another bank is
    // switched into its place.
    if (page == sram_page && sram_covers(address))
        return sram_read_zero ? 0 : sram_byte(address);
    // With page 3's handler switched in at 0x080000, a read of 0x080010 gives ROM offset 0x180000
    // + 0x10 = 0x180010.
    return rom_byte(page * read_page_size + address % read_page_size);
}

template <u32 page>
u16 bus_main_rom_read_word(u32 address) {
    if (page == sram_page && sram_covers(address))
        return sram_read_zero ? 0 : sram_byte(address) << 8 | sram_byte(address + 1);
    return bus_load_word(rom_image, page * read_page_size + address % read_page_size);
}

// This serves every write page below the I/O area, so a write to ROM ends here and changes
// nothing.
void bus_main_sram_write_byte(u32 address, u8 value) {
    if (sram_writable && sram_covers(address))
        sram_byte(address) = value;
}

void bus_main_sram_write_word(u32 address, u16 value) {
    if (sram_writable && sram_covers(address)) {
        sram_byte(address) = value >> 8;
        sram_byte(address + 1) = value & 0xFF;
    }
}

void bus_main_rom_patch_write_byte(u32 address, u8 value) {
    // The two bytes of each word lie swapped in the image: bus address 0x100 is at index 0x101,
    // and 0x101 at 0x100.
    rom_image[address ^ 1] = value;
}

// Where the battery RAM is covered but not writable, the patch is dropped and doesn't fall through
// to the ROM beneath.
void bus_main_sram_patch_write_byte(u32 address, u8 value) {
    if (bus_main_read_page(address) == sram_page && sram_covers(address))
        bus_main_sram_write_byte(address, value);
    else
        bus_main_rom_patch_write_byte(address, value);
}

u8 bus_main_ram_read_byte(u32 address) {
    // Only the low 16 bits count, so the 64 KiB repeat through all the pages mapped to work RAM.
    // The bytes of a word are swapped as in the ROM image.
    return m68k_work_ram[(address & 0xFFFF) ^ 1];
}

u16 bus_main_ram_read_word(u32 address) {
    return bus_load_word(m68k_work_ram, address & 0xFFFF);
}

void bus_main_ram_write_byte(u32 address, u8 value) {
    m68k_work_ram[(address & 0xFFFF) ^ 1] = value;
}

void bus_main_ram_write_word(u32 address, u16 value) {
    bus_store_word(m68k_work_ram, address & 0xFFFF, value);
}

// The data and control ports are four bytes wide.
bool is_port(u32 address, u32 port) {
    // Clearing the low two bits makes 0xC00004 to 0xC00007 all match the control port.
    return (address & ~3U) == port;
}

void bus_main_vdp_write_byte(u32 address, u8 value) {
    if (is_port(address, vdp_data_port))
        vdp_write_data_byte(value);
    else if (address == psg_port)
        psg_write(value);
}

void bus_main_vdp_write_word(u32 address, u16 value) {
    if (is_port(address, vdp_data_port))
        vdp_write_data_word(value);
    else if (is_port(address, vdp_control_port))
        vdp_write_control(value);
}

// The patch entries stay null here, which tells `with_all_patch_pages` which ones to fill in.
constexpr BusMainTableSet make_empty_set() {
    BusMainTableSet set{};
    set.read.fill({bus_unmapped_read<u8>, bus_unmapped_read<u16>});
    set.write.fill({bus_ignore_write<u8>, bus_ignore_write<u16>});
    return set;
}

constexpr BusMainTableSet make_common_set() {
    BusMainTableSet set = make_empty_set();
    set.read[bus_main_read_page(vdp_data_port)] = {bus_main_vdp_read_byte, bus_main_vdp_read_word};
    set.write[bus_main_write_page(vdp_data_port)] = {bus_main_vdp_write_byte,
                                                     bus_main_vdp_write_word};
    for (u32 page = bus_main_read_page(m68k_work_ram_start); page < set.read.size(); ++page)
        set.read[page] = {bus_main_ram_read_byte, bus_main_ram_read_word};
    for (u32 page = bus_main_write_page(m68k_work_ram_start); page < set.write.size(); ++page)
        set.write[page] = {bus_main_ram_write_byte, bus_main_ram_write_word};
    return set;
}

// Each ROM page needs its own instance of the read handlers, because the page number is compiled
// into them. The sequence supplies those numbers.
template <u32... rom_pages>
constexpr BusMainTableSet make_genesis_set(std::integer_sequence<u32, rom_pages...>) {
    BusMainTableSet set = make_common_set();
    ((set.read[rom_pages] = {bus_main_rom_read_byte<rom_pages>, bus_main_rom_read_word<rom_pages>}),
     ...);
    set.read[bus_main_read_page(io_base)] = {bus_main_io_read_byte, bus_main_io_read_word};

    for (u32 page = 0; page < bus_main_write_page(io_base); ++page)
        set.write[page] = {bus_main_sram_write_byte, bus_main_sram_write_word};
    set.write[bus_main_write_page(io_base)] = {bus_main_io_write_byte, bus_main_io_write_word};

    for (u32 page = 0; page < bus_main_write_page(rom_capacity); ++page)
        set.patch[page] = bus_main_rom_patch_write_byte;
    // Has to follow the loop, which would otherwise put the plain ROM handler back on this page.
    set.patch[bus_main_write_page(sram_page * read_page_size)] = bus_main_sram_patch_write_byte;
    return set;
}

// A page without a patch handler of its own takes its byte write handler, so a patch to work RAM
// is stored like any other write.
constexpr BusMainTableSet with_all_patch_pages(BusMainTableSet set) {
    for (std::size_t page = 0; page < set.patch.size(); ++page) {
        if (!set.patch[page])
            set.patch[page] = set.write[page].byte;
    }
    return set;
}

void report_write(u32 address, u32 size) {
    if (machine_hooks.watch_bus_writes) [[unlikely]]
        machine_hooks.bus_written(address, size);
}

} // namespace

constinit const BusMainTableSet bus_main_genesis_set =
    make_genesis_set(std::make_integer_sequence<u32, rom_page_count>());

// Until a map is selected, reads give 0 and writes are ignored.
constinit BusMainTableSet bus_main_pages = with_all_patch_pages(make_empty_set());

BusMainTableSet bus_main_common_set() {
    return make_common_set();
}

// The copy brings back the map's own read pages, so the record of switched banks is cleared with
// it.
void bus_main_select_map(const BusMainTableSet& set) {
    bus_main_pages = with_all_patch_pages(set);
    rom_banks = {};
}

u8 bus_main_vdp_read_byte(u32 address) {
    if (is_port(address, vdp_control_port))
        return bus_byte_of_word(vdp_read_status(), address);
    if (address == vdp_vcounter_port)
        return vdp_read_vcounter();
    if (address == vdp_hcounter_port)
        return vdp_read_hcounter();
    return 0;
}

u16 bus_main_vdp_read_word(u32 address) {
    if (is_port(address, vdp_control_port))
        return vdp_read_status();
    if (is_port(address, vdp_data_port))
        return vdp_read_data();
    // Both counters come in one word, V in the high byte: V 0x12 and H 0x34 read as 0x1234.
    if (address == vdp_vcounter_port || address == vdp_hcounter_port)
        return vdp_read_vcounter() << 8 | vdp_read_hcounter();
    return 0;
}

u8 bus_main_read_byte(u32 address) {
    return bus_main_pages.read[bus_main_read_page(address)].byte(address & bus_main_address_mask);
}

u16 bus_main_read_word(u32 address) {
    return bus_main_pages.read[bus_main_read_page(address)].word(address & bus_main_address_mask);
}

void bus_main_write_byte(u32 address, u8 value) {
    address &= bus_main_address_mask;
    bus_main_pages.write[bus_main_write_page(address)].byte(address, value);
    // Reported after the handler has run, with the masked address, even if the handler dropped the
    // write.
    report_write(address, 1);
}

void bus_main_write_word(u32 address, u16 value) {
    address &= bus_main_address_mask;
    bus_main_pages.write[bus_main_write_page(address)].word(address, value);
    report_write(address, 2);
}

// The CPU write hook runs before the byte is stored and sees 0 as the program counter.
// `bus_written` isn't told of patches.
void bus_main_patch_write_byte(u32 address, u8 value) {
    if (m68k_hooks.main.on_write) {
        m68k_main_hook_pc = 0;
        m68k_main_hook_address = address;
        m68k_main_hook_value = value;
        m68k_hooks.main.write(1);
    }
    bus_main_pages.patch[bus_main_write_page(address)](address & bus_main_address_mask, value);
}

// A bank is any page of the Genesis set, so those past the ROM reach I/O, the VDP and work RAM.
void bus_main_switch_bank(u32 page, u32 bank) {
    // A bank past the end of the table wraps around. `page` must be at least 1, since its record
    // lies at `page - 1`, so page 0 can't be switched.
    bank %= bus_main_genesis_set.read.size();
    rom_banks[page - 1] = static_cast<u8>(bank + 1);
    bus_main_pages.read[page] = bus_main_genesis_set.read[bank];
}

const BusRomBanks& bus_main_rom_banks() {
    return rom_banks;
}

// Restores a saved record: a stored 6 switches its page to bank 5. For a 0, the page goes back to
// the current system's map only if it is switched now, and is otherwise left as it is.
void bus_main_set_rom_banks(const BusRomBanks& banks) {
    for (u32 page = 1; page <= banks.size(); ++page) {
        if (const u8 stored = banks[page - 1]) {
            bus_main_switch_bank(page, stored - 1);
        } else if (std::exchange(rom_banks[page - 1], 0) != 0) {
            bus_main_pages.read[page] = system_profile.pages->read[page];
        }
    }
}

} // namespace kesh
