/*
 * Decodes the main and the sub 68000's accesses to the gate array's registers, giving each
 * processor its own view of largely shared state. The peek functions build a word without side
 * effects, and ordinary reads go through them, apart from the CD controller's ports, where a read
 * can do work. Byte and word writes are decoded separately but meet in small helpers that hold the
 * rules for word RAM, interrupts and drive commands. A change of word RAM layout converts the
 * contents, then remaps the regions code is fetched from. Once a line, segacd_tick advances the
 * counters, the drive and the graphics work.
 */
#include "segacd/gate_array.h"

#include <bit>

#include "cpu/m68k/m68k.h"
#include "machine/bus_main.h"
#include "machine/system.h"
#include "segacd/bus.h"
#include "segacd/cdc.h"
#include "segacd/cdd.h"
#include "segacd/gfx.h"
#include "segacd/memory.h"

namespace kesh {

namespace {

// Bits of the memory-mode registers.
constexpr u8 ret_bit = 0x01;
constexpr u8 dmna_bit = 0x02;
constexpr u8 mode_bit = 0x04;
constexpr u8 priority_bits = 0x18;
constexpr u8 bank_bits = 0xC0;
// The bank bits are bits 6 and 7, so 0x40 gives 0x40 * 0x800 = 0x20000 and 0xC0 gives 0x60000, as
// byte offsets in program RAM.
constexpr u32 prg_bank_unit = 0x800; // what a step of the bank bits, as they stand, is worth

// Indexed by the value of the WordRamMode. Entries 2 and 3 carry MODE and differ in RET; entry 0
// has RET alone and entry 1 DMNA alone.
constexpr std::array<u8, 4> memory_status_at_power_on = {0x01, 0x02, 0x04, 0x05};

// Status flags that a write to the mode register must carry over, not overwrite.
constexpr u16 cdc_mode_kept = cdc_mode_data_ready | cdc_mode_transfer_ended;

// Per line, in 65536ths of a timer count, and how many tenths of a line a drive tick takes. With
// 262 lines at 60 frames or 312 at 50 the drive ticks 75 times a second.
constexpr u32 ntsc_tick_step = 0x2121C;
constexpr u32 pal_tick_step = 0x21630;
// 15720 lines a second over 75 ticks is 209.6 lines a tick, which is why the counter works in
// tenths.
constexpr u16 ntsc_cdd_tick_period = 2096;
constexpr u16 pal_cdd_tick_period = 2080;
constexpr u16 cdd_tick_per_line = 10;

// Twelve bits of count above sixteen of fraction. The timer's mask leaves eight bits of count
// above the same fraction.
constexpr u32 stopwatch_mask = 0x0FFFFFFF;
constexpr u32 timer_mask = 0xFFFFFF;

u8 interrupt_bit(SubInterrupt source) {
    return static_cast<u8>(1U << static_cast<u32>(source));
}

bool interrupt_enabled(SubInterrupt source) {
    return (segacd_interrupt_mask & interrupt_bit(source)) != 0;
}

u8 memory_status() {
    return segacd_memory_status[static_cast<u32>(segacd_memory_mode) & 3];
}

u16 stopwatch_register() {
    return static_cast<u16>(segacd_stopwatch >> 16 & 0xFFF);
}

u16 timer_register() {
    return static_cast<u16>(segacd_timer_count >> 16 & 0xFF);
}

u8 font_color(bool one) {
    return one ? segacd_font_colors >> 4 : segacd_font_colors & 0xF;
}

// Four dots of the font, the leftmost in the top nibble.
u16 font_data(u32 index) {
    u16 word = 0;
    for (u32 dot = 0; dot < 4; ++dot) {
        // Word 0 takes bits 15 to 12 and word 3 bits 3 to 0. For index 1 and dot 2 the shift is 15
        // - 4 - 2 = 9.
        const bool one = (segacd_font_bits >> (15 - 4 * index - dot) & 1) != 0;
        word = static_cast<u16>(word << 4 | font_color(one));
    }
    return word;
}

// Expects an offset that is_comm_word accepts. Both halves wrap to indices 0 to 7: 0x10 and 0x20
// each give 0, and 0x2E gives 7. The result is a reference, so callers can store through it and
// must check first which processor may write that half.
u16& comm_word(u32 offset) {
    const u32 index = (offset >> 1) & 7;
    return offset < 0x20 ? segacd_comm_command[index] : segacd_comm_status[index];
}

void store_byte(u16& word, u32 offset, u8 value) {
    word = bus_word_with_byte(word, offset, value);
}

void set_flag_byte(bool main, u8 value) {
    segacd_comm_flags = main ? static_cast<u16>((segacd_comm_flags & 0x00FF) | value << 8)
                             : static_cast<u16>((segacd_comm_flags & 0xFF00) | value);
}

// Exports the drive's report, and interrupts whatever the mask says.
void cdd_host_clock() {
    // The report is exported before the interrupt is raised, so the handler finds the new one.
    // Both callers have already made sure that the drive's interrupt is enabled.
    cdd_export_status();
    m68k_sub_raise_interrupt(static_cast<u32>(SubInterrupt::drive));
}

void request_from_main() {
    segacd_interrupt(SubInterrupt::main_cpu);
}

// Releasing the sub 68000 from reset starts it from its vectors.
void write_sub_control(u8 value) {
    // Only a change of bit 0 from 0 to 1 resets the processor; writing 1 again leaves it running.
    // The test needs the old state, so it must come before the store.
    if ((value & 1) && !(segacd_sub_bus_state & 1))
        m68k_sub_reset();
    segacd_sub_bus_state = value & 3;
}

// In the 2M layout, setting DMNA hands word RAM to the sub 68000, and writing 0 there takes
// nothing back. In the 1M layout a 0 asks for the banks to be swapped, and a 1 has no effect.
void write_bank_and_dmna(u8 value) {
    segacd_prg_bank = (value & bank_bits) * prg_bank_unit;
    if (!segacd_word_ram_split()) {
        if (value & dmna_bit) {
            segacd_memory_mode = WordRamMode::sub_2m;
            bus_segacd_map_word_ram();
        }
    } else if (!(value & dmna_bit)) {
        // A swap request, which the sub 68000 grants by writing RET.
        segacd_memory_status[2] |= dmna_bit;
        // Both 1M entries are marked, so the request shows whichever bank the main 68000 holds.
        segacd_memory_status[3] |= dmna_bit;
    }
    // The fetch region holds a span into program RAM at the old bank, so it has to be rebuilt
    // after a bank change.
    bus_segacd_map_prg_bank();
}

void clear_swap_request() {
    segacd_memory_status[2] &= ~dmna_bit;
    segacd_memory_status[3] &= ~dmna_bit;
}

// The sub 68000's side of the handover. `split` is taken before the mode changes, because it tells
// which layout the data is in now and so whether it must be converted. With MODE and RET both
// clear while already in 2M, ownership stays as it was.
void write_memory_mode(u8 value) {
    segacd_priority_mode = value & priority_bits;
    const bool split = segacd_word_ram_split();
    const bool ret = (value & ret_bit) != 0;
    if (!(value & mode_bit)) {
        clear_swap_request();
        if (ret) {
            if (split)
                segacd_wordram_to_2m();
            segacd_memory_mode = WordRamMode::main_2m;
        } else if (split) {
            // Shows as not done until the next line.
            segacd_memory_status[0] &= ~ret_bit;
            segacd_memory_status[1] &= ~dmna_bit;
            // Keeping bit 0 alone turns mode 2 into 0 and mode 3 into 1, so the bank selection
            // becomes the choice of the 2M area's owner.
            segacd_memory_mode = static_cast<WordRamMode>(static_cast<u32>(segacd_memory_mode) & 1);
            segacd_wordram_to_2m();
        }
    } else {
        const auto mode = ret ? WordRamMode::main_has_bank_1 : WordRamMode::main_has_bank_0;
        // Coming from 2M, the words are dealt out alternately to the two banks. Between the two 1M
        // modes no data moves; only the banks' owners change.
        if (!split) {
            clear_swap_request();
            segacd_wordram_to_1m();
        } else if (mode != segacd_memory_mode) {
            // A request counts as granted only when the banks really change hands. Writing the
            // current RET again leaves it pending.
            clear_swap_request();
        }
        segacd_memory_mode = mode;
    }
    bus_segacd_map_word_ram();
}

void write_timer(u8 value) {
    // The count goes above the sixteen fraction bits, so 4 becomes 0x40000. Writing 0 stops the
    // timer, since segacd_tick skips it when the reload is 0.
    segacd_timer_reload = segacd_timer_count = u32{value} << 16;
}

void write_interrupt_mask(u8 value) {
    const u8 drive = interrupt_bit(SubInterrupt::drive);
    // Compared with the old mask, so it must be worked out before the store. If the host clock is
    // already on, enabling the drive's interrupt delivers a report at once instead of waiting.
    const bool newly_enabled = (value & drive) && !(segacd_interrupt_mask & drive);
    segacd_interrupt_mask = value;
    if (newly_enabled && (segacd_cdd_control & segacd_cdd_host_clock))
        cdd_host_clock();
}

// The clock bit can only be set here; the drive's report clears it.
void write_host_clock(u8 value) {
    // A write without the bit changes nothing, and one that finds it already set does not export a
    // second report.
    const u16 clock = value & segacd_cdd_host_clock;
    if (clock && !(segacd_cdd_control & segacd_cdd_host_clock) &&
        interrupt_enabled(SubInterrupt::drive))
        cdd_host_clock();
    segacd_cdd_control |= clock;
}

void write_cdd_command(u32 offset, u8 value) {
    // Offsets 0x42 to 0x4B become 0 to 9; the modulo keeps any other offset inside the array.
    segacd_cdd_command_regs[(offset - 0x42) % segacd_cdd_command_regs.size()] = value;
}

void write_cdc_destination(u8 value) {
    cdc_state.mode = static_cast<u16>((cdc_state.mode & ~cdc_mode_destination) | (value & 7) << 8);
    // Choosing a destination clears the address, so software has to write the address afterwards.
    cdc_state.dma_address = 0;
}

void write_cdc_mode(u16 value) {
    // 0x070F covers the destination in bits 8 to 10 and the register index in bits 0 to 3.
    cdc_state.mode = static_cast<u16>((value & 0x070F) | (cdc_state.mode & cdc_mode_kept));
    cdc_state.dma_address = 0;
}

bool is_gfx_register(u32 offset) {
    return offset >= gfx_first_register && offset <= gfx_last_register;
}

bool is_comm_word(u32 offset) {
    return offset >= 0x10 && offset < 0x30;
}

bool is_cdd_status(u32 offset) {
    return offset >= 0x38 && offset < 0x42;
}

bool is_cdd_command(u32 offset) {
    return offset >= 0x42 && offset < 0x4C;
}

u32 tick_step() {
    return system_pal ? pal_tick_step : ntsc_tick_step;
}

u16 cdd_tick_period() {
    return system_pal ? pal_cdd_tick_period : ntsc_cdd_tick_period;
}

} // namespace

u16 segacd_main_peek_register(u32 offset) {
    // Byte reads pass odd offsets too; they take the whole word here and pick their half
    // afterwards.
    offset &= ~1U;
    if (is_comm_word(offset))
        return comm_word(offset);
    switch (offset) {
    case 0x00: {
        // Bit 15 shows the main 68000 whether the sub 68000 currently accepts its interrupt.
        const bool level2 = interrupt_enabled(SubInterrupt::main_cpu);
        return static_cast<u16>((level2 ? 0x8000 : 0) | segacd_sub_bus_state);
    }
    case 0x02:
        // The division undoes write_bank_and_dmna: 0x60000 / 0x800 is 0xC0 again. The sub 68000
        // sees its priority mode in this byte instead of the bank.
        return static_cast<u16>(segacd_write_protect << 8 | segacd_prg_bank / prg_bank_unit |
                                memory_status());
    case 0x04: return cdc_state.mode & 0xFF00;
    case 0x06: return segacd_hint_vector();
    case 0x0C: return stopwatch_register();
    case 0x0E: return segacd_comm_flags;
    default: return 0;
    }
}

u16 segacd_sub_peek_register(u32 offset) {
    offset &= ~1U;
    if (is_comm_word(offset))
        return comm_word(offset);
    if (is_cdd_status(offset))
        return static_cast<u16>(segacd_cdd_status_regs[offset - 0x38] << 8 |
                                segacd_cdd_status_regs[offset - 0x37]);
    if (offset >= 0x50 && offset < 0x58)
        return font_data((offset - 0x50) >> 1);
    if (is_gfx_register(offset))
        return gfx_read_register(offset);
    switch (offset) {
    case 0x00: return static_cast<u16>(segacd_led << 8 | 1);
    case 0x02:
        return static_cast<u16>(segacd_write_protect << 8 | segacd_priority_mode | memory_status());
    case 0x04: return cdc_state.mode;
    case 0x0A: return cdc_state.dma_address;
    case 0x0C: return stopwatch_register();
    case 0x0E: return segacd_comm_flags;
    case 0x30: return timer_register();
    case 0x32: return segacd_interrupt_mask;
    // The level written to this register is not readable; just the top bit shows, which writes
    // mask off.
    case 0x34: return segacd_fader & 0x8000;
    case 0x36: return segacd_cdd_control;
    case 0x4C: return segacd_font_colors;
    case 0x4E: return segacd_font_bits;
    default: return 0;
    }
}

// The data port hands over data on word reads only, so a byte read gives 0 and consumes nothing.
u8 segacd_main_read_register_byte(u32 offset) {
    if ((offset & ~1U) == 0x08)
        return 0;
    return bus_byte_of_word(segacd_main_peek_register(offset), offset);
}

u16 segacd_main_read_register_word(u32 offset) {
    if ((offset & ~1U) == 0x08)
        return cdc_host_read_main();
    return segacd_main_peek_register(offset);
}

void segacd_main_write_register_byte(u32 offset, u8 value) {
    if (is_comm_word(offset)) {
        // The main 68000 owns the command words; its writes to the status words are dropped. The
        // sub 68000's writes follow the opposite rule.
        if (offset < 0x20)
            store_byte(comm_word(offset), offset, value);
        return;
    }
    switch (offset) {
    case 0x00:
        if (value & 1)
            request_from_main();
        break;
    case 0x01: write_sub_control(value); break;
    case 0x02: segacd_write_protect = value; break;
    case 0x03: write_bank_and_dmna(value); break;
    case 0x06:
    case 0x07:
        segacd_set_hint_vector(bus_word_with_byte(segacd_hint_vector(), offset, value));
        break;
    case 0x0E: set_flag_byte(true, value); break;
    // A byte written to the sub 68000's half lands in the main 68000's own half, rotated left by
    // one: 0x81 is stored as 0x03.
    case 0x0F: set_flag_byte(true, std::rotl(value, 1)); break;
    default: break;
    }
}

void segacd_main_write_register_word(u32 offset, u16 value) {
    offset &= ~1U;
    if (is_comm_word(offset)) {
        if (offset < 0x20)
            comm_word(offset) = value;
        return;
    }
    switch (offset) {
    case 0x00:
        // One word can both release the sub 68000 and interrupt it, as 0x0101 does. The reset then
        // comes before the request.
        write_sub_control(static_cast<u8>(value));
        if (value & 0x100)
            request_from_main();
        break;
    case 0x02:
        segacd_write_protect = static_cast<u8>(value >> 8);
        write_bank_and_dmna(static_cast<u8>(value));
        break;
    case 0x06: segacd_set_hint_vector(value); break;
    case 0x0E: set_flag_byte(true, static_cast<u8>(value >> 8)); break;
    default: break;
    }
}

u8 segacd_sub_read_register_byte(u32 offset) {
    switch (offset) {
    case 0x06:
    case 0x08:
    case 0x09: return 0;
    case 0x07: return cdc_read_register();
    default: return bus_byte_of_word(segacd_sub_peek_register(offset), offset);
    }
}

u16 segacd_sub_read_register_word(u32 offset) {
    switch (offset & ~1U) {
    case 0x06: return cdc_read_register();
    case 0x08: return cdc_host_read_sub();
    default: return segacd_sub_peek_register(offset);
    }
}

void segacd_sub_write_register_byte(u32 offset, u8 value) {
    if (is_comm_word(offset)) {
        if (offset >= 0x20)
            store_byte(comm_word(offset), offset, value);
        return;
    }
    if (is_cdd_command(offset)) {
        write_cdd_command(offset, value);
        // The last of the ten bytes sets off the command, so the others must be written before it.
        if (offset == 0x4B)
            cdd_process_command();
        return;
    }
    if (is_gfx_register(offset)) {
        gfx_write_register_byte(offset, value);
        return;
    }
    switch (offset) {
    case 0x00: segacd_led = value; break;
    case 0x03: write_memory_mode(value); break;
    case 0x04: write_cdc_destination(value); break;
    case 0x05:
        // Selecting a register leaves the transfer address alone, unlike a word write to the same
        // register.
        cdc_state.mode = static_cast<u16>((cdc_state.mode & ~cdc_mode_index) | (value & 0xF));
        break;
    case 0x07: cdc_write_register(value); break;
    case 0x0A:
    case 0x0B:
        cdc_state.dma_address = bus_word_with_byte(cdc_state.dma_address, offset, value);
        break;
    case 0x0C:
    case 0x0D: segacd_stopwatch = 0; break;
    // The mirror of the main side: a byte aimed at the other half goes to the sub 68000's own,
    // rotated right, so 0x03 is stored as 0x81.
    case 0x0E: set_flag_byte(false, std::rotr(value, 1)); break;
    case 0x0F: set_flag_byte(false, value); break;
    case 0x31: write_timer(value); break;
    case 0x33: write_interrupt_mask(value); break;
    case 0x37: write_host_clock(value); break;
    case 0x4D: segacd_font_colors = value; break;
    case 0x4E:
    case 0x4F: segacd_font_bits = bus_word_with_byte(segacd_font_bits, offset, value); break;
    default: break;
    }
}

void segacd_sub_write_register_word(u32 offset, u16 value) {
    offset &= ~1U;
    const u8 low = static_cast<u8>(value);
    if (is_comm_word(offset)) {
        if (offset >= 0x20)
            comm_word(offset) = value;
        return;
    }
    if (is_cdd_command(offset)) {
        write_cdd_command(offset, static_cast<u8>(value >> 8));
        write_cdd_command(offset + 1, low);
        // The word at 0x4A includes byte 0x4B, so it completes the command just as the byte write
        // does.
        if (offset == 0x4A)
            cdd_process_command();
        return;
    }
    if (is_gfx_register(offset)) {
        gfx_write_register_word(offset, value);
        return;
    }
    switch (offset) {
    case 0x00: segacd_led = (value >> 8) & 3; break;
    case 0x02: write_memory_mode(low); break;
    case 0x04: write_cdc_mode(value); break;
    case 0x06: cdc_write_register(low); break;
    case 0x0A: cdc_state.dma_address = value; break;
    case 0x0C: segacd_stopwatch = 0; break;
    case 0x0E: set_flag_byte(false, low); break;
    case 0x30: write_timer(low); break;
    case 0x32: write_interrupt_mask(low); break;
    case 0x34: segacd_fader = value & 0x7FFE; break;
    case 0x36: write_host_clock(low); break;
    case 0x4C: segacd_font_colors = low; break;
    case 0x4E: segacd_font_bits = value; break;
    default: break;
    }
}

bool segacd_interrupt(SubInterrupt source) {
    // A masked interrupt is dropped, not remembered; enabling the source later does not bring it
    // back from here.
    if (!interrupt_enabled(source))
        return false;
    m68k_sub_raise_interrupt(static_cast<u32>(source));
    return true;
}

void segacd_gate_array_power_on() {
    segacd_memory_status = memory_status_at_power_on;
}

void segacd_gate_array_reset() {
    segacd_comm_command = {};
    segacd_comm_status = {};
    segacd_comm_flags = 0;
    segacd_fader = 0;
    segacd_cdd_control = 0;
    segacd_cdd_status_regs = {};
    segacd_cdd_command_regs[0] = segacd_cdd_command_regs[1] = 0;
    segacd_memory_mode = WordRamMode::main_2m;
    segacd_priority_mode = 0;
    segacd_write_protect = 0;
    // With bit 0 clear, the next write that sets it restarts the sub 68000 through
    // write_sub_control.
    segacd_sub_bus_state = 0;
    segacd_led = 0;
    segacd_interrupt_mask = 0;
    segacd_timer_reload = segacd_timer_count = 0;
    segacd_stopwatch = 0;
    segacd_font_colors = 0;
    segacd_font_bits = 0;
    segacd_cdd_tick_counter = 0;
    segacd_ram_cart_write_enable = 0;
    // Comes after the mode is set, because the mapping is chosen from it.
    bus_segacd_map_word_ram();
}

void segacd_tick() {
    const u32 step = tick_step();
    segacd_stopwatch = (segacd_stopwatch + step) & stopwatch_mask;

    if (segacd_timer_reload != 0) {
        // Taken before the unsigned subtraction wraps. The overshoot carries into the next period:
        // on NTSC a reload of 0x40000 leaves 0x1EDE4 after one line, and the next line borrows and
        // gives 0x3DBC8.
        const bool borrow = segacd_timer_count < step;
        segacd_timer_count -= step;
        if (borrow && interrupt_enabled(SubInterrupt::timer)) {
            segacd_timer_count += segacd_timer_reload;
            segacd_interrupt(SubInterrupt::timer);
        }
        // With the timer's interrupt masked there is no reload, and the count wraps within 24
        // bits.
        segacd_timer_count &= timer_mask;
    }

    segacd_cdd_tick_counter = static_cast<u16>(segacd_cdd_tick_counter + cdd_tick_per_line);
    if (segacd_cdd_tick_counter >= cdd_tick_period()) {
        // Subtracting keeps the remainder: at NTSC the first tick comes after 210 lines, at 2100,
        // and leaves 4, so later periods of 209 or 210 lines average 209.6.
        segacd_cdd_tick_counter = static_cast<u16>(segacd_cdd_tick_counter - cdd_tick_period());
        cdd_update();
    }

    // gfx_step does not test the busy bit itself, and with no lines left it would end the
    // operation and request the graphics interrupt again.
    if (gfx_registers.stamp_size & gfx_busy)
        gfx_step();

    // A return or a grant of the 2M area shows as done one line later.
    segacd_memory_status[0] |= ret_bit;
    segacd_memory_status[1] |= dmna_bit;
}

} // namespace kesh
