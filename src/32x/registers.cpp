/*
 * Gives both sides their view of the shared system registers. Each side handles the offsets where
 * it differs and passes the rest to the common functions, which deal with the communication ports,
 * the PWM and the DREQ values. Words in the first eight bytes are written as two bytes, high one
 * first, so the rules for each byte are kept in one place. Writes from the 68000 can also reset
 * the SH-2s, raise their command interrupt and change the 68000's own memory map.
 */
#include "32x/registers.h"

#include "32x/bus_m68k.h"
#include "32x/pwm.h"
#include "32x/sys32x.h"
#include "machine/bus_main.h"

namespace kesh {

namespace {

// A byte register is the odd half of its word.
enum Register : u32 {
    adapter_control = 0x00,
    interrupt_control = 0x02, // of the 68000
    rom_bank = 0x04,          // of the 68000
    h_count = 0x04,           // of the SH-2s
    dreq_control = 0x06,
    dreq_source_high = 0x08,
    dreq_source_low = 0x0A,
    dreq_destination_high = 0x0C,
    dreq_destination_low = 0x0E,
    dreq_length = 0x10,
    dreq_fifo = 0x12,
    communication = 0x20,
    pwm_first = 0x30,
};

// The adapter control word.
constexpr u16 bit_fm = 0x8000;
constexpr u16 bit_sh2_aden = 0x0200;
constexpr u16 bit_reset_enabled = 0x0080;
constexpr u16 bit_res = 0x0002;
constexpr u16 bit_m68k_aden = 0x0001;

// The DREQ control word.
constexpr u16 bit_68s = 0x0004;
constexpr u16 bit_rv = 0x0001;

constexpr u16 bit_interrupt_master = 0x0001;
constexpr u16 bit_interrupt_slave = 0x0002;

constexpr u16 flag(bool set, u16 bit) {
    return set ? bit : 0;
}

// Covers 0x08 to 0x1F. Byte reads there give 0, and byte writes find no case in
// `write_common_byte`.
bool takes_words_only(u32 offset) {
    return offset >= dreq_source_high && offset < communication;
}

// Takes 0x20 to 0x2F only. The division drops bit 0, so 0x26 and 0x27 both give port 3.
u16& communication_port(u32 offset) {
    return sys32x_regs.communication[(offset - communication) / 2];
}

u16 dreq_control_bits() {
    return flag(sys32x_regs.dreq.active, bit_68s) | flag(sys32x_regs.rom_to_vram, bit_rv);
}

// The ranges are tested from the top down, so each test needs only its lower bound. Offsets
// without a case read as 0.
u16 read_common(u32 offset) {
    if (offset >= pwm_first)
        return pwm_read_word(offset - pwm_first);
    if (offset >= communication)
        return communication_port(offset);
    const Sys32xDreq& dreq = sys32x_regs.dreq;
    switch (offset) {
    case dreq_source_high: return dreq.source >> 16;
    case dreq_source_low: return dreq.source & 0xFFFF;
    case dreq_destination_high: return dreq.destination >> 16;
    case dreq_destination_low: return dreq.destination & 0xFFFF;
    case dreq_length: return dreq.length;
    default: return 0;
    }
}

// The even byte of the adapter control is its high half, so FM is bit 7 of the value. Either side
// can set or clear it here.
void write_common_byte(u32 offset, u8 value) {
    if (offset >= pwm_first)
        pwm_write_byte(offset - pwm_first, value);
    else if (offset >= communication)
        communication_port(offset) = bus_word_with_byte(communication_port(offset), offset, value);
    else if (offset == adapter_control)
        sys32x_regs.sh2_owns_vdp = value << 8 & bit_fm;
}

// Nothing below the communication ports is handled, so an SH-2's word writes to the DREQ
// addresses, length and FIFO are ignored.
void write_common_word(u32 offset, u16 value) {
    if (offset >= pwm_first)
        pwm_write_word(offset - pwm_first, value);
    else if (offset >= communication)
        communication_port(offset) = value;
}

// Sets one of the two flags that the 68000's map depends on.
void set_mapping_flag(bool& flag, bool value) {
    // The map is rebuilt only on a real change, and after the flag is stored, because
    // `bus_32x_map_68k` works from `sys32x_regs`.
    if (flag != value) {
        flag = value;
        bus_32x_map_68k();
    }
}

// Holding RES low doesn't stop the SH-2s; only its rising edge does anything.
void write_adapter_control(u8 value) {
    const bool released = value & bit_res;
    // Writing 1 to RES twice in a row resets the SH-2s once; it has to go to 0 before another
    // write can reset them.
    if (released && !sys32x_regs.sh2_released) {
        sh2_reset(sh2_master, Sh2Reset::manual);
        sh2_reset(sh2_slave, Sh2Reset::manual);
    }
    sys32x_regs.sh2_released = released;
    set_mapping_flag(sys32x_regs.adapter_enabled, value & bit_m68k_aden);
}

// Addresses have 24 bits, written in halves that leave each other alone: 0x1206 to the high source
// word sets bits 16-23 to 0x06. The source is forced even and the length down to a multiple of
// four, so 7 becomes 4.
void write_dreq_word(u32 offset, u16 value) {
    Sys32xDreq& dreq = sys32x_regs.dreq;
    const u32 high = (value & 0xFF) << 16;
    switch (offset) {
    case dreq_source_high: dreq.source = (dreq.source & 0xFFFF) | high; break;
    case dreq_source_low: dreq.source = (dreq.source & 0xFF0000) | (value & 0xFFFE); break;
    case dreq_destination_high: dreq.destination = (dreq.destination & 0xFFFF) | high; break;
    case dreq_destination_low: dreq.destination = (dreq.destination & 0xFF0000) | value; break;
    case dreq_length: dreq.length = value & 0xFFFC; break;
    case dreq_fifo: dreq_write_fifo(value); break;
    default: break;
    }
}

} // namespace

u16 sys32x_sh2_peek_word(const Sh2Context& cpu, u32 offset) {
    switch (offset) {
    case adapter_control:
        // The low byte is the interrupt mask of the CPU that asks; the other bits are the same for
        // both.
        return flag(sys32x_regs.sh2_owns_vdp, bit_fm) |
               flag(sys32x_regs.adapter_enabled, bit_sh2_aden) |
               sys32x_cpu_regs(cpu).interrupt_mask;
    case h_count: return sys32x_regs.h_count;
    case dreq_control: return sys32x_regs.dreq.status << 8 | dreq_control_bits();
    case dreq_fifo: return dreq_peek_fifo();
    default: return read_common(offset);
    }
}

// Going through the peek means that a byte read never takes anything from the FIFO.
u8 sys32x_sh2_read_byte(const Sh2Context& cpu, u32 offset) {
    return takes_words_only(offset)
               ? 0
               : bus_byte_of_word(sys32x_sh2_peek_word(cpu, offset & ~1), offset);
}

u16 sys32x_sh2_read_word(const Sh2Context& cpu, u32 offset) {
    // This is the one read in the file that consumes a word; all others leave the state as it was.
    return offset == dreq_fifo ? dreq_read_fifo() : sys32x_sh2_peek_word(cpu, offset);
}

// The registers that clear an interrupt do nothing: a request ends when it is accepted.
void sys32x_sh2_write_byte(const Sh2Context& cpu, u32 offset, u8 value) {
    switch (offset) {
    case adapter_control + 1: sys32x_cpu_regs(cpu).interrupt_mask = value; break;
    case h_count + 1: sys32x_regs.h_count = value; break;
    default: write_common_byte(offset, value);
    }
}

void sys32x_sh2_write_word(const Sh2Context& cpu, u32 offset, u16 value) {
    // Writing 0x8002 to the adapter control first sets FM from 0x80, then the CPU's own interrupt
    // mask to 0x02.
    if (offset <= dreq_control) {
        sys32x_sh2_write_byte(cpu, offset, value >> 8);
        sys32x_sh2_write_byte(cpu, offset + 1, value & 0xFF);
    } else {
        write_common_word(offset, value);
    }
}

u16 sys32x_m68k_read_word(u32 offset) {
    switch (offset) {
    case adapter_control:
        return flag(sys32x_regs.sh2_owns_vdp, bit_fm) | bit_reset_enabled |
               flag(sys32x_regs.sh2_released, bit_res) |
               flag(sys32x_regs.adapter_enabled, bit_m68k_aden);
    case rom_bank: return sys32x_rom_bank;
    // Of the FIFO's status the 68000 sees only the full flag, in place in the low byte. An SH-2
    // gets the whole status in the high byte.
    case dreq_control: return (sys32x_regs.dreq.status & dreq_fifo_full) | dreq_control_bits();
    default: return read_common(offset);
    }
}

u8 sys32x_m68k_read_byte(u32 offset) {
    return takes_words_only(offset) ? 0
                                    : bus_byte_of_word(sys32x_m68k_read_word(offset & ~1), offset);
}

void sys32x_m68k_write_byte(u32 offset, u8 value) {
    switch (offset) {
    case adapter_control + 1: write_adapter_control(value); break;
    case interrupt_control + 1:
        // A value of 3 interrupts both CPUs. The bits themselves aren't stored here, and the
        // register reads back as 0.
        if (value & bit_interrupt_master)
            sys32x_interrupt(sh2_master, sys32x_int_command);
        if (value & bit_interrupt_slave)
            sys32x_interrupt(sh2_slave, sys32x_int_command);
        break;
    case rom_bank + 1:
        // The bank must be stored before the call, which maps whatever `sys32x_rom_bank` holds.
        sys32x_rom_bank = value & 3;
        bus_32x_map_rom_bank();
        break;
    case dreq_control + 1:
        // RV and the map are settled before the transfer is switched on or off.
        set_mapping_flag(sys32x_regs.rom_to_vram, value & bit_rv);
        dreq_set_active(value & bit_68s);
        break;
    case pwm_first: break; // the interrupt period is the SH-2s' to set
    default: write_common_byte(offset, value);
    }
}

void sys32x_m68k_write_word(u32 offset, u16 value) {
    if (offset <= dreq_control) {
        sys32x_m68k_write_byte(offset, value >> 8);
        sys32x_m68k_write_byte(offset + 1, value & 0xFF);
    } else if (takes_words_only(offset)) {
        write_dreq_word(offset, value);
    } else if (offset == pwm_first) {
        // Only the four routing bits get through, sent to the odd byte so that the interrupt
        // period and its countdown stay untouched: 0x0105 arrives as 0x05.
        write_common_byte(offset + 1, value & pwm_routing_bits);
    } else {
        write_common_word(offset, value);
    }
}

} // namespace kesh
