// The Genesis block has a fixed area, which every version shares and which holds registers as a
// program sees them, and then the chips' whole records. Numbers are little-endian, and whatever
// isn't described is zero. vdp/state.cpp describes the VDP's fields, which lie among these.
//
//     0x00000  "QST" 0x40 0xE0
//     0x00050  version
//     0x00060  PSG registers
//     0x00080  68000 registers
//     0x001E4  YM2612 registers
//     0x00404  Z80 registers, bus lines and bank
//     0x00474  Z80 RAM
//     0x02478  work RAM, in the 68000's byte order
//     0x12478  VRAM
//     0x22478  frame count
//     0x2247C  version 6: loose words; from version 7: the records
//
// Version 8 adds the total lag count and the lag flag. Version 9 aligns the records and has the
// ROM banks in its tail.
#include "machine/genesis_state.h"

#include <algorithm>

#include "base/record.h"
#include "base/text.h"
#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "machine/bus_io.h"
#include "machine/bus_z80.h"
#include "machine/controllers.h"
#include "machine/frame.h"
#include "machine/sram.h"
#include "machine/system.h"
#include "machine/vdp/state.h"
#include "sound/psg.h"
#include "sound/sound_hooks.h"
#include "sound/ym2612.h"

namespace kesh {
namespace {

constexpr std::string_view signature = "QST\x40\xE0";
constexpr std::size_t version_offset = 0x50;
constexpr std::size_t z80_ram_offset = 0x474;
constexpr std::size_t frame_count_offset = 0x22478;

constexpr int loose_words_version = 6;
constexpr int first_records_version = 7;
constexpr int first_lag_total_version = 8;
constexpr int first_aligned_version = 9;

constexpr std::array<std::size_t, state_current_version + 1> block_sizes{
    148352, 148352, 148352, 148352, 148352, 148352, 142440, 213838, 213843, state_genesis_size};

// A copy of all that the block holds but the memories. It starts as the running machine, so that
// what an old version lacks stays as it is.
struct Snapshot {
    int version = state_current_version;

    M68kContext m68k = m68k_main_context;
    Z80Registers z80 = z80_context;
    YM2612Chip ym2612 = ym2612_chip;
    YM2612Snapshot ym2612_registers{};
    PSGState psg = psg_state;
    std::optional<PSGRegisters> psg_registers;
    ControllerBlock controllers = io_controllers;

    u32 z80_state = system_z80_state;
    u32 z80_window = z80_bank;
    u32 busreq_time = system_z80_busreq_time;
    bool busreq_running = system_z80_busreq_running;
    u8 busreq_low_byte = bus_main_busreq_low_byte;
    BusRomBanks rom_banks{};

    u32 window_start = sram_window_start;
    u32 window_end = sram_window_end;
    bool window_enabled = sram_enabled;
    bool window_writable = sram_writable;
    bool window_reads_zero = sram_read_zero;
    std::optional<std::size_t> sram_offset; // where the block has the battery RAM, if it does

    Region region = system_region();
    u32 m68k_target = system_m68k_target;
    u32 z80_target = system_z80_target;
    u32 sub_line_cycles = system_sub_line_cycles;
    u32 sub_target = system_sub_target;
    u32 prg_bank = segacd_prg_bank;
    u32 sub_bus_state = segacd_sub_bus_state;

