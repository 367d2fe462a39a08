#include "machine/bus_io.h"

#include "machine/bus_main.h"
#include "machine/bus_z80.h"
#include "machine/controllers.h"
#include "machine/country.h"
#include "machine/sram.h"

namespace kesh {
namespace {

constexpr u32 z80_area_last = 0xA0FFFF;
constexpr u32 z80_area_mask = 0x7FFF; // the Z80's own window onto this bus is out of reach
constexpr u32 port_registers_last = 0xA1000D;
constexpr u32 z80_busreq_register = 0xA11100;
constexpr u32 z80_reset_register = 0xA11200;
constexpr u32 sram_control_word = 0xA130F0;
constexpr u32 sram_control_byte = 0xA130F1;
constexpr u32 bank_registers_first = 0xA130F2;
constexpr u32 bank_registers_last = 0xA130FF;

// The registers from 0xA10000. Each answers at both addresses of its word.
enum class PortRegister { version, data1, data2, data3, control1, control2, control3 };

PortRegister port_register(u32 address) {
    return static_cast<PortRegister>(address >> 1 & 7);
}

u16& port_control(PortRegister which) {
    return io_controllers.ports[which == PortRegister::control1 ? 0 : 1].control;
}

template <typename T>
T read_port_register(u32 address) {
    switch (const PortRegister which = port_register(address)) {
    case PortRegister::version: return system_overseas << 7 | system_pal << 6 | system_version_bits;
    case PortRegister::data1: return io_read_port1();
    case PortRegister::data2: return io_read_port2();
    case PortRegister::data3: return sizeof(T) == 1 ? 0xFF : static_cast<T>(0xFF00);
    case PortRegister::control1:
    case PortRegister::control2: return static_cast<T>(port_control(which));
    default: return 0;
    }
}

template <typename T>
void write_port_register(u32 address, T value) {
    switch (const PortRegister which = port_register(address)) {
    case PortRegister::data1: io_write_port1(static_cast<u8>(value)); break;
    case PortRegister::data2: io_write_port2(static_cast<u8>(value)); break;
    case PortRegister::control1:
    case PortRegister::control2:
        port_control(which) = sizeof(T) == 1 ? (port_control(which) & 0xFF00) | value : value;
        break;
    default: break;
    }
}

u8 busreq_status() {
    return system_z80_bus_busy() ? 0x81 : 0x80;
}

// Of a word, the Z80's area and the SRAM control take the low byte, and the others the high one.
template <typename T>
void write_register(u32 address, T value) {
    const u8 low = static_cast<u8>(value);
    const u8 high = sizeof(T) == 1 ? low : value >> 8;

    if (address <= z80_area_last) {
        if (system_z80_area_open())
            bus_z80_write_byte(address & z80_area_mask, low);
    } else if (address <= port_registers_last) {
        // A byte reaches a register at either address of its word, a word only at the even one.
        if (sizeof(T) == 1 || (address & 1) == 0)
            write_port_register(address, value);
    } else if (address == z80_busreq_register) {
        // Games take the bus before they read the pads, and movies rely on this restart.
        io_restart_sequences();
        system_z80_request_bus((high & 1) != 0);
    } else if (address == z80_reset_register) {
        system_z80_hold_reset((high & 1) == 0);
    } else if (address == (sizeof(T) == 1 ? sram_control_byte : sram_control_word)) {
        sram_enabled = (low & 1) != 0;
        sram_writable = (low & 2) == 0;
    } else if (address >= bank_registers_first && address <= bank_registers_last) {
        bus_main_switch_bank(address >> 1 & 7, high);
    }
}

} // namespace

u8 bus_main_io_read_byte(u32 address) {
    if (address <= z80_area_last)
        return system_z80_area_open() ? bus_z80_read_byte(address & z80_area_mask) : 0;
    if (address <= port_registers_last)
        return read_port_register<u8>(address);
    return address == z80_busreq_register ? busreq_status() : 0;
}

u16 bus_main_io_read_word(u32 address) {
    if (address <= z80_area_last)
        return system_z80_area_open() ? bus_z80_read_widened(address & z80_area_mask) : 0;
    if (address <= port_registers_last)
        return read_port_register<u16>(address);
    if (address != z80_busreq_register)
        return 0;

    // The low byte is open bus, and some games wait for it to change.
    bus_main_busreq_low_byte ^= 0xFF;
    return busreq_status() << 8 | bus_main_busreq_low_byte;
}

void bus_main_io_write_byte(u32 address, u8 value) {
    write_register(address, value);
}

void bus_main_io_write_word(u32 address, u16 value) {
    write_register(address, value);
}

} // namespace kesh
