/*
 * Writes to the PSG as a game would, plays whole frames through the shared fixture and measures
 * the samples. Pitch and level are compared with figures worked out from the clock, the noise with
 * a shift register run alongside, and the registers with a traced list of writes.
 */
#include "sound/sound_fixture.h"

namespace kesh {
namespace {

using testing::Each;

using PSG = SoundTest;

// The level of one channel at attenuation 0 and unity volume.
constexpr s32 full_level = 6826;

TEST_F(PSG, PitchIsTheSameAtEveryRateAndQuality) {
    for (const int rate : {44100, 22050, 11025}) {
        for (const bool improved : {false, true}) {
            for (int tone = 0; tone < 3; ++tone) {
                sound_rate = rate;
                psg_improved = improved;
                sound_init(false);
                // Gives periods 254, 637 and 1020, all within the ten bits of a tone register.
                const int period = 254 + 383 * tone;
                psg_tone(tone, period, 0);
                const Samples samples = play(30);
                EXPECT_NEAR(hertz(samples), psg_clock_ntsc / 32.0 / period, 0.4);
                EXPECT_EQ(peak(samples), full_level);
                EXPECT_EQ(std::ranges::min(samples), improved ? -full_level : 0);
                EXPECT_EQ(sound_left_acc, sound_right_acc);
            }
        }
    }
}

TEST_F(PSG, AToneTooHighToPlayIsALevelThatChangesAtTheNextLine) {
    constexpr std::array<s32, 16> levels{6826, 5422, 4307, 3421, 2717, 2158, 1714, 1362,
                                         1081, 859,  682,  542,  430,  342,  271,  0};
    psg_volume = 384;
    const Samples samples = play(1, [](int line) { psg_write(0x90 | line % 16); });
    for (int line = 1; line < lines; ++line)
        EXPECT_EQ(samples[line * 735 / lines], levels[(line - 1) % 16] * 3 / 2) << line;
}

TEST_F(PSG, DataBytesReachOnlyTonesButAllAreLogged) {
    static Bytes log;
    log.clear();
    sound_hooks.psg_written = [](u8 value) { log.push_back(value); };
    sound_hooks.logging = true;
    const Bytes writes{0x81, 0x02, 0x7F, 0x85, 0x93, 0x01, 0xE2, 0x05};
    for (const u8 value : writes)
        psg_write(value);
    // 0x81 and 0x02 make tone 0's period 0x021; 0x7F replaces the upper six bits (0x3F1) and 0x85
    // the low four (0x3F5). 0x93 sets attenuation 3. The 0x01 after it and the 0x05 after the
    // noise write change nothing.
    EXPECT_EQ(psg_state.registers, (PSGRegisters{0x3F5, 3, 0, 15, 0, 15, 2, 15}));
    EXPECT_EQ(log, writes);

    const PSGRegisters saved = psg_state.registers;
    sound_init(false);
    psg_restore_registers(saved);
    EXPECT_EQ(psg_state.registers, saved);
}

TEST_F(PSG, PeriodicNoisePulsesOnceInFifteenShifts) {
    psg_write(0xF0);
    for (int rate = 0; rate < 4; ++rate) {
        psg_write(0xE0 | rate);
        psg_tone(2, 50, 15);
        // Rate 3 shifts at the pace of tone 2, which is silent here but still counts.
        const int divider = rate == 3 ? 32 * 50 : 512 << rate;
        EXPECT_NEAR(hertz(play(30)), psg_clock_ntsc / 15.0 / divider, 0.2) << rate;
    }
}

TEST_F(PSG, WhiteNoiseFollowsItsShiftRegister) {
    psg_write(0xF0);
    psg_write(0xE4);
    const Samples samples = play(2);
    // The noise advances 10389/65536 of a shift per sample, about 6.3 samples each. Sampling at
    // the half keeps clear of the edges.
    const double samples_per_shift = 65536.0 / 10389;
    u32 bits = 0x4000;
    for (int shift = 0; shift < 200; ++shift) {
        ASSERT_EQ(samples[(shift + 0.5) * samples_per_shift], bits % 2 * full_level) << shift;
        bits = bits / 2 ^ (bits % 2 ? 0x9000 : 0);
    }
    psg_enabled = false;
    EXPECT_THAT(play(1), Each(0));
}

} // namespace
} // namespace kesh
