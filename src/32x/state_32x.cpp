// Numbers are little-endian, and what isn't listed is zero. Versions before 9 lack the gaps marked
// with a star, so that the block has 543167 bytes.
//
//          0   4928  master SH-2, as below
//       4928   4928  slave SH-2
//       9856 262144  SDRAM
//     272128     16  the last byte that an SH-2 wrote to each VDP register
//     272144     16  communication ports, big-endian
//     272160      4  ADEN, RES, FM and RV, each as the bit that the 68000 reads in its byte
//     272164     12  DREQ FIFO: byte offset of the write bank, read index, write index
//     272176     16  68S and the FIFO's status (a byte each, and two spare), DREQ source,
//                    destination and length
//     272192     16  the FIFO's words
//     272208      3  master's and slave's interrupt mask, H count
//     272211     16  master's and slave's cycles per line, and their targets in the frame
//     272227     24  VDP, a long each: bitmap mode, shift, control with the last frame select in
//                    bits 16-23, fill data, address and length
//     272251      5* the first byte: page of the 68000's ROM window
//     272256 262144  frame buffers
//     534400    512  palette
//     534912   4096  T, S, mask and Q | M << 1 for each value of SR; never read
//     539008      4  ROM bank
//     539012     80  PWM: right FIFO, left FIFO twice, right read and write index twice, left
//                    ones, time base, period, next event, interrupt period and countdown, control,
//                    right and left output
//     539092     12* PWM cycle register (a word), left and right latch
//     539104   1024  the start of the SH-2s' cartridge
//     540128   3072  master's and slave's boot ROM
//
// An SH-2:
//
//          0   4096  cache array
//       4096     64  R0-R15
//       4160      8  T, S, interrupt mask, Q | M << 1, pending vector and level, two spare
//       4168     52  GBR, VBR, 32 bytes of requests, MACH, MACL, PR
//       4220      8  address of the next instruction plus 4, status
//       4232      8  first and last address of the fetch region; -1 and 0 for none
//       4248      4  odometer
//       4264      8*
//       4272    512  image of the on-chip registers
//       4784    110  the on-chip modules, packed in the order of `describe_onchip`
#include "32x/state_32x.h"

#include <algorithm>

#include "32x/bus_m68k.h"
#include "32x/pwm.h"
#include "32x/sys32x.h"
#include "32x/vdp32x.h"
#include "base/record.h"
#include "machine/genesis_state.h"

namespace kesh {

namespace {

constexpr u32 highest_level = 15;
constexpr std::size_t saved_rom_size = 1024;
constexpr u32 sr_values = 1024;

// All that must be checked before it is loaded. The memories can hold anything.
struct Registers {
    Sh2State master = sh2_master;
    Sh2State slave = sh2_slave;
    Sys32xRegs system = sys32x_regs;
    Vdp32xRegs vdp = vdp32x_regs;
    PwmState pwm = pwm_state;
    u8 rom_bank = sys32x_rom_bank;
};

// The block, as a record that is written, checked or loaded.
class Block {
public:
    enum class Memories { passed_over, included };

    Block(Record record, int version, Memories memories)
        : record_(record), has_gaps_(version >= 9), memories_(memories) {}

    // False when what was read is cut short or out of range.
    bool describe(Registers& registers) {
        describe_cpu(registers.master, sh2_master);
        describe_cpu(registers.slave, sh2_slave);
        memory(sh2_sdram);
        describe_system(registers.system);
        describe_vdp(registers.vdp);
        if (has_gaps_) {
            record_.field_at_most<u8>(registers.system.window_page, 6);
            record_.reserved(4);
        }
        memory(std::span(vdp32x_frame_buffers));
        memory(std::span(vdp32x_palette));
        describe_sr_table();
        record_.field_at_most<u32>(registers.rom_bank, 3);
        describe_pwm(registers.pwm);
        memory(std::span(sh2_rom_image).first<saved_rom_size>());
        memory(sh2_master_bios);
        memory(sh2_slave_bios);
        return record_.ok();
    }

private:
    void flag(bool& value, u8 bit) {
        u8 stored = value ? bit : 0;
        record_.field<u8>(stored);
        value = stored & bit;
    }

    template <typename Range>
    void memory(Range&& range) {
        record_.memory(range, memories_ == Memories::included);
    }

