/*
 * Decodes the addresses of a Sega CD's two 68000s, and of the VDP's DMA, into memories and
 * registers. A sub access runs through sub_read or sub_write, which compare the address with
 * rising limits, so the order of their tests is part of the map. A main access comes by page:
 * make_set enters byte and word functions in the common tables, and these check the rest of the
 * address themselves. Whether word RAM is one memory or two banks is asked anew at each access,
 * since the layout can change while programs run.
 */
#include "segacd/bus.h"

#include "cpu/m68k/m68k.h"
#include "machine/bus_io.h"
#include "machine/cartridge.h"
#include "machine/system.h"
#include "machine/vdp/dma.h"
#include "segacd/gate_array.h"
#include "segacd/memory.h"
#include "segacd/pcm.h"

namespace kesh {

namespace {

// The sub 68000's map.
constexpr u32 sub_word_ram_start = 0x080000;
constexpr u32 sub_bank_start = 0x0C0000;
constexpr u32 sub_bank_end = 0x0E0000;
constexpr u32 sub_backup_ram_start = 0xFE0000;
constexpr u32 sub_pcm_start = 0xFF0000;
// Nine registers, one to each pair of addresses, end here.
constexpr u32 sub_pcm_registers_end = 0xFF0012;
// Counted from the start of the PCM chip's range: below it reads give 0, from it on they give
// channel addresses.
constexpr u32 sub_pcm_addresses_start = 0x20;
constexpr u32 sub_wave_ram_start = 0xFF2000;
constexpr u32 sub_registers_end = segacd_sub_registers + segacd_sub_registers_size;

// The main 68000's.
constexpr u32 main_prg_window_start = 0x020000;
constexpr u32 main_prg_window_end = 0x040000;
constexpr u32 main_word_ram_start = 0x200000;
constexpr u32 main_cell_view_start = 0x220000;
constexpr u32 main_word_ram_end = 0x240000;
constexpr u32 main_ram_cart_size_address = 0x400000;
constexpr u32 main_ram_cart_start = 0x600000;
constexpr u32 main_ram_cart_end = 0x620000;
constexpr u32 main_ram_cart_enable_address = 0x7FFFFE;
constexpr u32 main_registers_end = segacd_main_registers + segacd_main_registers_size;

constexpr u32 bios_size = 0x20000;
constexpr u32 hint_vector_address = 0x72;

// A word read of an 8-bit memory shows the byte in both halves: 0x5A reads as 0x5A5A.
template <typename T>
T as_read(u8 byte) {
    if constexpr (sizeof(T) == 1)
        return byte;
    else
        return static_cast<u16>(byte << 8 | byte);
}

// Memories of one byte to each pair of addresses.
template <typename T>
T read_byte_memory(std::span<const u8> memory, u32 index) {
    return as_read<T>(memory[index % memory.size()]);
}

// These memories hold 16-bit words in little-endian order, while the 68000 has the high byte
// first. The word 0x1234 at offset 0 lies as 34 12, so its high byte, at address 0, is found at
// index 1. Hence the flipped lowest bit for bytes, and none for words. Offsets beyond the memory
// wrap.
template <typename T>
T read_words(std::span<const u8> memory, u32 offset) {
    if constexpr (sizeof(T) == 1)
        return memory[(offset ^ 1) % memory.size()];
    else
        return bus_load_word(memory, offset % memory.size());
}

// The counterpart of read_words: bytes have to be flipped in the same way, or a byte written would
// be read back from its neighbour.
template <typename T>
void write_words(std::span<u8> memory, u32 offset, T value) {
    if constexpr (sizeof(T) == 1)
        memory[(offset ^ 1) % memory.size()] = value;
    else
        bus_store_word(memory, offset % memory.size(), value);
}

// The sub 68000's view of its bank in the 1M modes: a byte address for each dot.

u8 dots_of(u32 address) {
    // Two addresses share a byte, so the 256 KB from 0x080000 cover 128 KB of the bank. The lowest
    // bit is flipped after the halving, because it is then the byte's offset that has to fit the
    // order of the words.
    return segacd_sub_word_ram()[((address - sub_word_ram_start) >> 1) ^ 1];
}

u8 dot_at(u32 address) {
    const u8 byte = dots_of(address);
    // The even address is the left dot, in the high half: of 0x5A it reads 5, and the odd address
    // reads A.
    return address & 1 ? byte & 0xF : byte >> 4;
}

// Decides on one dot. Mode 0 writes everything, underwriting fills only dots that are still 0, and
// otherwise a written 0 counts as transparent and leaves what is there.
bool priority_allows(u8 stored, u8 written) {
    if (segacd_priority_mode == 0)
        return true;
    if (segacd_priority_mode == segacd_priority_underwrite)
        return stored == 0;
    return written != 0;
}

void write_dot(u32 address, u8 value) {
    u8& byte = segacd_sub_word_ram()[((address - sub_word_ram_start) >> 1) ^ 1];
    const u32 shift = address & 1 ? 0 : 4;
    const u8 dot = value & 0xF;
    // Only half of the byte changes: with 0x5A stored, a 3 written to the even address makes 0x3A.
    if (priority_allows(byte >> shift & 0xF, dot))
        byte = static_cast<u8>((byte & ~(0xF << shift)) | dot << shift);
}

// A word is two dots, and priority takes the pair as one: both must be free, or both be drawn.
void write_dot_pair(u32 address, u16 value) {
    u8& byte = segacd_sub_word_ram()[((address - sub_word_ram_start) >> 1) ^ 1];
    // Of each half of the word only the low four bits count, so 0x0305 is stored as 0x35.
    const u8 high = value >> 8 & 0xF;
    const u8 low = value & 0xF;
    const u8 pair = static_cast<u8>(high << 4 | low);
    const bool allowed = segacd_priority_mode == 0                            ? true
                         : segacd_priority_mode == segacd_priority_underwrite ? byte == 0
                                                                              : high && low;
    if (allowed)
        byte = pair;
}

template <typename T>
T sub_word_ram_read(u32 address) {
    if (!segacd_word_ram_split())
        return read_words<T>(segacd_word_ram, address - sub_word_ram_start);
    // Dots are read back in the form in which write_dot_pair takes them: the byte 0x35 gives the
    // word 0x0305.
    if constexpr (sizeof(T) == 1)
        return dot_at(address);
    else
        return static_cast<u16>(dot_at(address & ~1U) << 8 | dot_at(address | 1));
}

template <typename T>
void sub_word_ram_write(u32 address, T value) {
    if (!segacd_word_ram_split())
        write_words<T>(segacd_word_ram, address - sub_word_ram_start, value);
    else if constexpr (sizeof(T) == 1)
        write_dot(address, value);
    else
        write_dot_pair(address, value);
}

template <typename T>
T pcm_read(u32 address) {
    // Unlike backup RAM, wave RAM shows its byte only in the low half of a word. The window is the
    // part of wave RAM that pcm_window() gives at the moment, repeated through the range.
    if (address >= sub_wave_ram_start)
        return static_cast<T>(pcm_window()[(address >> 1) % pcm_window_size]);
    if ((address & 0x1FFF) < sub_pcm_addresses_start)
        return 0;
    // Each pair of addresses holds one byte, so 0xFF0021 asks for number 0 and 0xFF0023 for number
    // 1.
    return pcm_read_address((address & 0x1E) >> 1);
}

void pcm_write(u32 address, u8 value) {
    // Writes between the registers and wave RAM have no effect.
    if (address >= sub_wave_ram_start)
        pcm_window()[(address >> 1) % pcm_window_size] = value;
    else if (address < sub_pcm_registers_end)
        pcm_write_register((address >> 1) & 0x1F, value);
}

template <typename T>
T sub_register_read(u32 offset) {
    if constexpr (sizeof(T) == 1)
        return segacd_sub_read_register_byte(offset);
    else
        return segacd_sub_read_register_word(offset);
}

template <typename T>
void sub_register_write(u32 offset, T value) {
    if constexpr (sizeof(T) == 1)
        segacd_sub_write_register_byte(offset, value);
    else
        segacd_sub_write_register_word(offset, value);
}

template <typename T>
T sub_read(u32 address) {
    if (address < sub_word_ram_start)
        return read_words<T>(segacd_prg_ram, address);
    if (address < sub_bank_start)
        return sub_word_ram_read<T>(address);
    // The bank that is seen as dots from 0x080000 on appears here as plain bytes and words. In the
    // 2M modes there is nothing in this range.
    if (address < sub_bank_end)
        return segacd_word_ram_split()
                   ? read_words<T>(segacd_sub_word_ram(), address - sub_bank_start)
                   : 0;
    if (address < sub_backup_ram_start)
        return 0;
    // The mask and the shift leave 8 KB, which repeat every 16 KB of addresses.
    if (address < sub_pcm_start)
        return read_byte_memory<T>(segacd_backup_ram, (address & 0x3FFF) >> 1);
    if (address < segacd_sub_registers)
        return pcm_read<T>(address);
    if (address < sub_registers_end)
        return sub_register_read<T>(address - segacd_sub_registers);
    return 0;
}

template <typename T>
void sub_write(u32 address, T value) {
    if (address < sub_word_ram_start) {
        // The protected part begins at address 0 and grows in steps of 256 bytes: a value of 0x20
        // drops writes below 0x2000. Reads aren't affected.
        if (address >= u32{segacd_write_protect} * 256)
            write_words<T>(segacd_prg_ram, address, value);
    } else if (address < sub_bank_start) {
        sub_word_ram_write<T>(address, value);
    } else if (address < sub_bank_end) {
        // Without the split the write is dropped, as in the empty range that follows. That range
        // needs its own branch, or its addresses would pass the next test and land in backup RAM.
        if (segacd_word_ram_split())
            write_words<T>(segacd_sub_word_ram(), address - sub_bank_start, value);
    } else if (address < sub_backup_ram_start) {
    } else if (address < sub_pcm_start) {
        // A word write stores its low byte, and the high one is lost.
        segacd_backup_ram[((address & 0x3FFF) >> 1) % segacd_backup_ram.size()] =
            static_cast<u8>(value);
    } else if (address < segacd_sub_registers) {
        pcm_write(address, static_cast<u8>(value));
    } else if (address < sub_registers_end) {
        sub_register_write<T>(address - segacd_sub_registers, value);
    }
}

// The main 68000's pages.

// The program RAM window is the sub 68000's alone while it runs with its bus.
bool prg_window_locked() {
    return segacd_sub_bus_state == segacd_sub_running;
}

template <typename T>
T bios_prg_read(u32 address) {
    // The BIOS ends where the program RAM window begins, so one page serves both. While the window
    // is locked, it reads as 0.
    if (address < bios_size)
        return read_words<T>(rom_image, address);
    if (address < main_prg_window_end && !prg_window_locked())
        return read_words<T>(segacd_prg_window(), address - main_prg_window_start);
    return 0;
}

template <typename T>
void prg_write(u32 address, T value) {
    // Writes to the BIOS fall through here without effect, and so do those to a locked window.
    if (address >= main_prg_window_start && address < main_prg_window_end && !prg_window_locked())
        write_words<T>(segacd_prg_window(), address - main_prg_window_start, value);
}

// In the 1M modes the upper half shows the main 68000's bank rearranged into cells.
u32 main_word_ram_offset(u32 address) {
    // The cell view translates whole words, so the lowest bit is taken off before and put back
    // after: 0x220003 becomes the translation of offset 2, plus 1.
    if (segacd_word_ram_split() && address >= main_cell_view_start)
        return segacd_cell_view((address - main_cell_view_start) & ~1U) | (address & 1);
    return address - main_word_ram_start;
}

template <typename T>
T wordram_read(u32 address) {
    if (address >= main_word_ram_end)
        return 0;
    return read_words<T>(segacd_main_word_ram(), main_word_ram_offset(address));
}

template <typename T>
void wordram_write(u32 address, T value) {
    if (address < main_word_ram_end)
        write_words<T>(segacd_main_word_ram(), main_word_ram_offset(address), value);
}

u8 ram_cart_size_byte() {
    // A size of 0 tells the program that there is no RAM cartridge.
    return segacd_ram_cart().empty() ? 0 : static_cast<u8>(segacd_ram_cart_size);
}

template <typename T>
T bram_size_read(u32 address) {
    // The register is an odd byte, 0x400001. A word read has to name 0x400000 and gets the size in
    // its low half.
    const u32 register_address =
        sizeof(T) == 1 ? main_ram_cart_size_address + 1 : main_ram_cart_size_address;
    if (address == register_address)
        return ram_cart_size_byte();
    return 0;
}

template <typename T>
T bram_read(u32 address) {
    if (address >= main_ram_cart_end || segacd_ram_cart().empty())
        return 0;
    // The range holds 64 KB of bytes at two addresses each, and a smaller cartridge repeats within
    // it.
    return read_byte_memory<T>(segacd_bram_cart, (address & 0x1FFFF) >> 1);
}

template <typename T>
void bram_write(u32 address, T value) {
    // Writing takes a cartridge and an enable register of exactly 1; other values keep the
    // contents protected.
    if (address < main_ram_cart_end && !segacd_ram_cart().empty() &&
        segacd_ram_cart_write_enable == 1)
        segacd_bram_cart[((address & 0x1FFFF) >> 1) % segacd_bram_cart.size()] =
            static_cast<u8>(value);
}

// The register is the byte at the last address, and the word that ends there.
bool is_ram_cart_enable(u32 address, std::size_t size) {
    // That is 0x7FFFFF for a byte and 0x7FFFFE for a word.
    return address == main_ram_cart_enable_address + (size == 1 ? 1 : 0);
}

template <typename T>
T bram_enable_read(u32 address) {
    return is_ram_cart_enable(address, sizeof(T)) ? segacd_ram_cart_write_enable : 0;
}

template <typename T>
void bram_enable_write(u32 address, T value) {
    if (is_ram_cart_enable(address, sizeof(T)))
        segacd_ram_cart_write_enable = static_cast<u8>(value);
}

template <typename T>
T io_read(u32 address) {
    // The console's own ports come first in this page, and the gate array's registers are counted
    // from segacd_main_registers. What lies above them reads as 0.
    if (address < bus_main_io_console_end) {
        if constexpr (sizeof(T) == 1)
            return bus_main_io_read_byte(address);
        else
            return bus_main_io_read_word(address);
    }
    if (address >= main_registers_end)
        return 0;
    if constexpr (sizeof(T) == 1)
        return segacd_main_read_register_byte(address - segacd_main_registers);
    else
        return segacd_main_read_register_word(address - segacd_main_registers);
}

template <typename T>
void io_write(u32 address, T value) {
    if (address < bus_main_io_console_end) {
        if constexpr (sizeof(T) == 1)
            bus_main_io_write_byte(address, value);
        else
            bus_main_io_write_word(address, value);
    } else if (address < main_registers_end) {
        if constexpr (sizeof(T) == 1)
            segacd_main_write_register_byte(address - segacd_main_registers, value);
        else
            segacd_main_write_register_word(address - segacd_main_registers, value);
    }
}

BusMainTableSet make_set() {
    // Pages that aren't set below keep their common handlers, so the common set has to be taken
    // first.
    BusMainTableSet set = bus_main_common_set();
    const auto read = [&](u32 address, BusReadPage page) {
        set.read[bus_main_read_page(address)] = page;
    };
    const auto write = [&](u32 address, BusWritePage page) {
        set.write[bus_main_write_page(address)] = page;
    };
    read(0x000000, {bios_prg_read<u8>, bios_prg_read<u16>});
    read(main_word_ram_start, {wordram_read<u8>, wordram_read<u16>});
    read(main_ram_cart_size_address, {bram_size_read<u8>, bram_size_read<u16>});
    read(main_ram_cart_start, {bram_read<u8>, bram_read<u16>});
    // Any address within a page names it; this one lies in the page that holds the register.
    read(main_ram_cart_enable_address, {bram_enable_read<u8>, bram_enable_read<u16>});
    read(0xA00000, {io_read<u8>, io_read<u16>});
    write(0x000000, {prg_write<u8>, prg_write<u16>});
    write(main_word_ram_start, {wordram_write<u8>, wordram_write<u16>});
    write(main_ram_cart_start, {bram_write<u8>, bram_write<u16>});
    write(main_ram_cart_enable_address, {bram_enable_write<u8>, bram_enable_write<u16>});
    write(0xA00000, {io_write<u8>, io_write<u16>});
    return set;
}

// Reads words of a memory from an offset on, wrapping at its end.
void copy_words(ByteView memory, u32 offset, std::span<u16> words) {
    for (u16& word : words) {
        // Wrapping before each word keeps the read inside the memory even if the first offset is
        // already beyond the end.
        offset %= memory.size();
        word = load_le<u16>(&memory[offset]);
        offset += 2;
    }
}

} // namespace

u8 bus_sub_read_byte(u32 address) {
    return sub_read<u8>(address);
}

u16 bus_sub_read_word(u32 address) {
    return sub_read<u16>(address);
}

void bus_sub_write_byte(u32 address, u8 value) {
    sub_write<u8>(address, value);
}

void bus_sub_write_word(u32 address, u16 value) {
    sub_write<u16>(address, value);
}

const BusMainTableSet& bus_main_segacd_set() {
    // Built at the first call and shared from then on, so callers may keep the reference.
    static const BusMainTableSet set = make_set();
    return set;
}

// Word RAM is read from one word before the address that the transfer was given.
bool bus_segacd_dma_read(u32 address, std::span<u16> words) {
    // Addresses above word RAM are work RAM, which the VDP's own reader serves.
    if (address >= main_word_ram_end)
        return vdp_dma_read_work_ram(address, words);
    if (address < main_prg_window_end) {
        // The bank is added as a byte offset to the place within the 128 KB window. Here the
        // transfer starts at the address itself, without the word of delay.
        copy_words(segacd_prg_ram, (address & 0x1FFFE) + segacd_prg_bank, words);
        return true;
    }
    // The sub 68000 has all of word RAM in this mode. False tells the caller that no words were
    // filled in.
    if (segacd_memory_mode == WordRamMode::sub_2m)
        return false;
    if (!segacd_word_ram_split()) {
        // A transfer from 0x200000 begins with the word at 0x3FFFE, the last one, and goes on at
        // 0.
        copy_words(segacd_word_ram, (address - 2) & 0x3FFFE, words);
        return true;
    }
    const ByteView bank = segacd_main_word_ram();
    u32 offset = (address - 2) & 0x1FFFE;
    if (address < main_cell_view_start) {
        copy_words(bank, offset, words);
        return true;
    }
    // Neighbours in the cell view aren't neighbours in the bank, so each word is translated by
    // itself, where copy_words would read straight on.
    for (u16& word : words) {
        word = load_le<u16>(&bank[segacd_cell_view(offset)]);
        offset = (offset + 2) % segacd_word_bank_size;
    }
    return true;
}

u16 segacd_hint_vector() {
    return bus_load_word(rom_image, hint_vector_address);
}

void segacd_set_hint_vector(u16 value) {
    // The value goes into the BIOS image itself, so main reads of the vector see it without a test
    // of their own.
    bus_store_word(rom_image, hint_vector_address, value);
}

} // namespace kesh
