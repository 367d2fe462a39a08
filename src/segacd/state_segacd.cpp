// Numbers are little-endian, and what isn't listed is zero. Versions before 9 lack the gaps marked
// with a star, so that the block has 998703 bytes; before 7 nothing after the controller's buffer
// is read.
// Lines marked "again" repeat what is stored before them for other readers, and are never read.
//
//          0     64  sub 68000: D0-D7, A0-A7
//       0x48     10  PC, SR, USP
//       0x56      8  SSP, cycle count
//       0x60      8  interrupt state
//       0x6C      4  memory mode
//       0x70     16  font colours (a nibble each, 0 in the low one), font bits, the RAM
//                    cartridge's write enable, its size as the state was saved (-1 for none)
//      0x100     12  PCM: on, selected channel, offset of the window
//      0x10C      4  PCM channel 0, word 0
//      0x120    352  PCM channel 0 from word 1, then channels 1-7: eleven words each, envelope,
//                    pan, left and right volume, start, loop start, play address, step, on, two
//                    spare
//      0x300     36  graphics registers in the order of their addresses, a word each
//      0x500      4  communication flags
//      0x504     32  communication command words, then status words
//      0x524      4  memory status for each mode
//      0x528     28  priority mode, write protection, LED, interrupt mask, timer reload, timer
//                    count, stopwatch
//      0x544     16  drive: requested track, state, position, current track
//      0x554      8  fader, drive control
//      0xF00      4  memory mode, again
//      0xF08      4  drive tick counter
//     0x1000 524288  program RAM, as host words
//    0x81000 262144  word RAM in the layout of the memory mode, as host words
//    0xC1000  65536  PCM wave RAM
//    0xD1000     12  controller: mode, DMA address, transfer under way
//    0xD100C     20  the drive's next report
//    0xD1020     20  drive status and command registers
//    0xD1034     64  controller: IFSTAT, DBC, DAC, header, PT, WA, STAT, SBOUT, IFCTRL, CTRL,
//                    registers read, five spare
//    0xD1074      4*
//    0xD1078  67888  the controller's buffer, and zeros after it
//    0xE19A8     48  report pending, reading, read delay, audio missing, disc present, disc source,
//                    the CD audio ring's write and read position and restart flag, three spare
//    0xE19D8      8*
//    0xE19E0    520  drive state, requested track, table of contents (first and last track, then
//                    for each entry data flag, number, minute, second, frame, then two spare),
//                    position, current track: all but the table again
//    0xE1BE8     52  0xD1000-0xD1033 again
//    0xE1C1C     36  0x500-0x523 again
//    0xE1C40   8192  backup RAM
//    0xE3C40  65536  RAM cartridge, as much of it as is plugged
//    0xF3C40     36  0x300-0x323 again
//    0xF3C64     56  graphics operation: map base, trace position, variant, accumulator, step,
//    line,
//                    eight spare
//    0xF3C9C     44  sub 68000: the interpreter's run state
//    0xF3CC8      2  the main 68000's H-interrupt vector, low word
//    0xF3CCA     12  spare
//    0xF3CD6      1  current track, again
//    0xF3CD7    100  the tracks that commands have landed in, a byte each
//    0xF3D3B      5*
#include "segacd/state_segacd.h"

#include <algorithm>

#include "base/record.h"
#include "cpu/m68k/m68k.h"
#include "machine/genesis_state.h"
#include "machine/system.h"
#include "segacd/bus.h"
#include "segacd/cdc.h"
#include "segacd/cdd.h"
#include "segacd/cdda.h"
#include "segacd/disc/disc.h"
#include "segacd/gate_array.h"
#include "segacd/gfx.h"
#include "segacd/memory.h"
#include "segacd/pcm.h"