    void describe_cpu(Sh2State& cpu, const Sh2Context& live) {
        record_.field<u8>(cpu.cache);
        record_.field<u32>(cpu.r);
        describe_sr(cpu);
        u8 vector = sh2_pending_vector(cpu);
        record_.field<u8>(vector);
        record_.field_at_most<u8>(cpu.pending_level, highest_level);
        record_.reserved(2);
        record_.field<u32>(cpu.gbr);
        record_.field<u32>(cpu.vbr);
        record_.field<u8>(cpu.requests);
        record_.field<u32>(cpu.mach);
        record_.field<u32>(cpu.macl);
        record_.field<u32>(cpu.pr);
        describe_position(cpu, live);
        record_.reserved(8);
        record_.field<u32>(cpu.odometer);
        record_.reserved(has_gaps_ ? 20 : 12);
        describe_onchip(cpu.onchip);
    }

    void describe_sr(Sh2Core& cpu) {
        flag(cpu.t, 1);
        flag(cpu.s, 1);
        record_.field_at_most<u8>(cpu.interrupt_mask, highest_level);
        u8 q_and_m = cpu.q | cpu.m << 1;
        record_.field<u8>(q_and_m);
        cpu.q = q_and_m & 1;
        cpu.m = q_and_m & 2;
    }

    // The region is kept beside the PC, which may have run over its end.
    void describe_position(Sh2Core& cpu, const Sh2Context& live) {
        u32 pc = sh2_get_pc(cpu);
        u32 low = cpu.region.memory ? cpu.region.low : 0xFFFFFFFF;
        u32 high = cpu.region.memory ? low + cpu.region.memory.size() - 1 : 0;
        record_.field<u32>(pc);
        record_.field<u32>(cpu.status);
        record_.reserved(4);
        record_.field<u32>(low);
        record_.field<u32>(high);

        const auto region = std::ranges::find(live.fetch_regions, low, &Sh2FetchRegion::low);
        cpu.pc = pc - sh2_pc_lead;
        cpu.region = region != live.fetch_regions.end() ? *region : Sh2FetchRegion();
        record_.require((cpu.status & ~(sh2_sleeping | sh2_stopped | sh2_faulted)) == 0);
        record_.require(cpu.region.memory || (cpu.status & sh2_faulted));
    }

    void describe_onchip(Sh2OnChip& onchip) {
        constexpr std::size_t modules_size = 144;
        record_.field<u8>(onchip.image);
        const std::size_t end = record_.position() + modules_size;

        Sh2Divider& divider = onchip.divider;
        for (u32* value :
             {&divider.control, &divider.divisor, &divider.high, &divider.low, &divider.vector})
            record_.field<u32>(*value);
        for (Sh2DmaChannel& channel : onchip.dma.channels) {
            for (u32* value :
                 {&channel.source, &channel.destination, &channel.control, &channel.vector})
                record_.field<u32>(*value);
            record_.field_at_most<u32>(channel.count, 0xFFFFFF);
            flag(channel.requested, 1);
        }
        record_.field<u32>(onchip.dma.operation);
        for (u8* level : {&divider.level, &onchip.dma.level, &onchip.watchdog.level})
            record_.field_at_most<u8>(*level, highest_level);
        record_.field<u16>(onchip.break_registers);
        record_.field<u32>(onchip.bus_control);
        describe_timers(onchip.watchdog, onchip.timer);
        record_.reserved(end - std::min(end, record_.position()));
    }

    void describe_timers(Sh2Watchdog& watchdog, Sh2FreeTimer& timer) {
        for (u32* count : {&watchdog.counter, &timer.counter, &timer.compare[0], &timer.compare[1]})
            record_.field_at_most<u32>(*count, sh2_timer_range - 1);
        record_.field_at_most<u8>(watchdog.shift, sh2_watchdog_shifts[0]);
        record_.field_at_most<u8>(timer.shift, sh2_free_timer_shifts[0]);
        for (u8* value :
             {&watchdog.control, &watchdog.reset_control, &watchdog.vector, &timer.interrupt_enable,
              &timer.status, &timer.control, &timer.output_control})
            record_.field<u8>(*value);
        record_.field_at_most<u32>(timer.capture, sh2_timer_range - 1);
    }

