// The YM2612's registers, timers and DAC.
//
// A write that flushes is heard from the next line on; one that doesn't also changes the samples
// that are still owed. Which is which decides the samples, and stays as it is.
#include "sound/ym2612.h"

#include "sound/sound_hooks.h"
#include "sound/streams.h"
#include "sound/ym2612_slot.h"

namespace kesh {
namespace {

using namespace ym2612;

// Of part 0 alone, as is `reg_lfo`.
constexpr u8 reg_timer_a_high = 0x24;
constexpr u8 reg_timer_a_low = 0x25;
constexpr u8 reg_timer_b = 0x26;
constexpr u8 reg_mode = 0x27;
constexpr u8 reg_key = 0x28;
constexpr u8 reg_dac_data = 0x2A;
constexpr u8 reg_dac_enable = 0x2B;

// Plus 4 x the slot, plus the channel.
constexpr u8 reg_detune_multiple = 0x30;
constexpr u8 reg_total_level = 0x40;
constexpr u8 reg_scale_attack = 0x50;
constexpr u8 reg_am_decay = 0x60;
constexpr u8 reg_sustain_rate = 0x70;
constexpr u8 reg_level_release = 0x80;

// Plus the channel.
constexpr u8 reg_frequency_low = 0xA0;
constexpr u8 reg_frequency_high = 0xA4;
constexpr u8 reg_special_low = 0xA8;
constexpr u8 reg_special_high = 0xAC;
constexpr u8 reg_algorithm = 0xB0;
constexpr u8 reg_pan_lfo = 0xB4;

// A timer's bit in the status, and in the mode register the one that runs it.
constexpr u8 timer_a = 0x01;
constexpr u8 timer_b = 0x02;
// Mode bits 2 and 3 let timers A and B show in the status, and bits 4 and 5 clear their flags;
// shifted by this or the next constant they line up with the timers' own bits.
constexpr int mode_enable_shift = 2; // an overflow shows in the status
constexpr int mode_clear_shift = 4;
constexpr u8 mode_csm = 0x80; // timer A keys the special channel on

constexpr u8 pan_left = 0x80;
constexpr u8 pan_right = 0x40;
constexpr u8 dac_centre = 0x80;
constexpr int channels_per_part = 3;

YM2612Chip& chip = ym2612_chip;

// Writing the period that a timer has does not restart it.
void set_period(s32& period, s32& counter, s32 value) {
    if (period != value)
        period = counter = value;
}

void set_timer_a(s32 value) {
    // The largest value, 1023, gives the shortest period, 4096, and 0 the longest.
    chip.timer_a = value;
    set_period(chip.timer_a_period, chip.timer_a_counter, (1024 - value) << 12);
}

// A timer overflows at most once a line. With a shorter period its counter falls behind until it
// wraps around.
bool run_timer(u8 timer, s32& counter, s32 period, u32 elapsed) {
    if (!(chip.mode & timer))
        return false;
    counter = static_cast<s32>(counter - elapsed);
    if (counter > 0)
        return false;
    // Adding the period instead of reloading it keeps the overshoot: 100 less 300 is -200, and
    // with a period of 4096 the next overflow is 3896 away.
    counter = static_cast<s32>(counter + static_cast<u32>(period));
    // The caller hears of the overflow even when the mode keeps it out of the status.
    chip.status |= (chip.mode >> mode_enable_shift) & timer;
    return true;
}

void write_mode(u8 value) {
    // Special mode gives the channel's slots their own frequencies, so what is owed is rendered
    // first under the old mode.
    if ((value ^ chip.mode) & mode_special) {
        ym2612_flush_to_line();
        mark_outdated(chip.channels[special_channel]);
    }
    // A flag survives only if its timer is enabled by this write and not cleared by it. With 0x15
    // timer A is enabled but cleared and timer B is not enabled, so both flags drop. The run bits
    // don't reload a counter.
    chip.status &= (value >> mode_enable_shift) & ~(value >> mode_clear_shift);
    chip.mode = value;
}

void write_key(u8 value) {
    // 0xF5 keys on all four slots of channel 4: the low bits pick channel 1 of part 1, and the
    // high four stand for one slot each. A clear bit keys its slot off. Index 3 names no channel
    // and is turned away before the flush.
    const int index = value & 3;
    if (index == channels_per_part)
        return;
    ym2612_flush_to_line();
    YM2612Channel& channel = chip.channels[index + (value & 4 ? channels_per_part : 0)];
    for (std::size_t op = 0; op < operator_slots.size(); ++op)
        (value & 0x10 << op ? key_on : key_off)(channel.slots[operator_slots[op]]);
}

void write_global(u8 address, u8 value) {
    switch (address) {
    case reg_lfo:
        chip.lfo_step = lfo_step_for(value);
        if (chip.lfo_step == 0)
            chip.lfo_counter = 0;
        break;
    // Ten bits in two registers: each write keeps the other's bits, so 0xFF here and then 3 below
    // make 1023.
    case reg_timer_a_high: set_timer_a(value << 2 | (chip.timer_a & 3)); break;
    case reg_timer_a_low: set_timer_a((chip.timer_a & 0x3FC) | (value & 3)); break;
    case reg_timer_b:
        chip.timer_b = value;
        // One step here is worth 16 of timer A's, 1 << 16 against 1 << 12.
        set_period(chip.timer_b_period, chip.timer_b_counter, (256 - value) << 16);
        break;
    case reg_mode: write_mode(value); break;
    case reg_key: write_key(value); break;
    case reg_dac_enable:
        if ((value & 0x80) != chip.dac_enable)
            ym2612_flush_to_line();
        chip.dac_enable = value & 0x80;
        break;
    default: break;
    }
}

// The high half takes effect at once; on the chip it waits for the low half.
void write_frequency(YM2612Channel& channel, int index, bool high, u8 value) {
    // Indexed by the top four of the number's 11 bits. Block 4 with 0x45A gives index 8, note 2
    // and key code 18.
    constexpr std::array<u8, 16> note_codes{0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3};
    ym2612_flush_to_line();
    s32& fnum = channel.fnum[index];
    if (high) {
        fnum = (value & 7) << 8 | (fnum & 0xFF);
        channel.block[index] = value >> 3 & 7;
    } else {
        fnum = (fnum & 0x700) | value;
    }
    channel.key_code[index] = channel.block[index] << 2 | note_codes[fnum >> 7];
    mark_outdated(channel);
}

void write_algorithm(YM2612Channel& channel, u8 value) {
    if (channel.algorithm != (value & 7)) {
        ym2612_flush_to_line();
        channel.algorithm = value & 7;
        for (YM2612Slot& slot : channel.slots)
            slot.env_restart = 0;
    }
    // No flush, so a new feedback alone also changes the samples still owed. Feedback 0 to 7
    // becomes a shift of 9 down to 2.
    channel.feedback_shift = 9 - (value >> 3 & 7);
}

void update_am_shift(YM2612Slot& slot, const YM2612Channel& channel) {
    slot.am_shift = slot.am_enable ? channel.ams : no_am_shift;
}

void write_pan_lfo(YM2612Channel& channel, u8 value) {
    ym2612_flush_to_line();
    // -1 has all bits set, so ANDing a sample with the mask passes it unchanged or gives 0.
    channel.left_mask = value & pan_left ? -1 : 0;
    channel.right_mask = value & pan_right ? -1 : 0;
    channel.fms = std::array{0, 1, 2, 3, 4, 6, 12, 24}[value & 7];
    channel.ams = std::array{no_am_shift, 4, 1, 0}[value >> 4 & 3];
    for (YM2612Slot& slot : channel.slots)
        update_am_shift(slot, channel);
}

void write_channel(YM2612Channel& channel, int part, u8 address, u8 value) {
    const u8 group = address & 0xFC;
    switch (group) {
    case reg_frequency_low:
    case reg_frequency_high: write_frequency(channel, 0, group == reg_frequency_high, value); break;
    case reg_special_low:
    case reg_special_high:
        // Entry 0 is the channel's own frequency, and 0xA8 to 0xAA fill entries 1 to 3. They
        // belong to the special channel, whatever channel the address would otherwise name, and
        // part 1 has none.
        if (part == 0)
            write_frequency(chip.channels[special_channel], (address & 3) + 1,
                            group == reg_special_high, value);
        break;
    case reg_algorithm: write_algorithm(channel, value); break;
    case reg_pan_lfo: write_pan_lfo(channel, value); break;
    default: break;
    }
}

// 3 dB a step, but the last is silence.
s32 sustain_level(int level) {
    const s32 attenuation = level == 15 ? envelope_length - 1 : level * 128;
    return envelope_decay_start + (attenuation << envelope_fraction_bits);
}

void write_slot(YM2612Channel& channel, u8 address, u8 value) {
    // Address 0x46 is the total level of slot 1 in channel 2. Slots are stored in the order of the
    // registers, which write_key reaches through operator_slots.
    YM2612Slot& slot = channel.slots[address >> 2 & 3];
    const s32 rate_row = 2 * (value & 31);
    switch (address & 0xF0) {
    case reg_detune_multiple:
        // Stored doubled, because 0 stands for a half: 0 gives 1, 1 gives 2, 3 gives 6.
        slot.multiple = value & 15 ? 2 * (value & 15) : 1;
        slot.detune = value >> 4 & 7;
        mark_outdated(channel);
        return;
    case reg_total_level:
        ym2612_flush_to_line();
        slot.total_level = value & 0x7F;
        slot.total_level_scaled = slot.total_level << total_level_shift;
        return;
    case reg_scale_attack:
        slot.key_scale_shift = 3 - (value >> 6);
        slot.attack_rate = rate_row;
        mark_outdated(channel);
        break;
    case reg_am_decay:
        slot.am_enable = value & 0x80;
        slot.decay_rate = rate_row;
        update_am_shift(slot, channel);
        break;
    case reg_sustain_rate: slot.sustain_rate = rate_row; break;
    case reg_level_release:
        slot.sustain_level = sustain_level(value >> 4);
        // Four bits brought to the scale of the five-bit rates: 15 gives 62, as 31 does in
        // `rate_row`, and 0 gives 2.
        slot.release_rate = 4 * (value & 15) + 2;
        break;
    default: return; // SSG-EG is not emulated
    }
    update_envelope_steps(slot);
}

void log_write(int part, u8 address, u8 value) {
    if (sound_hooks.logging)
        sound_hooks.ym2612_written(part, address, value);
}

void write_register(int part, u8 address, u8 value) {
    s32& shadow = chip.registers[part][address];
    // Below 0x30 a repeated value must act again, as another key-on or a cleared timer flag does,
    // so the shadow is stored but not compared.
    if (address < reg_detune_multiple) {
        if (part != 0)
            return;
        shadow = value;
        if (address == reg_lfo || address == reg_mode || address == reg_key)
            log_write(part, address, value);
        write_global(address, value);
        return;
    }

    // A repeat neither flushes nor reaches the log. The reset fills the shadows with -1, which no
    // byte equals, so the first write after that passes.
    if (shadow == value)
        return;
    shadow = value;
    log_write(part, address, value);
    const int index = address & 3;
    if (index == channels_per_part)
        return;
    YM2612Channel& channel = chip.channels[part * channels_per_part + index];
    if (address < reg_frequency_low)
        write_slot(channel, address, value);
    else
        write_channel(channel, part, address, value);
}

void write_both_parts(u8 address, u8 value0, u8 value1) {
    // These go through the port, so the shadows, the log and the flushes work as for a game's
    // writes. Both address latches end up changed.
    ym2612_write(0, address);
    ym2612_write(1, value0);
    ym2612_write(2, address);
    ym2612_write(3, value1);
}

// The rest of a channel is left to the register writes of the reset.
void silence(YM2612Channel& channel) {
    channel = {.left_mask = -1, .right_mask = -1, .feedback_shift = 31, .slots = channel.slots};
    for (YM2612Slot& slot : channel.slots) {
        slot.phase = 0;
        slot.phase_step = 0;
        slot.key_scale_rate = 0;
        slot.env_phase = EnvelopePhase::release;
        slot.env_counter = envelope_end;
        slot.env_step = slot.env_target = slot.env_restart = 0;
    }
}

} // namespace

void ym2612_init(s32 clock) {
    chip = {.timing = timing_for(clock)};
    build_tables(chip.timing);
    ym2612_reset();
}

void ym2612_reset() {
    // `mode` is carried over so that write_mode, given 0 below, can tell that the special mode
    // ends.
    chip = {.timing = chip.timing,
            .mode = chip.mode,
            .lfo_step = chip.lfo_step,
            .channels = chip.channels};
    for (YM2612Channel& channel : chip.channels)
        silence(channel);
    for (auto& shadows : chip.registers)
        shadows.fill(-1);

    for (int address = reg_pan_lfo + 2; address >= reg_pan_lfo; --address)
        write_both_parts(address, pan_left | pan_right, pan_left | pan_right);
    for (int address = reg_algorithm + 2; address >= reg_lfo; --address)
        write_both_parts(address, 0, 0);
    // The loop has written 0 to the DAC, its lowest level, -16384; the centre brings it back to 0.
    ym2612_write(0, reg_dac_data);
    ym2612_write(1, dac_centre);
}

void ym2612_write(unsigned port, u8 value) {
    switch (port & 3) {
    case 0: chip.address0 = value; break;
    case 2: chip.address1 = value; break;
    case 1:
        // The DAC's data skips the shadows, the log and the flush: it only sets the level that the
        // following lines add.
        if (chip.address0 == reg_dac_data)
            chip.dac_data = (value - dac_centre) * 128;
        else
            write_register(0, chip.address0, value);
        break;
    default: write_register(1, chip.address1, value); break;
    }
}

void ym2612_update_dac_timers(SoundBuffers dest, const SoundLineSlice& slice) {
    if (chip.dac_enable && dac_enabled) {
        const s32 level = chip.dac_data * dac_volume >> 8;
        const s32 left = level & chip.channels[dac_channel].left_mask;
        const s32 right = level & chip.channels[dac_channel].right_mask;
        for (int i = 0, count = slice.count; i < count; ++i) {
            dest.left[i] += left;
            dest.right[i] += right;
        }
    }

    const u32 elapsed = chip.timing.timer_base * slice.reference_count;
    // run_timer stands first in the condition, since the timer has to advance with CSM off too.
    if (run_timer(timer_a, chip.timer_a_counter, chip.timer_a_period, elapsed) &&
        (chip.mode & mode_csm)) {
        for (YM2612Slot& slot : chip.channels[special_channel].slots)
            key_on(slot);
    }
    run_timer(timer_b, chip.timer_b_counter, chip.timer_b_period, elapsed);
}

YM2612Snapshot ym2612_copy_registers() {
    YM2612Snapshot snapshot{};
    std::size_t at = 0;
    for (const auto& shadows : chip.registers) {
        for (const s32 value : shadows)
            snapshot[at++] = static_cast<u8>(value);
    }
    return snapshot;
}

void ym2612_replay_registers(const YM2612Snapshot& snapshot) {
    // The reset leaves shadows that match the chip, so a value skipped as a repeat is already in
    // force. Frequencies then go in low half first, which works because write_frequency applies
    // either half at once.
    ym2612_reset();
    const std::size_t part_size = snapshot.size() / 2;
    for (std::size_t address = 0; address < part_size; ++address)
        write_both_parts(address, snapshot[address], snapshot[part_size + address]);
}

} // namespace kesh
