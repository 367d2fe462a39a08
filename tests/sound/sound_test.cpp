/*
 * Tests the FM chip and the PSG together: how a frame is cut into lines, what survives a change of
 * settings, and how the state is saved. Most tests start the fixture's music, play some frames,
 * interfere and compare samples, timer flags or records with an undisturbed run. `save` and `load`
 * pass both chips through the same describe functions, so reading and writing share one layout.
 */
#include <bit>
#include <random>

#include "sound/sound_fixture.h"

namespace kesh {
namespace {

using testing::Each;

constexpr std::size_t ym2612_record_size = 5328;
constexpr std::size_t psg_record_size = 96;

class Sound : public SoundTest {
protected:
    // Both chips' records, the PSG's last.
    static Bytes save() {
        Bytes bytes(ym2612_record_size + psg_record_size);
        Record record = Record::writer(bytes);
        ym2612_describe(record, ym2612_chip);
        psg_describe(record, psg_state);
        // The buffer has to be filled to the last byte, which ties the two sizes above to what the
        // describe functions write.
        EXPECT_TRUE(record.ok() && record.remaining() == 0);
        return bytes;
    }

    static bool load(ByteView bytes) {
        // Reads into spare chips and commits them only once the whole record has proved good, so a
        // refused one leaves the sound that is playing untouched.
        YM2612Chip chip;
        PSGState psg;
        Record record = Record::reader(bytes);
        ym2612_describe(record, chip);
        psg_describe(record, psg);
        if (record.ok()) {
            ym2612_commit(chip);
            psg_commit(psg);
        }
        return record.ok();
    }