namespace kesh {

namespace {

constexpr std::size_t size_with_gaps = 998720;
constexpr std::size_t size_without_gaps = 998703;
constexpr int first_gaps_version = 9;
constexpr int first_tail_version = 7;

constexpr std::size_t cdc_buffer_area = 67888;
constexpr std::size_t ram_cart_area = 0x10000;
constexpr u16 longest_cdd_tick_period = 2096;

constexpr std::array cdd_states = {
    CddState::no_disc, CddState::playing,   CddState::scanning_forward, CddState::scanning_backward,
    CddState::ready,   CddState::tray_open, CddState::stopped};

// All that must be checked before it is loaded. The memories can hold anything.
struct Registers {
    M68kContext sub = m68k_sub_context;
    WordRamMode memory_mode = segacd_memory_mode;
    std::array<u8, 4> memory_status = segacd_memory_status;
    u8 priority_mode = segacd_priority_mode;
    u8 write_protect = segacd_write_protect;
    u8 led = segacd_led;
    u8 interrupt_mask = segacd_interrupt_mask;
    u32 timer_reload = segacd_timer_reload;
    u32 timer_count = segacd_timer_count;
    u32 stopwatch = segacd_stopwatch;
    u16 cdd_tick_counter = segacd_cdd_tick_counter;
    u16 comm_flags = segacd_comm_flags;
    std::array<u16, 8> comm_command = segacd_comm_command;
    std::array<u16, 8> comm_status = segacd_comm_status;
    u16 fader = segacd_fader;
    u16 cdd_control = segacd_cdd_control;
    std::array<u8, 10> cdd_status_regs = segacd_cdd_status_regs;
    std::array<u8, 10> cdd_command_regs = segacd_cdd_command_regs;
    u8 font_colors = segacd_font_colors;
    u16 font_bits = segacd_font_bits;
    u8 ram_cart_write_enable = segacd_ram_cart_write_enable;
    int ram_cart_size = segacd_ram_cart().empty() ? segacd_no_ram_cart : segacd_ram_cart_size;
    u16 hint_vector = segacd_hint_vector();

    PcmChip pcm = pcm_chip;
    GfxRegisters gfx = gfx_registers;
    GfxOperation gfx_operation = kesh::gfx_operation;
    CdcState cdc = cdc_state;

    CddState cdd_state = kesh::cdd_state;
    s32 cdd_position = kesh::cdd_position;
    u32 cdd_current_track = kesh::cdd_current_track;
    u32 cdd_requested_track = kesh::cdd_requested_track;
    CdToc toc = cdd_toc;
    CddStatusWords status_words = cdd_status_words;
    bool status_pending = cdd_status_pending;
    bool reading = cdd_reading;
    u32 read_delay = cdd_read_delay;
    CdTrackSet tracks_used = cdd_tracks_used;

    bool audio_missing = cdimage_audio_missing;
    bool disc_present = cdimage_disc_present;
    DiscSource source = cdimage_source;
    u32 cdda_write_position = cdda_ring.write_position;
    u32 cdda_read_position = cdda_ring.read_position;
    bool cdda_restart = cdda_ring.restart;
};

// The block, as a record that is written, checked or loaded.
class Block {
public:
    enum class Memories { passed_over, included };

    Block(Record record, int version, Memories memories)
        : record_(record), version_(version), memories_(memories) {}

    // False when what was read is cut short or out of range.
    bool describe(Registers& r) {
        describe_sub_registers(r.sub);
        at(0x6C);
        describe_memory_mode(r.memory_mode);
        at(0x70);
        record_.field_at_most<u32>(r.font_colors, 0xFF);
        record_.field<u32>(r.font_bits);
        record_.field_at_most<u32>(r.ram_cart_write_enable, 0xFF);
        record_.field<s32>(r.ram_cart_size);
        record_.require(r.ram_cart_size >= segacd_no_ram_cart &&
                        r.ram_cart_size <= segacd_largest_ram_cart);

        at(0x100);
        describe_pcm(r.pcm);
        at(0x300);
        describe_gfx_registers(r.gfx);
        at(0x500);
        describe_communication(r);
        describe_gate_array(r);
        describe_drive_position(r);
        record_.field<u32>(r.fader);
        record_.field<u32>(r.cdd_control);
        at(0xF00);
        copy(4, [&] { describe_memory_mode(r.memory_mode); });
        at(0xF08);
        record_.field_at_most<u32>(r.cdd_tick_counter, longest_cdd_tick_period - 1);

        at(0x1000);
        memory(segacd_prg_ram);
        memory(r.memory_mode >= WordRamMode::main_has_bank_0 ? std::span(segacd_word_ram_1m)
                                                             : std::span(segacd_word_ram));
        memory(pcm_wave_ram);
        describe_cdc_words(r);
        describe_cdd_registers(r);
        describe_cdc(r.cdc);
        gap(4);
        memory(cdc_buffer);
        record_.reserved(cdc_buffer_area - cdc_buffer.size());
        if (version_ < first_tail_version)
            return record_.ok();

        describe_disc(r);
        gap(8);
        describe_drive(r);
        copy(52, [&] {
            describe_cdc_words(r);
            describe_cdd_registers(r);
        });
        copy(36, [&] { describe_communication(r); });
        memory(segacd_backup_ram);
        describe_ram_cart(r.ram_cart_size);
        copy(36, [&] { describe_gfx_registers(r.gfx); });
        describe_gfx_operation(r.gfx_operation);
        m68k_describe_run_state_block(record_, r.sub);
        record_.field<u16>(r.hint_vector);
        record_.reserved(12);
        copy(1, [&] { record_.field<u8>(r.cdd_current_track); });
        describe_tracks_used(r.tracks_used);
        gap(5);
        return record_.ok();
    }

private:
    // Moves to an offset of the version with gaps.
    void at(std::size_t offset) { record_.seek(offset); }

