// The YM2612's stored form, and carrying a chip over to another timing.
//
// The record is little-endian, and its fields take 32 bits unless they say otherwise:
//
//        0  the chip's own fields, with the ratio as a double at 72
//       88  six channels of 532 bytes, each with four slots of 108 bytes at 96
//     3280  the registers of part 0, then of part 1
#include <bit>

#include "sound/ym2612_slot.h"

namespace kesh {
namespace {

using namespace ym2612;

// A slot's table rows are stored as distances from the start of their table, in entries. These two
// lead to a row of zeros, and stand for rate 0.
constexpr s32 stored_zero_attack = 2184;
constexpr s32 stored_zero_decay = 15896;
constexpr s32 stored_detune_row = 32;

constexpr s32 max_rate_row = 62;
constexpr s32 max_operator_output = 1 << 28;
constexpr s32 max_channel_output = 0x7FFF;

// A field that indexes, shifts or is computed with, and so must lie in a range.
template <typename T>
void ranged(Record& record, T& value, s32 low, s32 high) {
    auto stored = static_cast<s32>(value);
    record.field<s32>(stored);
    const bool valid = stored >= low && stored <= high;
    record.require(valid);
    if (valid)
        value = static_cast<T>(stored);
}

template <std::size_t size>
void ranged(Record& record, std::array<s32, size>& values, s32 low, s32 high) {
    for (s32& value : values)
        ranged(record, value, low, high);
}

void describe_rate(Record& record, s32& row, s32 stored_zero) {
    s32 stored = row == 0 ? stored_zero : row;
    record.field<s32>(stored);
    row = stored == stored_zero ? 0 : stored;
    record.require(row >= 0 && row <= max_rate_row);
}

void describe_slot(Record& record, YM2612Slot& slot) {
    s32 detune = slot.detune * stored_detune_row;
    ranged(record, detune, 0, 7 * stored_detune_row);
    slot.detune = detune / stored_detune_row;
    ranged(record, slot.multiple, 0, 30);
    ranged(record, slot.total_level, 0, 127);
    ranged(record, slot.total_level_scaled, 0, 127 << total_level_shift);
    ranged(record, slot.sustain_level, 0, envelope_end);
    ranged(record, slot.key_scale_shift, 0, 3);
    ranged(record, slot.key_scale_rate, 0, 31);
    record.field<s32>(slot.ssg_eg);
    describe_rate(record, slot.attack_rate, stored_zero_attack);
    for (s32* row : {&slot.decay_rate, &slot.sustain_rate, &slot.release_rate})
        describe_rate(record, *row, stored_zero_decay);
    record.field<u32>(slot.phase);
    record.field<s32>(slot.phase_step);

    ranged(record, slot.env_phase, 0, static_cast<s32>(EnvelopePhase::release));
    ranged(record, slot.env_counter, 0, envelope_end);
    ranged(record, slot.env_step, 0, envelope_end);
    ranged(record, slot.env_target, 0, envelope_end + 1);
    for (s32* step : {&slot.attack_step, &slot.decay_step, &slot.sustain_step, &slot.release_step})
        ranged(record, *step, 0, envelope_end);
    record.reserved(8);
    ranged(record, slot.env_restart, -1, 0);
    ranged(record, slot.am_shift, 0, no_am_shift);
    record.field<s32>(slot.am_enable);
}

void describe_channel(Record& record, YM2612Channel& channel) {
    ranged(record, channel.op1_out, -max_operator_output, max_operator_output);
    record.reserved(8);
    ranged(record, channel.prev_out, -max_channel_output, max_channel_output);
    ranged(record, channel.out, -max_channel_output, max_channel_output);
    ranged(record, channel.left_mask, -1, 0);
    ranged(record, channel.right_mask, -1, 0);
    ranged(record, channel.algorithm, 0, 7);
    ranged(record, channel.feedback_shift, 0, 31);
    ranged(record, channel.fms, 0, 24);
    ranged(record, channel.ams, 0, no_am_shift);
    ranged(record, channel.fnum, 0, 2047);
    ranged(record, channel.block, 0, 7);
    ranged(record, channel.key_code, 0, 31);
    for (YM2612Slot& slot : channel.slots)
        describe_slot(record, slot);
    record.reserved(4);
}

// Works out again what came from the tables of another timing. Phases, envelope counters and timers
// mean the same in every timing.
void retime(YM2612Chip& chip, const YM2612Timing& timing) {
    chip.timing = timing;
    chip.interp_counter = 0;
    if (chip.lfo_step != 0)
        chip.lfo_step = lfo_step_for(chip.registers[0][reg_lfo]);
    for (YM2612Channel& channel : chip.channels) {
        mark_outdated(channel);
        for (YM2612Slot& slot : channel.slots)
            update_envelope_steps(slot);
    }
}

} // namespace

void ym2612_reconfigure(s32 clock) {
    const YM2612Timing timing = timing_for(clock);
    if (timing == ym2612_chip.timing)
        return;
    build_tables(timing);
    retime(ym2612_chip, timing);
}

// The timing needs no checks: it is only compared with the running chip's.
void ym2612_describe(Record& record, YM2612Chip& chip) {
    record.field<s32>(chip.timing.clock);
    record.field<s32>(chip.timing.rate);
    record.field<s32>(chip.timing.timer_base);
    ranged(record, chip.status, 0, 3);
    ranged(record, chip.address0, 0, 255);
    ranged(record, chip.address1, 0, 255);
    record.field<u32>(chip.lfo_counter);
    record.field<u32>(chip.lfo_step);
    ranged(record, chip.timer_a, 0, 1023);
    record.field<s32>(chip.timer_a_period);
    record.field<s32>(chip.timer_a_counter);
    ranged(record, chip.timer_b, 0, 255);
    record.field<s32>(chip.timer_b_period);
    record.field<s32>(chip.timer_b_counter);
    ranged(record, chip.mode, 0, 255);
    record.field<s32>(chip.dac_enable);
    ranged(record, chip.dac_data, -128 * 128, 127 * 128);
    record.reserved(4);

    auto ratio = std::bit_cast<u64>(chip.timing.ratio);
    record.field<u64>(ratio);
    chip.timing.ratio = std::bit_cast<double>(ratio);
    ranged(record, chip.interp_counter, 0, interp_one - 1);
    record.field<u32>(chip.timing.interp_step);

    for (YM2612Channel& channel : chip.channels)
        describe_channel(record, channel);
    record.field<s32>(chip.registers);
}

void ym2612_commit(const YM2612Chip& chip) {
    const YM2612Timing running = ym2612_chip.timing;
    ym2612_chip = chip;
    if (chip.timing != running)
        retime(ym2612_chip, running);
}

} // namespace kesh
