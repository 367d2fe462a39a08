/*
 * Models the Sega CD's CD controller: a ring buffer of sectors and the registers through which
 * programs run it. cdc_decode_sector puts sectors into the ring at pt and raises the decoder
 * interrupt; the program then sets dac and dbc and starts a transfer by a register write. The data
 * leaves word by word through the two host ports, or in blocks through cdc_dma, depending on the
 * destination in the mode register. Both ways use up dbc, which is the number of bytes less one,
 * and finish in end_transfer.
 */
#include "segacd/cdc.h"

#include <algorithm>
#include <optional>

#include "segacd/cdd.h"
#include "segacd/gate_array.h"
#include "segacd/memory.h"
#include "segacd/pcm.h"

namespace kesh {

namespace {

// In IFSTAT, where a clear bit is the active state.
constexpr u8 ifstat_transfer_idle = 0x08;
constexpr u8 ifstat_no_decoder_interrupt = 0x20;
constexpr u8 ifstat_no_transfer_interrupt = 0x40;

// In IFCTRL.
constexpr u8 ifctrl_data_output = 0x02;
constexpr u8 ifctrl_decoder_interrupt = 0x20;
constexpr u8 ifctrl_transfer_interrupt = 0x40;

// In CTRL0 and CTRL1.
constexpr u8 ctrl0_decoder = 0x80;
constexpr u8 ctrl0_automatic = 0x10;
constexpr u8 ctrl0_write_request = 0x04;
constexpr u8 ctrl1_headers_hidden = 0x01;

// A decoded sector makes the status valid, and the program reads these registers to take it. Once
// it has read them all and STAT3 last, the status is spent.
constexpr u16 status_registers_read = 0x73F2;
constexpr u8 stat3_invalid = 0x80;

// Works as a mask only while the size of the ring is a power of two.
constexpr u16 ring_mask = cdc_ring_size - 1;
constexpr u32 dma_words_per_line = 256;

// The first two are read by a processor through its port, and the others are filled by cdc_dma.
enum Destination : u32 { main_cpu = 2, sub_cpu = 3, pcm = 4, prg_ram = 5, word_ram = 7 };

u32 destination() {
    return (cdc_state.mode & cdc_mode_destination) >> 8;
}

void set_low_byte(u16& word, u8 value) {
    word = static_cast<u16>((word & 0xFF00) | value);
}

void set_high_byte(u16& word, u8 value) {
    word = static_cast<u16>((word & 0x00FF) | value << 8);
}

// DAC has 16 bits but the buffer fewer: beyond the sector that may run past the ring, it repeats.
u8 buffer_at(u32 offset) {
    offset &= 0xFFFF;
    return cdc_buffer[offset < cdc_buffer.size() ? offset : offset & ring_mask];
}

// 59 becomes 0x59, and what two digits can't hold becomes 0x99.
u8 bcd(u8 value) {
    return value > 99 ? 0x99 : static_cast<u8>(value / 10 << 4 | value % 10);
}

CdcHeader header_of(s32 lba) {
    const Msf time = cdimage_lba_to_msf(lba);
    return {bcd(time.minute), bcd(time.second), bcd(time.frame), 1};
}

void end_transfer() {
    CdcState& cdc = cdc_state;
    cdc.transferring = false;
    cdc.ifstat |= ifstat_transfer_idle;
    cdc.mode = static_cast<u16>((cdc.mode & ~cdc_mode_data_ready) | cdc_mode_transfer_ended);
    // The transfer ends in the same way without the interrupt, so a program may also poll the mode
    // register. The flag is active when clear.
    if (cdc.ifctrl & ifctrl_transfer_interrupt) {
        cdc.ifstat &= ~ifstat_no_transfer_interrupt;
        segacd_interrupt(SubInterrupt::controller);
    }
}

u16 host_read(Destination reader) {
    CdcState& cdc = cdc_state;
    // A read by the processor that isn't the destination gets 0 and uses up nothing.
    if (!cdc.transferring || destination() != reader)
        return 0;
    cdc.dbc -= 2;
    // With a count of 3, which means four bytes, the first read leaves 1 and the second -1, which
    // ends the transfer. The word of that last read is still delivered below.
    if (cdc.dbc <= 0) {
        end_transfer();
        // The main 68000's port leaves the count below zero, which a later DMA must survive.
        if (reader == sub_cpu)
            cdc.dbc = 0;
    }
    const u16 word = static_cast<u16>(buffer_at(cdc.dac) << 8 | buffer_at(cdc.dac + 1u));
    cdc.dac = static_cast<u16>(cdc.dac + 2);
    return word;
}

// Where a DMA writes: a memory, the offset of its first byte, and whether the 68000 sees it in host
// words. A block that would run past the end of the memory wraps to its start.
struct DmaTarget {
    std::span<u8> memory;
    u32 offset = 0;
    bool host_words = true;
    u32 address_unit = 8;
};

// The DMA address counts units of 4 bytes for the PCM chip and of 8 for the other memories. The
// masks keep the offset within 4 KB of wave RAM, 512 KB of program RAM, 256 KB of whole word RAM
// or 128 KB of a bank. Other destinations have no target.
std::optional<DmaTarget> dma_target() {
    const u32 address = cdc_state.dma_address;
    switch (destination()) {
    case pcm: return DmaTarget{pcm_window(), (address & 0x3FF) * 4, false, 4};
    case prg_ram: return DmaTarget{segacd_prg_ram, (address & 0xFFFF) * 8};
    case word_ram:
        if (!segacd_word_ram_split())
            return DmaTarget{segacd_word_ram, (address & 0x7FFF) * 8};
        return DmaTarget{segacd_sub_word_ram(), (address & 0x3FFF) * 8};
    default: return std::nullopt;
    }
}

void copy_into(const DmaTarget& target, u32 bytes) {
    // The wrap needs a memory whose size is a power of two. The flip comes after it and only swaps
    // the two bytes of a word.
    const u32 mask = static_cast<u32>(target.memory.size()) - 1;
    const u32 flip = target.host_words ? 1 : 0;
    for (u32 i = 0; i < bytes; ++i)
        target.memory[((target.offset + i) & mask) ^ flip] = buffer_at(cdc_state.dac + i);
}

} // namespace

void cdc_reset() {
    CdcState& cdc = cdc_state;
    cdc_buffer.fill(0);
    cdc.dac = 0;
    cdc.dbc = 0;
    cdc.pt = 0;
    cdc.sbout = 0;
    cdc.ifctrl = 0;
    cdc.ctrl = {};
    cdc.read_mask = 0;
    // All flags are inactive, since they are active when clear.
    cdc.ifstat = 0xFF;
    cdc.head = {0, 0, 0, 1};
    // The write address starts two sectors ahead of pt. Decoding moves both by the same amount, so
    // the distance stays until the program sets one of them.
    cdc.wa = 2 * cd_raw_sector_size;
    cdc.stat = {0x80, 0, 0, 0};
}

// Reads the register that the mode selects and moves on to the next, so a program can read a row
// of them without selecting each. The last one stays selected.
u8 cdc_read_register() {
    CdcState& cdc = cdc_state;
    const u32 index = cdc.mode & cdc_mode_index;
    u8 value = 0;
    switch (index) {
    case 0: value = 0; break;
    case 1: value = cdc.ifstat; break;
    case 2: value = static_cast<u8>(cdc.dbc); break;
    case 3: value = static_cast<u8>(cdc.dbc >> 8); break;
    case 4:
    case 5:
    case 6:
    case 7: value = cdc.head[index - 4]; break;
    case 8: value = static_cast<u8>(cdc.pt); break;
    case 9: value = static_cast<u8>(cdc.pt >> 8); break;
    case 10: value = static_cast<u8>(cdc.wa); break;
    case 11: value = static_cast<u8>(cdc.wa >> 8); break;
    case 12:
    case 13:
    case 14: value = cdc.stat[index - 12]; break;
    default:
        value = cdc.stat[3];
        // Reading this register acknowledges the decoder interrupt. The value was taken before, so
        // the read that spends the status still returns the valid one.
        cdc.ifstat |= ifstat_no_decoder_interrupt;
        if ((cdc.ctrl[0] & ctrl0_decoder) && (cdc.ifctrl & ifctrl_decoder_interrupt) &&
            (cdc.read_mask & status_registers_read) == status_registers_read)
            cdc.stat[3] = stat3_invalid;
        return value;
    }
    // Only registers that belong to the status are noted: 1, 4 to 9 and 12 to 14. The byte count
    // and the write address may be left unread.
    cdc.read_mask |= static_cast<u16>(1u << index) & status_registers_read;
    cdc.mode = static_cast<u16>((cdc.mode & ~cdc_mode_index) | (index + 1));
    return value;
}

// Writes the selected register and selects the next, except after the triggers 6, 7, 14 and 15,
// which stay selected.
void cdc_write_register(u8 value) {
    CdcState& cdc = cdc_state;
    const u32 index = cdc.mode & cdc_mode_index;
    u32 next = index + 1;
    // The two count registers make all of the count: what the main 68000's port left below zero
    // would otherwise end the next block at its first word.
    u16 dbc = static_cast<u16>(cdc.dbc);
    switch (index) {
    case 0: cdc.sbout = value; break;
    case 1:
        cdc.ifctrl = value;
        // Switching the data output off breaks off a running transfer, with neither the interrupt
        // nor the mark of a finished one.
        if (!(value & ifctrl_data_output)) {
            cdc.transferring = false;
            cdc.ifstat |= ifstat_transfer_idle;
            cdc.dbc = 0;
        }
        break;
    case 2:
        set_low_byte(dbc, value);
        cdc.dbc = dbc;
        break;
    case 3:
        set_high_byte(dbc, value);
        cdc.dbc = dbc;
        break;
    case 4: set_low_byte(cdc.dac, value); break;
    case 5: set_high_byte(cdc.dac, value); break;
    case 6:
        // The value doesn't matter here: the write itself starts the transfer, but only with the
        // data output on. dac and dbc have to be set by then.
        if (cdc.ifctrl & ifctrl_data_output) {
            cdc.ifstat &= ~ifstat_transfer_idle;
            cdc.transferring = true;
            cdc.mode &= ~cdc_mode_transfer_ended;
        }
        next = index;
        break;
    case 7:
        // Acknowledges the interrupt at the end of a transfer.
        cdc.ifstat |= ifstat_no_transfer_interrupt;
        next = index;
        break;
    case 8: set_low_byte(cdc.wa, value); break;
    case 9: set_high_byte(cdc.wa, value); break;
    case 10:
    case 11: cdc.ctrl[index - 10] = value; break;
    case 12: set_low_byte(cdc.pt, value); break;
    case 13: set_high_byte(cdc.pt, value); break;
    case 14:
        cdc.ctrl[2] = value;
        next = index;
        break;
    default:
        cdc_reset();
        next = index;
        break;
    }
    cdc.mode = static_cast<u16>((cdc.mode & ~cdc_mode_index) | next);
}

u16 cdc_host_read_main() {
    return host_read(main_cpu);
}

u16 cdc_host_read_sub() {
    return host_read(sub_cpu);
}

void cdc_dma() {
    CdcState& cdc = cdc_state;
    if (!cdc.transferring)
        return;
    if (destination() == main_cpu || destination() == sub_cpu) {
        // For a processor's port nothing is moved here; it is only told that words are ready to be
        // read.
        cdc.mode |= cdc_mode_data_ready;
        return;
    }
    const std::optional<DmaTarget> target = dma_target();
    if (!target)
        return;

    u32 words = dma_words_per_line;
    // A count of 2047 takes four calls: 512 bytes each leave 1535, 1023 and 511, and the last call
    // moves (511 + 1) / 2 = 256 words. end_transfer leaves the count as it is, so it can still be
    // used after that.
    if (cdc.dbc <= static_cast<s32>(2 * dma_words_per_line)) {
        end_transfer();
        // A count that the main 68000's port has taken below zero moves nothing.
        words = static_cast<u32>(std::max(cdc.dbc + 1, 0)) / 2;
    }
    const u32 bytes = 2 * words;
    copy_into(*target, bytes);

    // 512 bytes move the address on by 64 units of 8, or by 128 of 4 for the PCM chip.
    cdc.dma_address = static_cast<u16>(cdc.dma_address + bytes / target->address_unit);
    cdc.dac = static_cast<u16>(cdc.dac + bytes);
    cdc.dbc = cdc.transferring ? cdc.dbc - static_cast<s32>(bytes) : 0;
}

void cdc_update_header() {
    cdc_state.head =
        (cdc_state.ctrl[1] & ctrl1_headers_hidden) ? CdcHeader{} : header_of(cdd_position);
}

void cdc_decode_sector(ByteView sector) {
    CdcState& cdc = cdc_state;
    // Has to come before the position moves on, so that the header names the sector that is
    // decoded now.
    cdc_update_header();
    const bool data = segacd_cdd_control & segacd_cdd_data_track;
    const bool decoding = cdc.ctrl[0] & ctrl0_decoder;
    const bool storing = cdc.ctrl[0] & ctrl0_write_request;
    const auto advance = [&] {
        ++cdd_position;
        cdc.wa = static_cast<u16>((cdc.wa + cd_raw_sector_size) & ring_mask);
        cdc.pt = static_cast<u16>((cdc.pt + cd_raw_sector_size) & ring_mask);
    };

    if (data) {
        // Without WRRQ the drive waits on the same sector, interrupting at each tick.
        if (!decoding)
            return;
        if (storing) {
            // The pointers move first, so afterwards pt points at the header of the block just
            // stored. An empty sector moves them too but leaves the old bytes in the ring.
            advance();
            if (!sector.empty()) {
                std::ranges::copy(cdc.head, &cdc_buffer[cdc.pt]);
                std::ranges::copy(
                    sector.first(std::min<std::size_t>(sector.size(), cd_data_sector_size)),
                    &cdc_buffer[cdc.pt + cdc.head.size()]);
            }
        }
    } else {
        // Audio keeps playing whether or not the decoder is on, so the position moves in any case.
        // Its sectors are stored whole and without a header.
        advance();
        if (!decoding)
            return;
        if (storing && !sector.empty())
            std::ranges::copy(
                sector.first(std::min<std::size_t>(sector.size(), cd_raw_sector_size)),
                &cdc_buffer[cdc.pt]);
    }

    cdc.stat[0] = 0x80;
    cdc.stat[2] = cdc.ctrl[1] & ((cdc.ctrl[0] & ctrl0_automatic) ? 0x08 : 0x0C);
    // Bit 7 stays clear, which makes the status valid; a set bit 1 of CTRL0 shows up as 0x20.
    cdc.stat[3] = static_cast<u8>((cdc.ctrl[0] & 0x02) << 4);
    if (cdc.ifctrl & ifctrl_decoder_interrupt) {
        segacd_interrupt(SubInterrupt::controller);
        cdc.ifstat &= ~ifstat_no_decoder_interrupt;
        // The program has to read the registers anew for this sector before its status counts as
        // spent.
        cdc.read_mask = 0;
    }
}

// Stores a sector in the ring without touching the pointers, the status or the interrupts. A
// distance of 1 is the place where the next decoded sector will go, as decoding moves pt before it
// stores.
void cdc_store_ahead(int distance, s32 lba, ByteView sector) {
    const u32 at = (cdc_state.pt + static_cast<u32>(distance) * cd_raw_sector_size) & ring_mask;
    if (segacd_cdd_control & segacd_cdd_data_track) {
        // The header comes from the sector's own address, because the drive's position hasn't
        // reached it yet.
        std::ranges::copy(header_of(lba), &cdc_buffer[at]);
        std::ranges::copy(sector.first(std::min<std::size_t>(sector.size(), cd_data_sector_size)),
                          &cdc_buffer[at + 4]);
    } else {
        std::ranges::copy(sector.first(std::min<std::size_t>(sector.size(), cd_raw_sector_size)),
                          &cdc_buffer[at]);
    }
}

} // namespace kesh
