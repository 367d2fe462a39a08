/*
 * Answers a peek through the bus's own read functions, but only after testing the address. Where a
 * read must not reach the bus, the result is 0, or for the Z80's view of the VDP status, a copy
 * taken without a real read.
 */
#include "tools/bus_peek.h"

#include "cpu/m68k/m68k.h"
#include "machine/bus_main.h"
#include "machine/bus_z80.h"
#include "machine/vdp/vdp.h"
#include "segacd/gate_array.h"

namespace kesh {
namespace {

constexpr u32 io_page = bus_main_read_page(0xA00000);
constexpr u32 vdp_page = bus_main_read_page(0xC00000);

constexpr u16 z80_vdp_status = 0x7F04;
constexpr u16 z80_window = 0x8000;

// By the handler, since a bank register can bring the ports into the cartridge's pages.
bool reaches_ports(u32 address) {
    const u32 page = bus_main_read_page(address);
    const BusReadWord handler = bus_main_pages.read[page].word;
    return page == io_page || handler == bus_main_genesis_set.read[io_page].word ||
           handler == bus_main_genesis_set.read[vdp_page].word;
}

} // namespace

u16 bus_main_peek_word(u32 address) {
    return reaches_ports(address) ? 0 : bus_main_read_word(address);
}

u16 bus_sub_peek_word(u32 address) {
    // Masked before the comparison, or stray upper bits would put a good address past the limit.
    address &= m68k_address_mask;
    return address < segacd_sub_registers ? m68k_sub_bus.read_word(address) : 0;
}

u8 bus_z80_peek_byte(u16 address) {
    if (address >= z80_window && reaches_ports(z80_bank))
        return 0;
    // Clearing the low two bits matches 0x7F04 to 0x7F07; the full address then goes along to pick
    // the byte.
    if ((address & ~3) == z80_vdp_status)
        return bus_byte_of_word(vdp_peek_status(), address);
    return bus_z80_read_byte(address);
}

} // namespace kesh
