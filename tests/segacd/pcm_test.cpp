#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "segacd/pcm.h"
#include "support/machine.h"

namespace kesh {
namespace {

enum Register : u32 { env, pan, fdl, fdh, lsl, lsh, st, ctrl, channels_off };

constexpr u8 marker = 0xFF;

struct Output {
    std::vector<s32> left;
    std::vector<s32> right;
};

class Pcm : public testing::Test {
protected:
    Pcm() {
        pcm_chip = {};
        pcm_wave_ram.fill(0);
    }

    static void write(u32 index, u8 value) { pcm_write_register(index, value); }

    // Channel 0 at full volume on the left, from wave address 0, with the chip on.
    static void play(u16 frequency, u16 loop_start = 0, u8 panning = 0x0F) {
        write(ctrl, 0xC0);
        write(env, 0xFF);
        write(pan, panning);
        write(fdl, frequency & 0xFF);
        write(fdh, frequency >> 8);
        write(lsl, loop_start & 0xFF);
        write(lsh, loop_start >> 8);
        write(st, 0);
        write(channels_off, 0xFE);
    }

    // Renders `count` samples in lines of `line` samples each.
    static Output render(int count, int line = 3) {
        Output out{std::vector<s32>(count), std::vector<s32>(count)};
        for (int first = 0; first < count; first += line)
            pcm_render({{out.left.data() + first, out.right.data() + first},
                        std::min(line, count - first)});
        return out;
    }

