/*
 * Drives the FM chip through register writes, plays whole frames and measures the pitch, the peak
 * or the single samples that come out. The expected figures come from the formulas in the fixture
 * class or, for the algorithms, from a small model in floating point. Where the cases of a test
 * must not affect each other, sound_init(false) starts each from a fresh chip, and then the patch,
 * the key and play() follow in that order. The sums count sixty frames to the second, so play(30)
 * is half a second.
 */
#include <cmath>
#include <numbers>

#include "sound/sound_fixture.h"

namespace kesh {
namespace {

using testing::Each;
using testing::ElementsAre;

class YM2612 : public SoundTest {
protected:
    static constexpr double full_level = 16384;

    // With number 1024 and block 3 this is 1024 * 8 / 2^21, or 1/256 of fm_rate: one wave in 256
    // chip samples.
    static double pitch(int fnum, int block) { return fnum * fm_rate * (1 << block) / (1 << 21); }
    static double gain(double decibels) { return std::pow(10, -decibels / 20); }

    // The time that an envelope takes over 96 dB, by its effective rate.
    static double decay_seconds(int rate) {
        // Four rates up double the speed, and the steps between add quarters. Rate 23 shifts by 19
        // / 4 = 4 and divides by 16 * 1.75 = 28. The rate must be at least 4, since rate 0 would
        // shift by a negative count.
        return 5514396 / fm_rate / (1 << (rate - 4) / 4) / (1 + rate % 4 / 4.0);
    }
};

TEST_F(YM2612, PitchIsTheSameAtEveryRateAndQuality) {
    for (const int rate : {44100, 22050, 11025}) {
        for (const bool improved : {false, true}) {
            for (int channel = 0; channel < 6; ++channel) {
                sound_rate = rate;
                ym2612_improved = improved;
                sound_init(false);
                // Number and block vary with the channel, so that a channel that took its
                // neighbour's registers would miss its pitch.
                fm_sine(channel, 900 + 100 * channel, 1 + channel % 4);
                key(channel, 8);
                const Samples samples = play(20);
                EXPECT_NEAR(hertz(samples), pitch(900 + 100 * channel, 1 + channel % 4), 0.3);
                EXPECT_NEAR(peak(samples), full_level, 30);
            }
        }
    }
}

TEST_F(YM2612, MultipleAndDetuneMoveThePitch) {
    // At key code 18, detune 3 is nine steps of the chip's 20-bit phase.
    const double base = pitch(1081, 4);
    const double detune = 9 * fm_rate / (1 << 20);
    // The low digit is the multiple, where 0 stands for a half. The high digit is the detune,
    // where 7 is 3 with the sign turned. Detune is added before the multiplication, so the ten in
    // 0x3A magnifies it as well.
    for (const auto& [value, expected] : {std::pair{0x00, base / 2},
                                          {0x03, base * 3},
                                          {0x3A, (base + detune) * 10},
                                          {0x7A, (base - detune) * 10}}) {
        sound_init(false);
        fm_sine(0);
        fm(0x3C, value);
        key(0, 8);
        EXPECT_NEAR(hertz(play(60)), expected, 0.2) << value;
    }
}

TEST_F(YM2612, SpecialModeGivesEachOperatorAFrequency) {
    const struct {
        int op, level_register, frequency_register;
    } cases[] = {{1, 0x42, 0xA9}, {2, 0x4A, 0xAA}, {3, 0x46, 0xA8}, {4, 0x4E, 0xA2}};
    for (const auto& test : cases) {
        sound_init(false);
        fm_sine(2);
        // Algorithm 7 makes each operator audible by itself, and the key mask below then starts
        // just the one under test.
        fm(0xB2, 7);
        fm(test.level_register, 0);
        // Block 5 and the top bits of the number go in before the low byte: 2 << 8 | 0x80 is
        // 0x280. The write to the second part that follows must leave this pitch alone.
        fm(test.frequency_register + 4, 5 << 3 | 2);
        fm(test.frequency_register, 0x80);
        fm(0x100 + test.frequency_register, 0x11);
        key(2, 1 << (test.op - 1));
        // Before the special mode is on, operators 1 to 3 still follow the channel's own
        // frequency. Operator 4 uses that frequency in both modes, so it has moved already.
        EXPECT_NEAR(hertz(play(10)), test.op == 4 ? pitch(0x280, 5) : pitch(1081, 4), 0.3);
        fm(0x27, 0x40);
        EXPECT_NEAR(hertz(play(10)), pitch(0x280, 5), 0.3) << test.op;
    }
}

// Against the same network in real numbers: an operator at full level bends another by four turns.
TEST_F(YM2612, AlgorithmsConnectTheOperators) {
    // By algorithm: who modulates operators 2, 3 and 4, and who is heard. Operator 1 is bit 0.
    constexpr int sources[8][4] = {{1, 2, 4, 8},  {0, 3, 4, 8},  {0, 2, 5, 8},  {1, 0, 6, 8},
                                   {1, 0, 4, 10}, {1, 1, 1, 14}, {1, 0, 0, 14}, {0, 0, 0, 15}};
    // In the register map operators 2 and 3 change places: operator 2 is at offset 8 and operator
    // 3 at offset 4.
    constexpr int register_offsets[4] = {0, 8, 4, 12};
    constexpr int levels[4] = {32, 36, 40, 20};
    for (int algorithm = 0; algorithm < 8; ++algorithm) {
        sound_init(false);
        fm_sine(0, 1024, 3);
        fm(0xB0, 6 << 3 | algorithm);
        for (int op = 0; op < 4; ++op) {
            fm(0x30 + register_offsets[op], op + 1);
            fm(0x40 + register_offsets[op], levels[op]);
        }
        key(0, 15);
        const Samples samples = play(1);

        std::array<double, 4> out{};
        double earlier = 0;
        // The masks select from out[]. Algorithm 1 gives operator 3 the mask 3, the sum of
        // operators 1 and 2, and is heard through mask 8, operator 4 alone.
        const auto sum = [&](int mask) {
            double total = 0;
            for (int op = 0; op < 4; ++op)
                total += mask >> op & 1 ? out[op] : 0;
            return total;
        };
        for (std::size_t n = 0; n < samples.size(); ++n) {
            // At this point out[0] is still the output of the sample before, and the exchange
            // yields the one before that. Their sum over 8, times the four turns below, is the
            // bend of feedback 6.
            const double feedback = (out[0] + std::exchange(earlier, out[0])) / 8;
            // The operators must run in ascending order: each mask names only lower ones, whose
            // outputs for this sample are then ready.
            for (int op = 0; op < 4; ++op) {
                const double turns = n * (op + 1) * pitch(1024, 3) / sound_rate +
                                     4 * (op == 0 ? feedback : sum(sources[algorithm][op - 1]));
                // A level step is 0.75 dB, so level 32 is 24 dB down.
                out[op] = gain(0.75 * levels[op]) * std::sin(2 * std::numbers::pi * turns);
            }
            if (n >= 40) { // the attack is over
                ASSERT_NEAR(samples[n], full_level * sum(sources[algorithm][3]), 40)
                    << "algorithm " << algorithm << ", sample " << n;
            }
        }
    }
}

TEST_F(YM2612, CarriersAreLimitedThenPannedAndScaled) {
    fm_sine(0);
    fm(0xB0, 7);
    for (const int address : {0x40, 0x44, 0x48})
        fm(address, 0);
    fm(0xB4, 0x80);
    key(0, 15);
    // Four carriers at full level can add up to 4 * 16384 = 65536, far past the limit.
    EXPECT_EQ(peak(play(1)), 24575);
    ym2612_volume = 128;
    // The volume halves the sum after the limit. Halved before it, 32768 would still be cut at the
    // full limit and the trough would lie twice as deep.
    EXPECT_EQ(std::ranges::min(play(1)), -12288);
    EXPECT_THAT(sound_right_acc, Each(0));
}

// A state holds the output that interpolation would begin from, whatever the quality.
TEST_F(YM2612, EachChannelKeepsItsLastOutputAlsoWithoutInterpolation) {
    for (const bool improved : {true, false}) {
        ym2612_improved = improved;
        sound_init(false);
        fm_sine(2);
        key(2, 8);
        play(1);
        const YM2612Channel& channel = ym2612_chip.channels[2];
        // Without this check, two zeros would pass as equal below.
        EXPECT_NE(channel.out, 0);
        EXPECT_EQ(channel.prev_out, channel.out) << improved;
    }
}

TEST_F(YM2612, EnvelopesKeepTheirTimes) {
    // Key code 30 adds 3 to each rate, or 15 with key scaling 2.
    for (const int scaling : {0, 2}) {
        sound_init(false);
        fm_sine(0, 1081, 7);
        const int extra = scaling ? 15 : 3;
        fm(0x5C, scaling << 6 | 31);
        // The rates 10 and 4 count double in the effective rate, giving 20 and 8. The release rate
        // 4 counts as 2 * 4 + 1, doubled to 18. The sustain level 4 is 4 * 3 = 12 dB.
        fm(0x6C, 10);
        fm(0x7C, 4);
        fm(0x8C, 4 << 4 | 4);
        key(0, 8);
        const Samples held = play(30);
        key(0, 0);
        const Samples released = play(30);

        const auto expect_level = [](const Samples& samples, double seconds, double decibels) {
            // The note is high enough for several waves to fit in the 40 samples, so their peak
            // shows the level at that moment.
            const auto around = std::span(samples).subspan(seconds * sound_rate - 20, 40);
            EXPECT_NEAR(20 * std::log10(full_level / peak(around)), decibels, 0.5) << seconds;
        };
        // Decay is linear in decibels, so 12 dB take an eighth of the time for 96, and half of
        // that time gives the 6 dB expected below.
        const double knee = decay_seconds(20 + extra) * 12 / 96;
        const auto sustained = [&](double seconds) {
            return 12 + 96 * (seconds - knee) / decay_seconds(8 + extra);
        };
        expect_level(held, knee / 2, 6);
        expect_level(held, 0.49, sustained(0.49));
        // The release goes on from the level reached when the key was let go, after half a second.
        expect_level(released, 0.1, sustained(0.5) + 96 * 0.1 / decay_seconds(18 + extra));
    }
}

TEST_F(YM2612, AnAttackResumesFromThePresentLevelUnlessTheAlgorithmChanged) {
    for (const bool changed : {false, true}) {
        sound_init(false);
        fm_sine(0);
        fm(0x8C, 0);
        key(0, 8);
        play(1);
        key(0, 0);
        // Nothing is played between key off and key on, so the level hasn't fallen yet. At attack
        // rate 1 a note that starts from silence stays near zero for the whole frame, which tells
        // the two cases apart.
        fm(0x5C, 1);
        fm(0xB0, changed);
        key(0, 8);
        EXPECT_NEAR(peak(play(1)), changed ? 0 : full_level, 100);
    }
}

TEST_F(YM2612, TheLfoSwingsLevelAndPitch) {
    fm_sine(0, 1081, 7);
    fm(0x22, 0x08);
    fm(0x6C, 0x80);
    fm(0xB4, 0xF7);
    key(0, 8);
    const Samples samples = play(30);
    // Gives 600 samples centred on a moment counted in turns of the LFO, which runs at 3.98 Hz. A
    // quarter and three quarters into the second turn are its extremes: the note is softest where
    // it is highest, and loudest where it is lowest.
    const auto at = [&](double turns) {
        return std::span(samples).subspan(turns / 3.98 * sound_rate - 300, 600);
    };
    EXPECT_NEAR(peak(at(1.25)), full_level * gain(11.8), 60);
    EXPECT_NEAR(peak(at(1.75)), full_level, 60);
    EXPECT_NEAR(hertz(at(1.25)), pitch(1081, 7) * (1 + 23.0 / 512), 12);
    EXPECT_NEAR(hertz(at(1.75)), pitch(1081, 7) * (1 - 24.0 / 512), 12);
}

TEST_F(YM2612, TheDacReplacesChannelSixFromTheNextLine) {
    fm_sine(5);
    key(5, 8);
    fm(0x2B, 0x80);
    fm(0x1B6, 0x80);
    dac_volume = 128;
    ym2612_enabled = false;
    const Samples samples = play(1, [](int line) { fm(0x2A, line == 0 ? 0xFF : 0x00); });
    EXPECT_THAT(Samples(&samples[0], &samples[6]), ElementsAre(0, 0, 8128, 8128, 8128, -8192));
    EXPECT_THAT(sound_right_acc, Each(0));

    ym2612_enabled = true;
    dac_enabled = false;
    // The mode bit takes the channel from FM even while the DAC itself is muted. Clearing the bit
    // brings back the note, whose key is still down.
    EXPECT_THAT(play(1), Each(0));
    fm(0x2B, 0);
    EXPECT_NEAR(peak(play(1)), full_level, 30);
}

TEST_F(YM2612, TimersOverflowAtTheirPeriods) {
    fm(0x24, 700 >> 2);
    fm(0x25, 700 & 3);
    fm(0x26, 200);
    fm(0x27, 0x0F);
    std::array<int, 2> overflows{};
    play(120, [&](int) {
        for (const int timer : {0, 1})
            overflows[timer] += ym2612_read_status() >> timer & 1;
        // Clears both flags and keeps the timers running and enabled. A line is much shorter than
        // either period, so reading once a line misses no overflow.
        fm(0x27, 0x3F);
        fm(0x24, 700 >> 2); // the same period does not restart it
    });
    // Timer A counts 1024 - 700 = 324 chip samples, timer B 16 * (256 - 200) = 896.
    EXPECT_NEAR(overflows[0], 2 * fm_rate / (1024 - 700), 1);
    EXPECT_NEAR(overflows[1], 2 * fm_rate / 16 / (256 - 200), 1);
}

TEST_F(YM2612, ATimersFlagNeedsItsEnableBit) {
    fm(0x24, 0xFF);
    fm(0x26, 0xFF);
    for (const auto& [mode, status] :
         {std::pair{0x2F, 1}, {0x1F, 2}, {0x07, 1}, {0x03, 0}, {0x0F, 3}}) {
        // Both flags are raised first, so each mode shows what it takes away. 0x2F and 0x1F clear
        // one flag by its reset bit, 0x07 and 0x03 by a missing enable bit, and 0x0F clears none.
        fm(0x27, 0x0F);
        play(1);
        fm(0x27, mode);
        EXPECT_EQ(ym2612_read_status(), status) << mode;
    }
    // Resets both flags, then runs A without its enable bit and enables B without running it.
    fm(0x27, 0x39);
    play(1);
    EXPECT_EQ(ym2612_read_status(), 0);
}

TEST_F(YM2612, CsmKeysChannelThreeOn) {
    fm_sine(2);
    fm(0x24, 0xFF);
    fm(0x27, 0x01);
    EXPECT_EQ(peak(play(1)), 0);
    fm(0x27, 0x81);
    // No key was written: the overflows of timer A start the note once the mode's top bit is set.
    EXPECT_NEAR(peak(play(1)), full_level, 30);
}

TEST_F(YM2612, OnlySomeWritesWaitForTheNextLine) {
    const auto first_change = [](int address, int value) {
        std::array<Samples, 2> runs;
        for (const bool write : {false, true}) {
            sound_init(false);
            fm_sine(0);
            key(0, 8);
            play(1);
            runs[write] = play(1, [&](int line) {
                if (write && line == 99)
                    fm(address, value);
            });
        }
        return std::ranges::mismatch(runs[0], runs[1]).in1 - runs[0].begin();
    };
    const int next_line = 100 * 735 / lines;
    EXPECT_EQ(first_change(0x4C, 8), next_line);
    EXPECT_EQ(first_change(0xB4, 0), next_line);
    // A new pitch or key leaves the line's first sample as it was and shows in the one after.
    EXPECT_EQ(first_change(0xA4, 0x2C), next_line + 1);
    EXPECT_EQ(first_change(0x28, 0), next_line + 1);
    // The multiple isn't held back for its line: the whole frame is played with it, so it shows
    // from the second sample.
    EXPECT_EQ(first_change(0x3C, 2), 1);
}

TEST_F(YM2612, TheLogGetsTheWritesThatMatter) {
    // Static, so that the hook's lambda can reach it without a capture.
    static std::vector<int> log;
    log.clear();
    sound_hooks.ym2612_written = [](int part, u8 address, u8 value) {
        log.push_back(part << 16 | address << 8 | value);
    };
    fm(0x30, 1);
    sound_hooks.logging = true;
    for (const int address : {0x22, 0x24, 0x27, 0x28, 0x28, 0x2A, 0x2B, 0x128, 0x30, 0x1A8, 0x1A8})
        fm(address, 1);
    fm(0xB3, 0xFF);
    // Missing are the timer's 0x24, the DAC's 0x2A and 0x2B, 0x128, and writes that repeat the
    // value in place, such as 0x30 and the second 0x1A8. A repeated 0x28 stays, because each one
    // is a key event.
    EXPECT_THAT(log, ElementsAre(0x2201, 0x2701, 0x2801, 0x2801, 0x1A801, 0xB3FF));
}

TEST_F(YM2612, AResetSilencesItAndASnapshotBringsThePatchBack) {
    fm_sine(4);
    const YM2612Snapshot patch = ym2612_copy_registers();
    key(4, 8);
    const Samples note = play(1);

    ym2612_reset();
    EXPECT_THAT(play(1), Each(0));
    const YM2612Snapshot fresh = ym2612_copy_registers();
    for (int index = 0; index < 512; ++index) {
        const int address = index % 256;
        const bool written =
            address >= (index < 256 ? 0x22 : 0x30) && address <= 0xB2 && index != 0x2A;
        // A reset writes zeros up to 0xB2 and turns both sides on at 0xB4 to 0xB6. What it doesn't
        // write reads 0xFF.
        EXPECT_EQ(fresh[index], written ? 0 : address >= 0xB4 && address <= 0xB6 ? 0xC0 : 0xFF);
    }

    ym2612_replay_registers(patch);
    key(4, 8);
    // Sample for sample the same, so the reset must also have put back phases and envelopes, which
    // the registers don't hold.
    EXPECT_EQ(play(1), note);
}

} // namespace
} // namespace kesh
