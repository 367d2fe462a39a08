// The VDP's fields of the block, little-endian unless said otherwise. Every version has:
//
//     0x00040  the two latched words, `latch_pending` and `dma_fill_armed` as bytes, the access
//              code and the address as words (versions 2 and 3: the port record at 0x30; 1:
//              neither)
//     0x000FA  the 24 registers
//     0x00112  the low bytes of the 64 colours, then 64 unused bytes
//     0x00192  40 words of VSRAM
//     0x12478  VRAM, big-endian
//
// From version 7 the full records follow and take precedence. Their fields are 32 bits wide:
//
//     0x23C30  status, pending interrupts, current, total and visible lines, DMA remainder and type
//     0x23C50  `sprite_dirty`
//     0x23C60  256 words: CRAM at word 0 and VSRAM at word 144
//     0x33EC0  the H counter table, in bytes; it never changes, and is not read
//     0x342C0  the 24 registers, DMA length and source, and the port record
//
// Those are the offsets of version 9, which has gaps that 7 and 8 lack. Version 6 has the same
// fields in an order of its own.

#include "machine/vdp/state.h"

#include "base/record.h"

namespace kesh {

namespace {

constexpr int current_version = 9;
constexpr std::size_t vram_offset = 0x12478;
constexpr std::size_t vram_size = sizeof vdp_vram;
constexpr std::size_t hcounter_table_offset = 0x33EC0;

// The port record marks an armed fill with this value, and reads only its upper bit.
constexpr u32 fill_armed_value = 5;
constexpr u32 fill_armed_bit = 4;

void describe_fill_armed(Record& record, VdpState& state) {
    u32 stored = state.dma_fill_armed ? fill_armed_value : 0;
    record.field<u32>(stored);
    state.dma_fill_armed = stored & fill_armed_bit;
}

void describe_port_record(Record& record, VdpState& state) {
    record.field<u32>(state.latch_pending);
    record.field<u16>(state.latch_first_word);
    record.field<u16>(state.latch_second_word);
    record.reserved(4);
    record.field<u32>(state.access_code);
    record.field<u32>(state.access_address);
    record.field<u32>(state.dma_mode);
    describe_fill_armed(record, state);
}

void describe_short_port_record(Record& record, VdpState& state) {
    record.field<u16>(state.latch_first_word);
    record.field<u16>(state.latch_second_word);
    record.field<u8>(state.latch_pending);
    u8 armed = state.dma_fill_armed;
    record.field<u8>(armed);
    state.dma_fill_armed = armed & 1;
    record.field<u16>(state.access_code);
    record.field<u16>(state.access_address);
}

// The registers from `first` on, and the DMA counters that follow them.
void describe_registers(Record& record, VdpState& state, u32 first = 0) {
    for (u32 reg = first; reg < vdp_register_count; ++reg)
        record.field_at_most<u32>(state.registers[reg], reg == vdp_reg_backdrop ? 0x3F : 0xFF);
    record.field<u32>(state.dma_length);
    record.field_at_most<u32>(state.dma_source, 0x7FFFFF);
}

void describe_dma_progress(Record& record, VdpState& state) {
    record.field_at_most<u32>(state.dma_remaining, 0xFFFF);
    record.field_at_most<u32>(state.dma_type, static_cast<u32>(VdpDmaType::copy));
}

void describe_color_memory(Record& record, VdpSnapshot& vdp) {
    record.field<u16>(vdp.cram);
    record.reserved(160);
    record.field<u16>(vdp.vsram);
}

void describe_fixed_area(Record& record, VdpSnapshot& vdp, int version) {
    if (version == 2 || version == 3) {
        record.seek(0x30);
        describe_port_record(record, vdp.state);
    } else if (version != 1) {
        record.seek(0x40);
        describe_short_port_record(record, vdp.state);
    }

    record.seek(0xFA);
    auto registers = vdp.state.registers;
    record.field<u8>(registers);
    if (record.reading()) {
        for (u32 reg = 0; reg < vdp_register_count; ++reg)
            vdp_store_register(vdp.state, reg, registers[reg]);
    }

    record.field<u8>(vdp.cram);
    record.seek(0x192);
    for (u16& word : std::span(vdp.vsram).first(vdp_vsram_used))
        record.field<u16>(word);
}

void describe_full_records(Record& record, VdpSnapshot& vdp, int version) {
    const auto seek = [&](std::size_t offset, std::size_t gaps_before) {
        record.seek(version < current_version ? offset - gaps_before : offset);
    };
    VdpState& state = vdp.state;
    seek(0x23C30, 10);
    record.field<u32>(state.status);
    record.field<u32>(state.pending_irq);
    record.field<s32>(state.current_line);
    record.field<s32>(state.total_lines);
    record.field<s32>(state.visible_lines);
    describe_dma_progress(record, state);
    seek(0x23C50, 10);
    record.field<u32>(state.sprite_dirty);
    seek(0x23C60, 22);
    describe_color_memory(record, vdp);
    seek(0x342C0, 34);
    describe_registers(record, state);
    describe_port_record(record, state);
}

// Version 6 stores many fields twice. The later copy holds.
void read_version_6(Record& record, VdpSnapshot& vdp) {
    VdpState& state = vdp.state;
    record.seek(0x224D8);
    record.field<u32>(state.registers[vdp_reg_mode1]);
    record.field<u32>(state.registers[vdp_reg_mode2]);
    record.seek(0x224E4);
    describe_registers(record, state, vdp_reg_plane_a);
    record.seek(0x225D4);
    describe_dma_progress(record, state);
    record.seek(0x225E0);
    record.field<s32>(state.current_line);
    record.seek(0x225E8);
    record.field<s32>(state.visible_lines);
    record.seek(0x22624);
    record.field<u32>(state.status);
    record.field<u32>(state.pending_irq);
    record.reserved(4);
    record.field<u32>(state.dma_mode);
    describe_fill_armed(record, state);
    record.seek(0x2263C);
    record.field<u32>(state.sprite_dirty);
    record.seek(0x22644);
    record.field<u32>(state.registers[vdp_reg_increment]);
    record.seek(0x2264C);
    describe_color_memory(record, vdp);
    record.seek(0x22C4C);
    describe_registers(record, state, vdp_reg_dma_length_low);
}

bool has_valid_line_counts(const VdpState& state) {
    return (state.total_lines == 262 || state.total_lines == 312) &&
           (state.visible_lines == 224 || state.visible_lines == 240) && state.current_line >= 0 &&
           state.current_line <= vdp_last_line_number;
}

// Readers of the fixed area know only the registers, so these must show where the DMA stands.
void copy_dma_counters_to_registers(VdpState& state) {
    auto& registers = state.registers;
    registers[vdp_reg_dma_length_low] = state.dma_length;
    registers[vdp_reg_dma_length_high] = state.dma_length >> 8;
    registers[vdp_reg_dma_source_low] = state.dma_source;
    registers[vdp_reg_dma_source_middle] = state.dma_source >> 8;
    registers[vdp_reg_dma_source_high] = static_cast<u8>(state.dma_mode) | state.dma_source >> 16;
}

} // namespace

void vdp_state_save(std::span<u8> block) {
    VdpSnapshot vdp{vdp_state, vdp_cram, vdp_vsram, {}};
    copy_dma_counters_to_registers(vdp.state);
    Record record = Record::writer(block);
    describe_fixed_area(record, vdp, current_version);
    describe_full_records(record, vdp, current_version);
    record.seek(vram_offset);
    record.swapped_words(vdp_vram_bytes());
    record.seek(hcounter_table_offset);
    VdpHcounterTable hcounter_table = vdp_hcounter_table;
    record.field<u8>(hcounter_table);
}

std::optional<VdpSnapshot> vdp_state_read(ByteView block, int version) {
    if (block.size() < vram_offset + vram_size)
        return std::nullopt;
    VdpSnapshot vdp{vdp_state, vdp_cram, vdp_vsram, block.subspan(vram_offset, vram_size)};
    vdp.state.sprite_dirty = vdp_sprites_changed;
    Record record = Record::reader(block);
    describe_fixed_area(record, vdp, version);
    if (version == 6)
        read_version_6(record, vdp);
    else if (version > 6)
        describe_full_records(record, vdp, version);
    if (!record.ok() || !has_valid_line_counts(vdp.state))
        return std::nullopt;
    vdp_derive_layout(vdp.state);
    return vdp;
}

void vdp_state_commit(const VdpSnapshot& snapshot) {
    vdp_state = snapshot.state;
    vdp_cram = snapshot.cram;
    vdp_vsram = snapshot.vsram;
    copy_swapping_words(vdp_vram_bytes().data(), snapshot.vram.data(), vram_size);
}

} // namespace kesh