    void gap(std::size_t size) {
        if (version_ >= first_gaps_version)
            record_.reserved(size);
    }

    // Written again, for other readers; a load passes over its `size` bytes.
    template <typename Describe>
    void copy(std::size_t size, Describe describe) {
        const std::size_t end = record_.position() + size;
        if (!record_.reading())
            describe();
        record_.seek(end);
    }

    void flag(bool& value) { record_.field_at_most<u32>(value, 1); }

    template <typename Range>
    void memory(Range&& range) {
        record_.memory(range, memories_ == Memories::included);
    }

    // The stack pointer that isn't in A7 is stored in the place of its kind.
    void describe_sub_registers(M68kContext& sub) {
        u32 user_sp = sub.user_sp();
        u32 supervisor_sp = sub.supervisor_sp();
        record_.field<u32>(sub.data_regs);
        record_.field<u32>(sub.addr_regs);
        at(0x48);
        record_.field<u32>(sub.pc);
        at(0x50);
        record_.field<u16>(sub.sr);
        record_.field<u32>(user_sp);
        record_.field<u32>(supervisor_sp);
        record_.field<u32>(sub.cycle_count);
        at(0x60);
        record_.field<u8>(sub.irq_state);
        sub.other_sp = sub.supervisor() ? user_sp : supervisor_sp;
    }

    void describe_memory_mode(WordRamMode& mode) { record_.field_at_most<u32>(mode, 3); }

    void describe_pcm(PcmChip& pcm) {
        constexpr u32 last_window = pcm_wave_ram.size() - pcm_window_size;
        flag(pcm.on);
        record_.field_at_most<u32>(pcm.channel_select, pcm.channels.size() - 1);
        record_.field_at_most<u32>(pcm.bank, last_window);
        record_.require(pcm.bank % pcm_window_size == 0);
        for (std::size_t index = 0; index < pcm.channels.size(); ++index) {
            PcmChannel& channel = pcm.channels[index];
            const auto word = [&](std::size_t number) {
                if (index == 0 && number == 0)
                    at(0x10C);
                else if (index == 0 && number == 1)
                    at(0x120);
            };
            word(0);
            record_.field<u32>(channel.envelope);
            word(1);
            record_.field<u32>(channel.pan);
            record_.field<u32>(channel.left_volume);
            record_.field<u32>(channel.right_volume);
            record_.field_at_most<u32>(channel.start, pcm_address_mask);
            record_.field<u32>(channel.loop_start);
            record_.field_at_most<u32>(channel.address, pcm_address_mask);
            record_.field<u32>(channel.frequency_delta);
            flag(channel.on);
            record_.reserved(8);
        }
    }

    void describe_gfx_registers(GfxRegisters& gfx) {
        for (u16* value : {&gfx.stamp_size, &gfx.map_base, &gfx.v_cells, &gfx.image_start,
                           &gfx.image_offset, &gfx.h_dots, &gfx.v_dots, &gfx.trace_base})
            record_.field<u32>(*value);
        record_.reserved(4);
    }

    void describe_gfx_operation(GfxOperation& operation) {
        record_.field_at_most<u32>(operation.map_base, segacd_word_ram_size - 1);
        record_.field_at_most<u32>(operation.trace_position, segacd_word_ram_size - 1);
        record_.field_at_most<u32>(operation.variant, gfx_variant_count - 1);
        record_.field<u32>(operation.accumulator);
        record_.field<u32>(operation.step);
        record_.field<u32>(operation.line);
        record_.reserved(32);
    }