    void describe_system(Sys32xRegs& regs) {
        record_.reserved(128);
        record_.field<u8>(regs.vdp_write_image);
        for (u16& port : regs.communication)
            record_.field_be<u16>(port);
        flag(regs.adapter_enabled, 0x01);
        flag(regs.sh2_released, 0x02);
        flag(regs.sh2_owns_vdp, 0x80);
        flag(regs.rom_to_vram, 0x01);
        describe_dreq(regs.dreq);
        record_.field<u8>(regs.master.interrupt_mask);
        record_.field<u8>(regs.slave.interrupt_mask);
        record_.field<u8>(regs.h_count);
        record_.field_at_most<u32>(regs.master.line_cycles, sys32x_max_line_cycles);
        record_.field_at_most<u32>(regs.slave.line_cycles, sys32x_max_line_cycles);
        record_.field_at_most<u32>(regs.master.target, sys32x_max_frame_cycles);
        record_.field_at_most<u32>(regs.slave.target, sys32x_max_frame_cycles);
    }

    void describe_dreq(Sys32xDreq& dreq) {
        constexpr u32 bank_size = sizeof dreq.fifo[0];
        u32 bank_offset = dreq.write_bank * bank_size;
        record_.field_at_most<u32>(bank_offset, bank_size);
        dreq.write_bank = bank_offset / bank_size;
        record_.field_at_most<u32>(dreq.read_index, 3);
        record_.field_at_most<u32>(dreq.write_index, 3);
        flag(dreq.active, 0x04);
        record_.field<u8>(dreq.status);
        record_.reserved(2);
        record_.field_at_most<u32>(dreq.source, 0xFFFFFF);
        record_.field_at_most<u32>(dreq.destination, 0xFFFFFF);
        record_.field<u32>(dreq.length);
        record_.field<u16>(dreq.fifo);
    }

    void describe_vdp(Vdp32xRegs& vdp) {
        record_.field<u32>(vdp.bitmap_mode);
        record_.field<u32>(vdp.screen_shift);
        record_.field<u16>(vdp.control);
        record_.field<u16>(vdp.frame_select);
        record_.field<u32>(vdp.fill_data);
        record_.field<u32>(vdp.fill_address);
        record_.field<u32>(vdp.fill_length);
    }

    void describe_sr_table() {
        if (record_.reading()) {
            record_.reserved(4 * sr_values);
            return;
        }
        Sh2Core cpu;
        for (u32 sr = 0; sr < sr_values; ++sr) {
            sh2_set_sr(cpu, sr);
            describe_sr(cpu);
        }
    }

    void describe_pwm(PwmState& pwm) {
        for (PwmChannel* channel : {&pwm.right, &pwm.left, &pwm.left})
            record_.field<u16>(channel->fifo);
        for (PwmChannel* channel : {&pwm.right, &pwm.right, &pwm.left}) {
            record_.field_at_most<u32>(channel->read_index, 3);
            record_.field_at_most<u32>(channel->write_index, 3);
        }
        record_.field<u32>(pwm.time_base);
        record_.field_at_most<u32>(pwm.period, pwm_longest_period);
        record_.field<u32>(pwm.next_event);
        record_.field_at_most<u32>(pwm.interrupt_period, pwm_longest_interrupt_period);
        record_.field_at_most<u32>(pwm.interrupt_countdown, pwm_longest_interrupt_period);
        record_.require(pwm.interrupt_period != 0 && pwm.interrupt_countdown != 0);
        record_.field<u32>(pwm.control);
        record_.field<u32>(pwm.right_output);
        record_.field<u32>(pwm.left_output);
        if (has_gaps_) {
            record_.field<u16>(pwm.cycle_register);
            record_.field<u8>(pwm.left.latch);
            record_.field<u8>(pwm.right.latch);
            record_.reserved(8);
        } else {
            pwm.cycle_register = (pwm.period + 1) & pwm_longest_period;
        }
    }

    Record record_;
    bool has_gaps_;
    Memories memories_;
};

} // namespace

void state_save_32x(std::span<u8> block) {
    Registers registers;
    Block(Record::writer(block), state_current_version, Block::Memories::included)
        .describe(registers);
}

Status state_check_32x(ByteView block, int version) {
    Registers registers;
    if (!Block(Record::reader(block), version, Block::Memories::passed_over).describe(registers))
        return Error{"The 32X part of the state is damaged."};
    return {};
}

void state_load_32x(ByteView block, int version) {
    Registers registers;
    Block(Record::reader(block), version, Block::Memories::included).describe(registers);
    static_cast<Sh2State&>(sh2_master) = registers.master;
    static_cast<Sh2State&>(sh2_slave) = registers.slave;
    sys32x_regs = registers.system;
    vdp32x_regs = registers.vdp;
    pwm_state = registers.pwm;
    sys32x_rom_bank = registers.rom_bank;
    bus_32x_map_68k();
}

} // namespace kesh