    u32 frame_count = video_frame_count;
    u32 lag_count = video_lag_count;
    u32 lag_count_total = video_lag_count_total;
    bool lag_flag = io_lag_flag;
};

template <std::integral Stored, typename T>
void field_at(Record& record, std::size_t offset, T& value) {
    record.seek(offset);
    record.field<Stored>(value);
}

// A value that is written for other readers of the file, and that Kesh works out for itself.
template <std::integral Stored>
void derived_field(Record& record, Stored value) {
    record.field<Stored>(value);
}

void skip(Record& record, std::size_t size) {
    record.seek(record.position() + size);
}

// A byte whose bit 0 tells whether `bit` of `word` is set or, if `inverted`, clear.
void bit_at(Record& record, std::size_t offset, u32& word, u32 bit, bool inverted = false) {
    u8 stored = ((word & bit) != 0) != inverted;
    field_at<u8>(record, offset, stored);
    word = ((stored & 1) != 0) != inverted ? word | bit : word & ~bit;
}

void describe_m68k_registers(Record& record, M68kContext& m68k, int version) {
    u32 user_sp = m68k.user_sp();
    u32 supervisor_sp = m68k.supervisor_sp();
    field_at<u32>(record, 0x80, m68k.data_regs);
    record.field<u32>(m68k.addr_regs);
    field_at<u32>(record, 0xC8, m68k.pc);
    field_at<u16>(record, 0xD0, m68k.sr);
    record.field<u32>(user_sp);
    record.field<u32>(supervisor_sp);
    if (version != 1 && version != 2)
        m68k.other_sp = m68k.supervisor() ? user_sp : supervisor_sp;
}

void describe_z80_registers(Record& record, Z80Registers& z80) {
    auto af = static_cast<u16>(z80_get_af(z80));
    auto af2 = static_cast<u16>(z80_get_af2(z80));
    field_at<u16>(record, 0x404, af);
    derived_field<u16>(record, z80.xy);
    for (u16* pair : {&z80.bc, &z80.de, &z80.hl, &z80.ix, &z80.iy, &z80.pc, &z80.sp, &af2, &z80.bc2,
                      &z80.de2, &z80.hl2})
        record.field<u32>(*pair);
    record.field<u8>(z80.i);
    if (record.reading()) {
        z80_set_af(z80, af);
        z80_set_af2(z80, af2);
    }
}

void describe_z80_interrupts(Record& record, Z80Registers& z80, int version) {
    u8 enabled = z80.iff1 != 0;
    u8 mode = 1;
    field_at<u8>(record, version == 4 ? 0x438 : 0x436, enabled);
    if (version == 4)
        field_at<u8>(record, 0x437, mode);
    if (record.reading()) {
        z80.iff1 = z80.iff2 = enabled & 1 ? z80_iff_on : 0;
        z80.im = std::min<u8>(mode, 2); // every other value acts as mode 2
    }
}

// The Z80's bus lines and bank, and the PSG, moved about in the first versions.
void describe_sound_side(Record& record, Snapshot& snapshot) {
    const int version = snapshot.version;
    u32& lines = snapshot.z80_state;
    if (version == 1)
        return;

    if (version == 2 || version == 3) {
        bit_at(record, 0x440, lines, z80_state_running);
        bit_at(record, 0x444, lines, z80_state_in_reset);
        field_at<u32>(record, 0x448, snapshot.z80_window);
        field_at<u32>(record, 0x224B8, snapshot.psg_registers.emplace());
        return;
    }

    describe_z80_interrupts(record, snapshot.z80, version);
    if (version == 4) {
        lines &= ~z80_state_in_reset;
        bit_at(record, 0x439, lines, z80_state_running);
    } else {
        bit_at(record, 0x438, lines, z80_state_in_reset, true);
        bit_at(record, 0x439, lines, z80_state_running, true);
    }
    field_at<u32>(record, 0x43C, snapshot.z80_window);
    if (version != 0)
        field_at<u16>(record, 0x60, snapshot.psg_registers.emplace(snapshot.psg.registers));
}

void describe_fixed_area(Record& record, Snapshot& snapshot) {
    record.signature(signature);
    record.seek(version_offset);
    derived_field<u16>(record, state_current_version);
    describe_m68k_registers(record, snapshot.m68k, snapshot.version);
    field_at<u8>(record, 0x1E4, snapshot.ym2612_registers);
    describe_z80_registers(record, snapshot.z80);
    describe_sound_side(record, snapshot);
    field_at<u32>(record, frame_count_offset, snapshot.frame_count);
}

// The type, then a word for each button: 0 while it is down.
void describe_pad(Record& record, Pad& pad) {
    record.field<u32>(pad.type);
    for (int index = 0; index < pad_button_count; ++index) {
        const auto button = static_cast<PadButton>(index);
        bool released = !pad.pressed(button);
        record.field<u32>(released);
        pad.set_pressed(button, !released);
    }
}

void describe_port_registers(Record& record, PadPort& port) {
    record.field<u32>(port.data);
    record.field<u32>(port.control);
}

void describe_port_counters(Record& record, PadPort& port) {
    record.field<u16>(port.phase);
    record.field<u16>(port.teamplayer_counter);
    record.field<u32>(port.timeout);
}

void describe_controllers(Record& record, ControllerBlock& controllers) {
    for (PadPort& port : controllers.ports) {
        describe_port_registers(record, port);
        describe_port_counters(record, port);
        describe_pad(record, port.pad);
    }
    for (Pad& pad : controllers.teamplayer_pads)
        describe_pad(record, pad);
}

// The contents count only when there is a window, which is stored after them.
void describe_sram(Record& record, Snapshot& snapshot) {
    const std::size_t contents = record.position();
    skip(record, sram_buffer.size());
    record.field<u32>(snapshot.window_start);
    record.field<u32>(snapshot.window_end);
    record.field<u32>(snapshot.window_enabled);
    record.field<u32>(snapshot.window_writable);
    record.field<u32>(snapshot.window_reads_zero);
    record.require(snapshot.window_start <= snapshot.window_end &&
                   snapshot.window_end - snapshot.window_start < sram_buffer.size());
    if (snapshot.window_end != snapshot.window_start)
        snapshot.sram_offset = contents;
}

void describe_system_words(Record& record, Snapshot& snapshot) {
    constexpr u32 prg_bank_bits = 0x60000;
    constexpr u32 z80_state_bits = z80_state_present | z80_state_running | z80_state_in_reset;
    constexpr u32 longest_z80_frame = 312 * 228;

    record.field<u32>(snapshot.prg_bank);
    record.field<u32>(snapshot.sub_bus_state);
    record.field<u32>(snapshot.z80_state);
    record.field<u32>(snapshot.busreq_time);
    record.field<u32>(snapshot.busreq_running);
    record.field<u32>(snapshot.busreq_low_byte);
    record.field<u32>(snapshot.region.overseas);
    record.field<u32>(snapshot.region.pal);
    derived_field<u32>(record, system_m68k_line_cycles);
    record.field<u32>(snapshot.sub_line_cycles);
    derived_field<u32>(record, system_z80_line_cycles);
    record.field<u32>(snapshot.sub_target);
    record.field<u32>(snapshot.m68k_target);
    record.field<u32>(snapshot.z80_target);

    record.require((snapshot.prg_bank & ~prg_bank_bits) == 0);
    record.require((snapshot.z80_state & ~z80_state_bits) == 0);
    record.require(snapshot.z80_target <= longest_z80_frame);
}

void describe_loose_words(Record& record, Snapshot& snapshot) {
    m68k_describe_register_block(record, snapshot.m68k);
    record.seek(0x22544);
    for (PadPort& port : snapshot.controllers.ports) {
        describe_port_counters(record, port);
        describe_port_registers(record, port);
    }
    record.seek(0x2256C);
    for (PadPort& port : snapshot.controllers.ports)
        describe_pad(record, port.pad);
    record.seek(0x225EC);
    describe_system_words(record, snapshot);
    field_at<u32>(record, 0x22638, snapshot.lag_count);
}

// The offsets on the right are those of version 9.
void describe_records(Record& record, Snapshot& snapshot) {
    const bool aligned = snapshot.version >= first_aligned_version;
    const auto padding = [&](std::size_t size) { record.reserved(aligned ? size : 0); };
    const auto vdp_fields = [&](std::size_t size) { skip(record, size); };

    padding(4);
    ym2612_describe(record, snapshot.ym2612);            // 0x22480
    psg_describe(record, snapshot.psg);                  // 0x23950
    z80_describe(record, snapshot.z80);                  // 0x239B0
    m68k_describe_register_block(record, snapshot.m68k); // 0x23A14
    padding(6);
    describe_controllers(record, snapshot.controllers); // 0x23A70
    vdp_fields(28);
    record.field<u32>(snapshot.lag_count); // 0x23C4C
    vdp_fields(4);
    padding(12);
    vdp_fields(512);
    describe_sram(record, snapshot);         // 0x23E60
    describe_system_words(record, snapshot); // 0x33E74
    record.reserved(4);
    derived_field<u32>(record, system_version_bits);
    padding(12);
    vdp_fields(1156);
    m68k_describe_run_state_block(record, snapshot.m68k); // 0x34344

    if (snapshot.version >= first_lag_total_version) {
        record.field<u32>(snapshot.lag_count_total); // 0x34370
        record.field<u8>(snapshot.lag_flag);
    }
    if (aligned) {
        record.field<u8>(snapshot.rom_banks); // 0x34375
        record.require(std::ranges::max(snapshot.rom_banks) <= bus_main_pages.read.size());
    }
}

void describe(Record& record, Snapshot& snapshot) {
    describe_fixed_area(record, snapshot);
    if (snapshot.version == loose_words_version)
        describe_loose_words(record, snapshot);
    else if (snapshot.version >= first_records_version)
        describe_records(record, snapshot);
}

// These are too large to copy twice, and no value of theirs is wrong.
void describe_memories(Record& record, const Snapshot& snapshot) {
    record.seek(z80_ram_offset);
    record.bytes(z80_ram);
    skip(record, 4);
    record.swapped_words(m68k_work_ram);
    if (snapshot.sram_offset) {
        record.seek(*snapshot.sram_offset);
        record.bytes(sram_buffer);
    }
}

// A later version is read as the latest one known.
int stored_version(ByteView state) {
    return std::min<int>(state[version_offset], state_current_version);
}

// Returns nothing when a field is out of range.
std::optional<VdpSnapshot> read_block(ByteView state, Snapshot& snapshot) {
    snapshot.version = stored_version(state);
    Record record = Record::reader(state);
    describe(record, snapshot);
    return record.ok() ? vdp_state_read(state, snapshot.version) : std::nullopt;
}

void commit_sound_chips(const Snapshot& snapshot) {
    // A record makes writing the registers needless, except that a GYM log must follow the load.
    const bool has_records = snapshot.version >= first_records_version;
    if (!has_records || sound_hooks.logging) {
        ym2612_replay_registers(snapshot.ym2612_registers);
        if (snapshot.psg_registers)
            psg_restore_registers(*snapshot.psg_registers);
    }
    if (has_records) {
        ym2612_commit(snapshot.ym2612);
        psg_commit(snapshot.psg);
    }
}

void commit(const Snapshot& snapshot) {
    system_set_region(snapshot.region);
    commit_sound_chips(snapshot);
    m68k_main_context = snapshot.m68k;
    m68k_main_context.exec_state = 0;
    z80_commit(z80_context, snapshot.z80);
    io_controllers = snapshot.controllers;

    system_z80_state = snapshot.z80_state;
    z80_bank = snapshot.z80_window & z80_bank_mask;
    system_z80_busreq_time = snapshot.busreq_time;
    system_z80_busreq_running = snapshot.busreq_running;
    bus_main_busreq_low_byte = snapshot.busreq_low_byte;
    bus_main_set_rom_banks(snapshot.rom_banks);

    sram_window_start = snapshot.window_start;
    sram_window_end = snapshot.window_end;
    sram_enabled = snapshot.window_enabled;
    sram_writable = snapshot.window_writable;
    sram_read_zero = snapshot.window_reads_zero;

    system_m68k_target = snapshot.m68k_target;
    system_z80_target = snapshot.z80_target;
    system_sub_line_cycles = snapshot.sub_line_cycles;
    system_sub_target = snapshot.sub_target;
    segacd_prg_bank = snapshot.prg_bank;
    segacd_sub_bus_state = snapshot.sub_bus_state;

    video_frame_count = snapshot.frame_count;
    video_lag_count = snapshot.lag_count;
    video_lag_count_total = snapshot.lag_count_total;
    io_lag_flag = snapshot.lag_flag;
}

} // namespace

void state_save_genesis(std::span<u8> block) {
    block = block.first(state_genesis_size);
    std::ranges::fill(block, 0);

    Snapshot snapshot;
    snapshot.ym2612_registers = ym2612_copy_registers();
    snapshot.rom_banks = bus_main_rom_banks();
    Record record = Record::writer(block);
    describe(record, snapshot);
    describe_memories(record, snapshot);
    vdp_state_save(block);
}

Result<StateGenesisInfo> state_check_genesis(ByteView state) {
    if (!bytes_as_text(state).starts_with(signature))
        return Error{"This is not a save state."};
    if (state.size() <= version_offset || state.size() < block_sizes[stored_version(state)])
        return Error{"The save state is cut short."};

    Snapshot snapshot;
    if (!read_block(state, snapshot))
        return Error{"The save state is damaged."};
    return StateGenesisInfo{.version = snapshot.version,
                            .size = block_sizes[snapshot.version],
                            .frame_count = snapshot.frame_count};
}

void state_load_genesis(ByteView state) {
    Snapshot snapshot;
    const std::optional<VdpSnapshot> vdp = read_block(state, snapshot);
    if (!vdp)
        return;

    Record record = Record::reader(state);
    describe_memories(record, snapshot);
    vdp_state_commit(*vdp);
    commit(snapshot);
    system_screen_stale = true;
}

} // namespace kesh
