// The sound chips at power-on with the default settings, and ways to play and measure them.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include <gmock/gmock.h>

#include "sound/psg.h"
#include "sound/sound.h"
#include "sound/sound_hooks.h"
#include "sound/ym2612.h"

namespace kesh {

using Samples = std::vector<s32>;

class SoundTest : public testing::Test {
protected:
    static constexpr int lines = 262;
    static constexpr double fm_rate = ym2612_clock_ntsc / 144.0;

    // The settings are globals, so they are put back both before and after each test.
    SoundTest() { restore_defaults(); }
    ~SoundTest() override { restore_defaults(); }

    static void restore_defaults() {
        sound_rate = 44100;
        ym2612_enabled = dac_enabled = psg_enabled = true;
        ym2612_improved = psg_improved = video_sound_discard = false;
        ym2612_volume = dac_volume = psg_volume = sound_unity_volume;
        sound_hooks = {};
        // Comes last because it sets the chips up from the options assigned above.
        sound_init(false);
    }

    // Addresses from 0x100 are those of part 1.
    static void fm(int address, int value) {
        // Address 0x13D selects register 0x3D on port 2 and sends the value to port 3; part 0 uses
        // ports 0 and 1.
        ym2612_write(address >> 8 << 1, address);
        ym2612_write(address >> 8 << 1 | 1, value);
    }

    // Sets a channel up for a sine wave of operator 4 that starts at once and holds.
    static void fm_sine(int channel, int fnum = 1081, int block = 4) {
        // Channels 0 to 2 are in part 0 and 3 to 5 in part 1, so channel 4 gives 0x101.
        const int base = channel / 3 << 8 | channel % 3;
        for (int slot = 0; slot < 16; slot += 4) {
            fm(base + 0x30 + slot, 0x01);
            // Level 0 is loudest and 127 all but silent, so operator 4 alone is heard.
            fm(base + 0x40 + slot, slot == 12 ? 0 : 127);
            fm(base + 0x50 + slot, 0x1F);
            fm(base + 0x80 + slot, 0x0F);
        }
        // The upper byte must go first: the chip holds it until the lower one is written. The
        // default of 1081 in block 4 sounds at about 439 Hz.
        fm(base + 0xA4, block << 3 | fnum >> 8);
        fm(base + 0xA0, fnum & 0xFF);
    }

    static void key(int channel, int operators) {
        // The chip's channel numbers skip 3, so channel 4 is sent as 5. Zero operators releases
        // the key.
        fm(0x28, operators << 4 | channel / 3 << 2 | channel % 3);
    }

    static void psg_tone(int tone, int period, int attenuation) {
        // Period 300 (0x12C) on tone 2 is sent as 0xCC and 0x12. Nothing is masked after that, so
        // a period above 1023 or an attenuation above 15 would spoil the bytes.
        psg_write(0x80 | tone << 5 | (period & 15));
        psg_write(period >> 4);
        psg_write(0x90 | tone << 5 | attenuation);
    }

    // Returns the left side. `during_line` stands for the processors.
    static Samples play(
        int frames, const std::function<void(int line)>& during_line = [](int) {}) {
        Samples samples;
        for (int frame = 0; frame < frames; ++frame) {
            sound_begin_frame();
            for (int line = 0; line < lines; ++line) {
                sound_begin_line(line);
                during_line(line);
            }
            sound_end_frame();
            // Copied before the next frame begins, as the same buffer is used again for it.
            samples.insert(samples.end(), &sound_left_acc[0], &sound_left_acc[sound_frame_samples]);
        }
        return samples;
    }

    // From the first and the last time that the wave rises above zero.
    static double hertz(std::span<const s32> samples) {
        std::vector<double> rises;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            if (samples[i - 1] <= 0 && samples[i] > 0)
                rises.push_back(i);
        }
        // There is one period fewer than there are rises: five rises across 400 samples at 44100
        // give 4 * 44100 / 400 = 441. The rate is the current one, so measure before changing it.
        return rises.size() < 2 ? 0 : sound_rate * (rises.size() - 1) / (rises.back() - rises[0]);
    }

    // The samples must not be empty.
    static s32 peak(std::span<const s32> samples) { return std::ranges::max(samples); }

    // Sounds of every kind, with the LFO, both timers and envelopes under way.
    static void start_music() {
        // The sixth channel is left to the DAC, which register 0x2B turns on below.
        for (int channel = 0; channel < 5; ++channel) {
            fm_sine(channel, 700 + 100 * channel);
            key(channel, 15);
        }
        for (const auto& [address, value] :
             std::initializer_list<std::pair<int, int>>{{0x22, 0x0B},
                                                        {0xB4, 0xD4},
                                                        {0x6C, 0x88},
                                                        {0x8C, 0xF4},
                                                        {0x40, 0x20},
                                                        {0xB0, 0x2C},
                                                        {0x24, 0xC0},
                                                        {0x26, 0xD5},
                                                        {0x27, 0x0F},
                                                        {0x2B, 0x80},
                                                        {0x2A, 0xA0}})
            fm(address, value);
        psg_tone(2, 300, 2);
        // This noise takes its rate from tone 2, so the tone set just before it shapes both.
        psg_write(0xE7);
        psg_write(0xF4);
    }
};

} // namespace kesh