    void describe_communication(Registers& r) {
        record_.field<u32>(r.comm_flags);
        record_.field<u16>(r.comm_command);
        record_.field<u16>(r.comm_status);
    }

    void describe_gate_array(Registers& r) {
        for (u8& status : r.memory_status)
            record_.field_at_most<u8>(status, 7);
        record_.field_at_most<u32>(r.priority_mode, 0x18);
        record_.require((r.priority_mode & ~0x18) == 0);
        record_.field<u32>(r.write_protect);
        record_.field_at_most<u32>(r.led, 0xFF);
        record_.field_at_most<u32>(r.interrupt_mask, 0xFF);
        record_.field_at_most<u32>(r.timer_reload, 0xFF0000);
        record_.require((r.timer_reload & 0xFFFF) == 0);
        record_.field_at_most<u32>(r.timer_count, 0xFFFFFF);
        record_.field_at_most<u32>(r.stopwatch, 0x0FFFFFFF);
    }

    void describe_cdd_state(CddState& state) {
        record_.field<u32>(state);
        record_.require(std::ranges::find(cdd_states, state) != cdd_states.end());
    }

    void describe_drive_position(Registers& r) {
        record_.field_at_most<u32>(r.cdd_requested_track, cd_last_track);
        describe_cdd_state(r.cdd_state);
        record_.field<s32>(r.cdd_position);
        // Not only a time of the disc: the drive may have played on far past its end.
        record_.require(r.cdd_position >= -cd_lead_in && r.cdd_position <= cdd_latest_position);
        record_.field_at_most<u32>(r.cdd_current_track, cd_last_track);
    }

    void describe_cdc_words(Registers& r) {
        record_.field<u32>(r.cdc.mode);
        record_.require((r.cdc.mode & ~(cdc_mode_index | cdc_mode_destination |
                                        cdc_mode_data_ready | cdc_mode_transfer_ended)) == 0);
        record_.field<u32>(r.cdc.dma_address);
        flag(r.cdc.transferring);
        record_.field<u32>(r.status_words);
    }

    void describe_cdd_registers(Registers& r) {
        record_.field<u8>(r.cdd_status_regs);
        record_.field<u8>(r.cdd_command_regs);
    }

    void describe_cdc(CdcState& cdc) {
        record_.field<u32>(cdc.ifstat);
        record_.field<s32>(cdc.dbc);
        record_.require(cdc.dbc >= -1 && cdc.dbc <= 0xFFFF);
        record_.field<u32>(cdc.dac);
        record_.field<u8>(cdc.head);
        record_.field<u32>(cdc.pt);
        record_.field<u32>(cdc.wa);
        record_.field<u8>(cdc.stat);
        record_.field<u32>(cdc.sbout);
        record_.field<u32>(cdc.ifctrl);
        record_.field<u8>(cdc.ctrl);
        record_.reserved(1);
        record_.field<u32>(cdc.read_mask);
        record_.reserved(20);
    }

    void describe_disc(Registers& r) {
        flag(r.status_pending);
        flag(r.reading);
        record_.field_at_most<u32>(r.read_delay, cdd_read_delay_ticks);
        flag(r.audio_missing);
        flag(r.disc_present);
        record_.field_at_most<u32>(r.source, static_cast<u32>(DiscSource::single_image));
        record_.field_at_most<u32>(r.cdda_write_position, cdda_ring_size - 1);
        record_.field_at_most<u32>(r.cdda_read_position, cdda_ring_size - 1);
        flag(r.cdda_restart);
        record_.reserved(12);
    }

    // A disc may run past 99 minutes, which its warning allows: a minute is any that its byte
    // holds.
    void describe_msf(Msf& time) {
        record_.field<u8>(time.minute);
        record_.field_at_most<u8>(time.second, 59);
        record_.field_at_most<u8>(time.frame, cd_frames_per_second - 1);
    }

    void describe_drive(Registers& r) {
        copy(4, [&] { describe_cdd_state(r.cdd_state); });
        copy(4, [&] { record_.field<u32>(r.cdd_requested_track); });
        CdToc& toc = r.toc;
        record_.field<u8>(toc.first);
        record_.field<u8>(toc.last);
        record_.require(toc.first <= toc.last && toc.last <= cd_last_track);
        for (CdTocEntry& entry : toc.entries) {
            flag_byte(entry.data);
            record_.field<u8>(entry.number);
            describe_msf(entry.start);
        }
        record_.reserved(2);
        copy(8, [&] {
            record_.field<s32>(r.cdd_position);
            record_.field<u32>(r.cdd_current_track);
        });
    }

