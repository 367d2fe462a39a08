/*
 * Mixes eight looping sample channels into a line of stereo output and handles the register writes
 * that control them. Register writes change the state in `pcm_chip`, mostly that of the selected
 * channel, and `pcm_render` then reads that state and the wave RAM to add sound to the line's
 * buffers. Rendering is also what moves the play addresses, which `pcm_read_address` reports, so a
 * change of registers is heard from the next rendered line on.
 */
#include "segacd/pcm.h"

namespace kesh {
namespace {

enum Register : u32 {
    envelope = 0,
    pan = 1,
    frequency_low = 2,
    frequency_high = 3,
    loop_low = 4,
    loop_high = 5,
    start = 6,
    control = 7,
    channels_off = 8,
};

// As a sample this would be -127, so the lowest that can be played is 0xFE, -126.
constexpr u8 loop_marker = 0xFF;
constexpr u8 negative_bit = 0x80;
constexpr u8 control_on = 0x80;
constexpr u8 control_select = 0x40;
constexpr u32 wave_mask = pcm_wave_ram.size() - 1;

// Games are tuned to this rather than to the chip's nominal 32552 Hz. Single precision, as
// recorded movies have it: the play addresses that a game reads follow from the step.
constexpr float chip_rate = 32563.2f;

// The largest result is 255 * 15 >> 5 = 119, which fits the byte.
void pcm_update_volumes(PcmChannel& channel) {
    channel.left_volume = static_cast<u8>(channel.envelope * (channel.pan & 0xF) >> 5);
    channel.right_volume = static_cast<u8>(channel.envelope * (channel.pan >> 4) >> 5);
}

PcmChannel& selected() {
    return pcm_chip.channels[pcm_chip.channel_select & 7];
}

// The bytes that a step passes over without playing them still end the sample at a marker.
bool pcm_passes_marker(u32 from, u32 to) {
    // The mask makes the distance right across the end of wave RAM: from 0xFFFF to 0x0001 is 2,
    // and byte 0 is checked. The byte landed on is left to the caller.
    const u32 distance = (to - from) & wave_mask;
    for (u32 offset = 1; offset < distance; ++offset)
        if (pcm_wave_ram[(from + offset) & wave_mask] == loop_marker)
            return true;
    return false;
}

void pcm_render_channel(PcmChannel& channel, SoundLine line) {
    const u32 step = pcm_step(channel);
    const u32 loop_address = u32{channel.loop_start} << pcm_address_shift;
    const s32 left = channel.left_volume * pcm_volume;
    const s32 right = channel.right_volume * pcm_volume;
    u32 index = channel.address >> pcm_address_shift;

    for (int i = 0; i < line.count; ++i) {
        u8 sample = pcm_wave_ram[index];
        if (sample == loop_marker) {
            channel.address = loop_address;
            index = channel.loop_start;
            sample = pcm_wave_ram[index];
            // Two markers in a row would otherwise play the second as a loud sample.
            if (sample == loop_marker)
                return; // silent for the rest of the line, at the loop start
        }
        // Samples are sign and magnitude, not two's complement: 0x81 is -1. Shifting the magnitude
        // before the sign is applied rounds both signs toward zero.
        const s32 magnitude = sample & ~negative_bit;
        if (sample & negative_bit) {
            line.buffers.left[i] -= left * magnitude >> 8;
            line.buffers.right[i] -= right * magnitude >> 8;
        } else {
            line.buffers.left[i] += left * magnitude >> 8;
            line.buffers.right[i] += right * magnitude >> 8;
        }

        channel.address = (channel.address + step) & pcm_address_mask;
        const u32 next = channel.address >> pcm_address_shift;
        if (pcm_passes_marker(index, next)) {
            channel.address = loop_address;
            index = channel.loop_start;
        } else {
            index = next;
        }
    }
    // A marker reached by the last step is resolved now, so that an address read between lines
    // shows the loop start.
    if (pcm_wave_ram[index] == loop_marker)
        channel.address = loop_address;
}

} // namespace

void pcm_reset() {
    pcm_wave_ram.fill(0);
    pcm_chip.on = false;
    pcm_chip.bank = 0;
    for (PcmChannel& channel : pcm_chip.channels) {
        // With envelope and pan cleared, these volumes hold only until either register is written,
        // which computes them anew.
        const u8 left = channel.left_volume;
        const u8 right = channel.right_volume;
        channel = {};
        channel.left_volume = left;
        channel.right_volume = right;
    }
}

void pcm_write_register(u32 index, u8 value) {
    PcmChannel& channel = selected();
    switch (index) {
    case envelope:
        channel.envelope = value;
        pcm_update_volumes(channel);
        break;
    case pan:
        channel.pan = value;
        pcm_update_volumes(channel);
        break;
    case frequency_low:
        channel.frequency_delta = static_cast<u16>((channel.frequency_delta & 0xFF00) | value);
        break;
    case frequency_high:
        channel.frequency_delta = static_cast<u16>((channel.frequency_delta & 0x00FF) | value << 8);
        break;
    case loop_low:
        channel.loop_start = static_cast<u16>((channel.loop_start & 0xFF00) | value);
        break;
    case loop_high:
        channel.loop_start = static_cast<u16>((channel.loop_start & 0x00FF) | value << 8);
        break;
    case start: channel.start = u32{value} << (pcm_address_shift + 8); break;
    case control:
        // The low bits pick a channel or a window, but both kinds of write set the on bit: 0xC3
        // selects channel 3, 0x83 the window at 0x3000, and both turn the chip on.
        if (value & control_select)
            pcm_chip.channel_select = value & 7;
        else
            pcm_chip.bank = (value & 0xF) * pcm_window_size;
        pcm_chip.on = (value & control_on) != 0;
        break;
    case channels_off:
        // Only a channel that was off starts again from its start.
        for (u32 k = 0; k < pcm_chip.channels.size(); ++k) {
            PcmChannel& each = pcm_chip.channels[k];
            // This also rewinds a channel that stays off.
            if (!each.on)
                each.address = each.start;
            each.on = (value >> k & 1) == 0;
        }
        break;
    default: break;
    }
}

u8 pcm_read_address(u32 index) {
    const PcmChannel& channel = pcm_chip.channels[(index >> 1) & 7];
    // The fraction is left out: index 5 gives bits 19 to 26 of channel 2.
    const u32 shift = pcm_address_shift + (index & 1 ? 8 : 0);
    return static_cast<u8>(channel.address >> shift);
}

u32 pcm_step(const PcmChannel& channel) {
    const float factor = chip_rate / static_cast<float>(sound_rate);
    return static_cast<u32>(static_cast<float>(channel.frequency_delta) * factor);
}

void pcm_render(SoundLine line) {
    if (!pcm_chip.on)
        return;
    for (PcmChannel& channel : pcm_chip.channels)
        if (channel.on)
            pcm_render_channel(channel, line);
}

} // namespace kesh