    // What a driver that polls the timers reads on each line.
    static Bytes poll_timers(int frames) {
        Bytes seen;
        play(frames, [&](int) {
            seen.push_back(ym2612_read_status());
            // Clears both timer flags while keeping the timers running; otherwise a flag would
            // stay set and later overflows couldn't be seen.
            fm(0x27, 0x3F);
        });
        return seen;
    }
};

TEST_F(Sound, SlicesTileTheFrame) {
    const struct {
        int rate;
        bool pal;
        int samples;
    } cases[] = {{44100, true, 882}, {44100, false, 735}, {22050, true, 441}, {22050, false, 368},
                 {11025, true, 220}, {11025, false, 184}, {0, false, 735}};
    for (const auto& test : cases) {
        sound_rate = test.rate;
        sound_init(test.pal);
        EXPECT_EQ(sound_frame_samples, test.samples);
        const int frame_lines = test.pal ? 312 : 262;
        sound_begin_frame();
        int position = 0;
        // Runs past the end of either kind of frame, 262 or 312 lines. The sum below comes out
        // right only if the extra lines add no samples.
        for (int line = 0; line < 320; ++line) {
            const SoundLine slice = sound_begin_line(line);
            if (line < frame_lines) {
                ASSERT_EQ(slice.buffers.right, &sound_right_acc[line * test.samples / frame_lines]);
            }
            position += slice.count;
        }
        sound_end_frame();
        EXPECT_EQ(position, test.samples);
    }
}

TEST_F(Sound, EachFrameStartsFromSilenceAndDiscardedOnesLeaveTheLast) {
    start_music();
    const Samples all = play(3);

    sound_init(false);
    start_music();
    const Samples first = play(1);
    // The discarded frame leaves the first one's samples in the buffer, but the chips move on: the
    // next frame equals the third of the unbroken run.
    video_sound_discard = true;
    EXPECT_EQ(play(1), first);
    video_sound_discard = false;
    EXPECT_EQ(play(1), Samples(all.end() - 735, all.end()));

    sound_init(false);
    EXPECT_THAT(play(1), Each(0));
}

TEST_F(Sound, NoOptionShowsInTheTimers) {
    const std::function<void()> changes[] = {
        [] { sound_rate = 22050; },
        [] { sound_rate = 11025; },
        [] { ym2612_improved = true; },
        [] { ym2612_enabled = dac_enabled = psg_enabled = false; },
        [] { video_sound_discard = true; },
    };
    // `before` acts ahead of the start and `midway` after three frames, so each option is tried
    // both as a setting from the outset and as a change during play.
    const auto run = [](const std::function<void()>& before, const std::function<void()>& midway) {
        restore_defaults();
        before();
        sound_init(false);
        start_music();
        poll_timers(3);
        midway();
        sound_reconfigure(false);
        return poll_timers(10);
    };
    const auto nothing = [] {};
    const Bytes reference = run(nothing, nothing);
    // Makes sure that the reference has lines with no flag and with each timer's flag alone; equal
    // but empty readings would prove nothing.
    EXPECT_THAT(reference, testing::IsSupersetOf({0, 1, 2}));
    for (const auto& change : changes) {
        EXPECT_EQ(run(change, nothing), reference);
        EXPECT_EQ(run(nothing, change), reference);
    }
}

TEST_F(Sound, ChangingTheRateKeepsLatchesAndDac) {
    fm(0x2B, 0x80);
    fm(0x2A, 0x90);
    // Only selects a register, 0xB6 of part 1, and leaves the value for after the rate change. The
    // PSG's 0xA1 likewise waits for its second byte.
    ym2612_write(2, 0xB6);
    psg_write(0xA1);
    sound_rate = 22050;
    sound_reconfigure(false);
    // DAC bytes are centred on 0x80, so 0x90 plays as 0x10 << 7 = 2048.
    EXPECT_THAT(play(1), Each(0x10 << 7));
    // No register is selected again, so these three writes land properly only if the latches
    // survived. 0xA0 goes to the DAC, 0x40 leaves its channel on the right side alone, and 0x02
    // completes period 0x21.
    ym2612_write(1, 0xA0);
    ym2612_write(3, 0x40);
    psg_write(0x02);
    EXPECT_THAT(play(1), Each(0));
    EXPECT_EQ(sound_right_acc[0], 0x20 << 7);
    EXPECT_EQ(psg_state.registers[2], 0x21);
}

TEST_F(Sound, ALoadedStatePlaysOnExactly) {
    for (const bool improved : {false, true}) {
        ym2612_improved = improved;
        sound_init(false);
        start_music();
        play(3);
        const Bytes state = save();
        const Samples sequel = play(3);
        sound_init(false);
        ASSERT_TRUE(load(state));
        // Saving straight after the load catches a field that was changed or dropped on the way
        // in, even one that can't be heard in three frames.
        EXPECT_EQ(save(), state);
        EXPECT_EQ(play(3), sequel);
    }
}

TEST_F(Sound, AStateFromAnotherRateKeepsPitchAndPace) {
    const auto start_at = [](int rate) {
        sound_rate = rate;
        // The other rate also gets the other quality, so the foreign record differs in both.
        ym2612_improved = rate != 44100;
        sound_init(false);
        start_music();
        play(1);
    };
    start_at(11025);
    const Bytes foreign = save();
    start_at(44100);
    play(1);
    const YM2612Chip native = ym2612_chip;
    const PSGState native_psg = psg_state;

    // The record was made after one frame and one more is played, which matches the two frames of
    // `native`. Steps are counted per output sample, so they agree only if they were worked out
    // anew for 44100.
    ASSERT_TRUE(load(foreign));
    play(1);
    EXPECT_EQ(ym2612_chip.timing, native.timing);
    EXPECT_EQ(ym2612_chip.lfo_step, native.lfo_step);
    EXPECT_EQ(ym2612_chip.timer_b_counter, native.timer_b_counter);
    EXPECT_EQ(ym2612_chip.channels[0].slots[3].phase_step, native.channels[0].slots[3].phase_step);
    EXPECT_EQ(ym2612_chip.channels[0].slots[3].env_step, native.channels[0].slots[3].env_step);
    EXPECT_EQ(psg_state.steps, native_psg.steps);
}

// After 88 bytes for the chip come channels of 532 bytes, each with 96 of its own before its slots
// of 108. Both names count from zero: this is channel 4 as `fm_sine` numbers it, and slot 3 is
// operator 4.
constexpr int channel_5 = 88 + 4 * 532;
constexpr int its_slot_3 = channel_5 + 96 + 3 * 108;
constexpr int psg_at = ym2612_record_size;

TEST_F(Sound, RecordsHaveTheirLayout) {
    fm_sine(4, 100, 0);
    // Detune 5 and multiple 2 on operator 4, found in the record as 5 * 32 and, doubled, as 4.
    fm(0x13D, 0x52);
    fm(0x18D, 0xF0);
    fm(0x1B1, 0x1D);
    // Timer B counts 256 - 0xFE = 2 steps, stored as 2 << 16. Timer A was left at 0 and so has its
    // full 1024.
    fm(0x26, 0xFE);
    play(1);
    psg_tone(1, 1023, 1);
    const Bytes state = save();
    const std::pair<int, s32> words[] = {
        {0, 7670453},
        {4, 44100},
        {8, 4947},
        {16, 0x26},
        {20, 0xB1},
        {36, 1024 << 12},
        {48, 2 << 16},
        {84, 0x4000},
        {channel_5 + 24, -1},
        {channel_5 + 32, 5},
        {channel_5 + 36, 6},
        {channel_5 + 44, 31},
        {channel_5 + 48, 100},
        {its_slot_3, 5 * 32},
        {its_slot_3 + 4, 4},
        {its_slot_3 + 16, 0x1FFF0000},
        {its_slot_3 + 32, 62},
        {its_slot_3 + 36, 15896},
        {its_slot_3 + 44, 2},
        {its_slot_3 + 56, 3},
        {its_slot_3 + 60, 0x20000000},
        {its_slot_3 + 100, 31},
        {88 + 96 + 32, 2184},
        {3280, -1},
        {4304 + 4 * 0x3D, 0x52},
        {psg_at, 1},
        {psg_at + 4, 3},
        {psg_at + 16, 1023},
        {psg_at + 56, 332467},
        {psg_at + 60, 324},
        {psg_at + 68, 10389},
        {psg_at + 76, 5422},
        {psg_at + 88, 0x8000},
        {psg_at + 92, 0x4000},
    };
    for (const auto& [offset, value] : words)
        EXPECT_EQ(load_le<s32>(&state[offset]), value) << offset;
    // FM samples per output sample, about 1.208. The word at offset 8 is the same ratio times
    // 4096, cut down to 4947.
    EXPECT_EQ(std::bit_cast<double>(load_le<u64>(&state[72])), 7670453.0 / 44100 / 144);
}

// The sanitizers judge the records that are accepted.
TEST_F(Sound, ADamagedRecordIsRefusedOrHarmless) {
    start_music();
    play(1);
    const Bytes state = save();
    const auto loads_with = [&](int offset, u32 value) {
        Bytes damaged = state;
        store_le<u32>(&damaged[offset], value);
        return load(damaged);
    };
    // 0x20000FFF is far too large for any of these fields, so the load has to refuse it.
    for (const int offset : {channel_5 + 32, channel_5 + 48, its_slot_3, its_slot_3 + 24,
                             its_slot_3 + 32, its_slot_3 + 60, psg_at + 4, psg_at + 8})
        EXPECT_FALSE(loads_with(offset, 0x20000FFF)) << offset;

    // Covers the chip's own fields, the first channel and the whole PSG, a word at a time with
    // extreme values. Refusal is fine, but whatever is accepted must also play.
    for (const auto& [first, size] : {std::pair{0, 88 + 532}, {psg_at, 96}}) {
        for (int offset = first; offset < first + size; offset += 4) {
            for (const u32 value : {0u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
                if (!loads_with(offset, value))
                    continue;
                play(1, [](int line) {
                    if (line % 100 == 99)
                        key(0, line < 100 ? 0 : 15);
                });
            }
        }
    }
}

TEST_F(Sound, WhateverAGameWritesCanBeSavedAndLoaded) {
    // A fixed seed, so that a failure comes back on the next run.
    std::mt19937 random(1);
    for (const int rate : {44100, 11025}) {
        sound_rate = rate;
        ym2612_volume = psg_volume = dac_volume = 511;
        sound_init(false);
        for (int frame = 0; frame < 40; ++frame) {
            // Switches quality halfway with the chips running, so states are also saved after such
            // a change.
            ym2612_improved = psg_improved = frame >= 20;
            sound_reconfigure(false);
            play(1, [&](int) {
                fm(random() % 0x200, random());
                // A random address seldom hits the key register, so each line writes it as well to
                // keep notes starting and stopping.
                fm(0x28, random());
                psg_write(random());
            });
            const Bytes state = save();
            // The next frame goes on from the loaded state, so a slight loss would carry through
            // the rest of the run.
            ASSERT_TRUE(load(state));
            ASSERT_EQ(save(), state);
        }
    }
}

} // namespace
} // namespace kesh