    static u32 wave_address(int channel) {
        return pcm_read_address(2 * channel) | pcm_read_address(2 * channel + 1) << 8;
    }
};

// A square wave whose period divides the wave memory plays on past its end without a marker, so
// its pitch is the step's alone: the chip plays 32563.2 bytes a second at a delta of 0x800.
TEST_F(Pcm, PlaysAtThePitchOfItsDeltaAtEveryRate) {
    constexpr int period = 64;
    for (std::size_t i = 0; i < pcm_wave_ram.size(); ++i)
        pcm_wave_ram[i] = i % period < period / 2 ? 0x40 : 0xC0;

    for (const int rate : sound_rates) {
        for (const u16 frequency : {0x0800, 0x1C00}) {
            const test::Override at(sound_rate, rate);
            pcm_chip = {};
            play(frequency);
            const Output out = render(rate);

            std::vector<int> changes;
            for (int i = 1; i < rate; ++i)
                if ((out.left[i] > 0) != (out.left[i - 1] > 0))
                    changes.push_back(i);
            ASSERT_GT(changes.size(), 2U);
            const double seconds = double(changes.back() - changes.front()) / rate;
            const double measured = (changes.size() - 1) / 2.0 / seconds;
            const double expected = 32563.2 * frequency / 0x800 / period;
            EXPECT_NEAR(measured, expected, expected * 0.002) << rate << ' ' << frequency;
        }
    }
}

TEST_F(Pcm, StepsTheAddressByTheRatesRatio) {
    // The delta over 0x800 times 32563.2 over the rate, in 2048ths of a byte, cut toward zero.
    struct Case {
        int rate;
        u16 frequency;
        u32 step;
    };
    for (const Case c :
         {Case{44100, 0x0800, 1512}, Case{22050, 0x0800, 3024}, Case{11025, 0x0800, 6048},
          Case{44100, 0xFFFF, 48390}, Case{11025, 0xFFFF, 193562}}) {
        const test::Override at(sound_rate, c.rate);
        pcm_chip = {};
        play(c.frequency);
        EXPECT_EQ(pcm_step(pcm_chip.channels[0]), c.step) << c.rate;
        render(10);
        EXPECT_EQ(pcm_chip.channels[0].address, 10 * c.step) << c.rate;
        EXPECT_EQ(wave_address(0), (10 * c.step >> pcm_address_shift) & 0xFFFF) << c.rate;
    }
}

TEST_F(Pcm, PansAndScalesSignedSamplesIntoTheLine) {
    struct Case {
        u8 envelope, panning, sample;
        u16 volume;
        s32 left, right;
    };
    // The volumes are the envelope times the pan's nibble over 32: 0xFF * 15 / 32 = 119.
    for (const Case c : {
             Case{0xFF, 0x0F, 0x05, 256, 119 * 5, 0},
             Case{0xFF, 0xF0, 0x05, 256, 0, 119 * 5},
             Case{0xFF, 0x0F, 0x85, 256, -119 * 5, 0},
             Case{0x80, 0x48, 0x7F, 256, 32 * 127, 16 * 127},
             Case{0xFF, 0x0F, 0x05, 128, 297, 0},  // 297.5, cut
             Case{0xFF, 0x0F, 0x85, 128, -297, 0}, // the magnitude is cut before its sign applies
             Case{0xFF, 0xFF, 0x80, 256, 0, 0},
         }) {
        const test::Override volume(pcm_volume, c.volume);
        pcm_chip = {};
        pcm_wave_ram.fill(c.sample);
        play(0x800, 0, 0);
        write(env, c.envelope);
        write(pan, c.panning);

        // A line's samples start where it says, and are added to what is there.
        std::array<s32, 8> left{}, right{};
        left.fill(1);
        pcm_render({{left.data() + 2, right.data() + 2}, 3});
        EXPECT_EQ(left, (std::array<s32, 8>{1, 1, 1 + c.left, 1 + c.left, 1 + c.left, 1, 1, 1}));
        EXPECT_EQ(right, (std::array<s32, 8>{0, 0, c.right, c.right, c.right, 0, 0, 0}));
    }
}

TEST_F(Pcm, AMarkerSendsTheChannelToItsLoopStart) {
    struct Case {
        const char* name;
        std::vector<u8> wave;   // from address 0
        std::vector<u8> looped; // from address 0x100
        u16 loop_start, frequency;
        std::vector<s32> played; // each sample's magnitude, at 119 a step
    };
    const std::vector<u8> ramp = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,  0x18,
                                  0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, marker};
    // At 44100 Hz a delta of 0x800 steps 1512/2048 of a byte, and 0x2000 steps 6048/2048.
    for (const Case& c : {
             Case{"reached",
                  {1, 2, 3, marker},
                  ramp,
                  0x100,
                  0x800,
                  {1, 1, 2, 3, 3, 0x10, 0x10, 0x11, 0x12}},
             Case{"stepped over",
                  {1, marker, 2},
                  ramp,
                  0x100,
                  0x2000,
                  {1, 0x10, 0x12, 0x15, 0x18, 0x1B, 0x1E, 0x10, 0x12}},
             Case{
                 "looping onto a marker", {5, marker}, ramp, 1, 0x800, {5, 5, 0, 0, 0, 0, 0, 0, 0}},
         }) {
        pcm_chip = {};
        pcm_wave_ram.fill(0);
        std::ranges::copy(c.wave, pcm_wave_ram.begin());
        std::ranges::copy(c.looped, pcm_wave_ram.begin() + 0x100);
        play(c.frequency, c.loop_start);
        std::vector<s32> expected;
        for (const s32 magnitude : c.played)
            expected.push_back(119 * magnitude);
        EXPECT_EQ(render(static_cast<int>(expected.size())).left, expected) << c.name;
    }
    // The last one stands at its loop start, line after line.
    render(30);
    EXPECT_EQ(pcm_chip.channels[0].address, 1U << pcm_address_shift);
}

TEST_F(Pcm, ControlSelectsAChannelOrTheWindow) {
    write(ctrl, 0xC3);
    EXPECT_TRUE(pcm_chip.on);
    EXPECT_EQ(pcm_chip.channel_select, 3U);
    write(env, 0x40);
    EXPECT_EQ(pcm_chip.channels[3].envelope, 0x40);

    write(ctrl, 0x05);
    EXPECT_FALSE(pcm_chip.on);
    EXPECT_EQ(pcm_chip.channel_select, 3U);
    EXPECT_EQ(pcm_chip.bank, 0x5000U);
    pcm_window()[0] = 0x77;
    EXPECT_EQ(pcm_wave_ram[0x5000], 0x77);

    write(st, 0x12);
    write(lsh, 0x34);
    write(lsl, 0x56);
    EXPECT_EQ(pcm_chip.channels[3].start, 0x12U << 19);
    EXPECT_EQ(pcm_chip.channels[3].loop_start, 0x3456);
}

TEST_F(Pcm, OnlyAChannelThatWasOffStartsAgain) {
    pcm_wave_ram.fill(1);
    play(0x800);
    write(st, 0x02); // a new start, for the next time it is turned on
    render(100);
    const u32 playing = pcm_chip.channels[0].address;
    EXPECT_EQ(playing, 100 * 1512U);

    write(channels_off, 0xFE);
    EXPECT_EQ(pcm_chip.channels[0].address, playing);
    write(channels_off, 0xFF);
    render(10);
    EXPECT_EQ(pcm_chip.channels[0].address, playing) << "a channel that is off stands";
    write(channels_off, 0xFE);
    EXPECT_EQ(wave_address(0), 0x0200U);

    // With the chip off nothing moves and nothing is heard.
    write(ctrl, 0x40);
    const Output out = render(10);
    EXPECT_EQ(pcm_chip.channels[0].address, 0x0200U << pcm_address_shift);
    EXPECT_EQ(out.left, std::vector<s32>(10));
}

TEST_F(Pcm, AResetKeepsTheVolumesAndTheSelectedChannel) {
    pcm_wave_ram.fill(1);
    play(0x800);
    write(ctrl, 0x42);
    write(ctrl, 0x0F);
    render(10);
    pcm_reset();

    EXPECT_EQ(pcm_wave_ram, decltype(pcm_wave_ram){});
    EXPECT_FALSE(pcm_chip.on);
    EXPECT_EQ(pcm_chip.channel_select, 2U);
    EXPECT_EQ(pcm_chip.bank, 0U);
    const PcmChannel& channel = pcm_chip.channels[0];
    EXPECT_EQ(channel.envelope, 0);
    EXPECT_EQ(channel.pan, 0);
    EXPECT_EQ(channel.left_volume, 119);
    EXPECT_FALSE(channel.on);
    EXPECT_EQ(channel.address, 0U);
    EXPECT_EQ(channel.frequency_delta, 0);
}

} // namespace
} // namespace kesh