    void flag_byte(bool& value) { record_.field_at_most<u8>(value, 1); }

    // Only what a plugged cartridge holds, which a load puts back only if one was plugged.
    // The size comes from the block: one out of range has failed its check, and holds no cartridge.
    void describe_ram_cart(int size) {
        const std::size_t start = record_.position();
        if (size >= 0 && size <= segacd_largest_ram_cart)
            memory(std::span(segacd_bram_cart).first(segacd_backup_ram_size << size));
        record_.seek(start + ram_cart_area);
    }

    void describe_tracks_used(CdTrackSet& tracks) {
        for (std::size_t track = 0; track < cd_track_capacity; ++track) {
            bool used = tracks[track];
            flag_byte(used);
            tracks[track] = used;
        }
    }

    Record record_;
    int version_;
    Memories memories_;
};

void commit(const Registers& r) {
    m68k_sub_context = r.sub;
    m68k_sub_context.exec_state = 0;
    segacd_memory_mode = r.memory_mode;
    segacd_memory_status = r.memory_status;
    segacd_priority_mode = r.priority_mode;
    segacd_write_protect = r.write_protect;
    segacd_led = r.led;
    segacd_interrupt_mask = r.interrupt_mask;
    segacd_timer_reload = r.timer_reload;
    segacd_timer_count = r.timer_count;
    segacd_stopwatch = r.stopwatch;
    segacd_cdd_tick_counter = r.cdd_tick_counter;
    segacd_comm_flags = r.comm_flags;
    segacd_comm_command = r.comm_command;
    segacd_comm_status = r.comm_status;
    segacd_fader = r.fader;
    segacd_cdd_control = r.cdd_control;
    segacd_cdd_status_regs = r.cdd_status_regs;
    segacd_cdd_command_regs = r.cdd_command_regs;
    segacd_font_colors = r.font_colors;
    segacd_font_bits = r.font_bits;
    segacd_ram_cart_write_enable = r.ram_cart_write_enable;
    segacd_set_hint_vector(r.hint_vector);

    pcm_chip = r.pcm;
    gfx_registers = r.gfx;
    gfx_operation = r.gfx_operation;
    cdc_state = r.cdc;

    cdd_state = r.cdd_state;
    cdd_position = r.cdd_position;
    cdd_current_track = r.cdd_current_track;
    cdd_requested_track = r.cdd_requested_track;
    cdd_toc = r.toc;
    cdd_status_words = r.status_words;
    cdd_status_pending = r.status_pending;
    cdd_reading = r.reading;
    cdd_read_delay = r.read_delay;
    cdd_tracks_used = r.tracks_used;

    cdimage_audio_missing = r.audio_missing;
    cdimage_disc_present = r.disc_present;
    // The drive goes on reading from where the open disc lies: a state of a game that ran from the
    // computer's drive must not send an image's reads there, nor the other way round.
    cdda_ring.write_position = r.cdda_write_position;
    cdda_ring.read_position = r.cdda_read_position;
    cdda_ring.restart = r.cdda_restart;
}

bool audio_playing() {
    return (cdd_status_words[0] & static_cast<u32>(CddState::playing)) != 0;
}

} // namespace

std::size_t state_segacd_size(int version) {
    return version >= first_gaps_version ? size_with_gaps : size_without_gaps;
}

void state_save_segacd(std::span<u8> block) {
    block = block.first(state_segacd_size(state_current_version));
    std::ranges::fill(block, 0);
    Registers registers;
    Block(Record::writer(block), state_current_version, Block::Memories::included)
        .describe(registers);
}

Status state_check_segacd(ByteView block, int version) {
    Registers registers;
    if (block.size() < state_segacd_size(version) ||
        !Block(Record::reader(block), version, Block::Memories::passed_over).describe(registers))
        return Error{"The Sega CD part of the state is damaged."};
    return {};
}

void state_load_segacd(ByteView block, int version) {
    Registers registers;
    if (!Block(Record::reader(block), version, Block::Memories::included).describe(registers))
        return;
    commit(registers);
    bus_segacd_map_prg_bank();
    bus_segacd_map_word_ram();
    if (audio_playing())
        cdda_queue_current_track();
}

} // namespace kesh
