/*
 * Drives the PWM sound unit through its registers, from the SH-2 and the 68000 side, and checks
 * what comes out. Samples written to the registers wait in the FIFOs until a tick takes them to
 * the two outputs, which the mixer then adds to a line of sound. The ticks are made by hand at the
 * unit's own next event, so the tests step one sample at a time without running frames.
 */
#include "32x/idle_32x.h"
#include "32x/pwm.h"

namespace kesh {
namespace {

class Pwm : public test::Idle32x {
protected:
    static constexpr u32 control = sh2_system + 0x30, cycle = control + 2;
    static constexpr u32 left = control + 4, right = control + 6, mono = control + 8;

    static void pop() { pwm_tick(pwm_state.next_event); }

    // Taking the request with std::exchange clears it, so every pop is judged by its own request
    // and an old one isn't counted twice.
    static int interrupts_in(int pops) {
        int count = 0;
        for (; pops > 0; --pops) {
            pop();
            count += std::exchange(sh2_slave.requests[6], 0) != 0;
        }
        return count;
    }
};

TEST_F(Pwm, AFifoHoldsThreeSamples) {
    write<u16>(control, 5);
    EXPECT_EQ(read<u16>(left), 0x4000);
    write<u16>(left, 1);
    EXPECT_EQ(read<u16>(left), 0);
    write<u8>(left, 2);
    write<u8>(right, 9);
    write<u8>(left + 1, 3);
    bus_main_write_word(m68k_system + 0x38, 4);
    // The left FIFO already holds 1, 0x203 (two byte writes, joined by the second) and 4, so this
    // mono sample is dropped on both sides. The fourth pop finds nothing left and repeats 4, and
    // the right output also stays at 4.
    write<u16>(mono, 5);
    EXPECT_EQ(bus_main_read_byte(m68k_system + 0x38), 0x80);

    for (const u16 expected : {0x001, 0x203, 0x004, 0x004}) {
        pop();
        EXPECT_EQ(pwm_state.left_output, expected);
    }
    EXPECT_EQ(pwm_state.right_output, 4);
}

TEST_F(Pwm, ControlRoutesTheFifos) {
    // What reaches the left and the right output, for each value.
    constexpr std::array<std::string_view, 16> routes = {"--", "L-", "-L", "--", "R-", "LR",
                                                         "RL", "R-", "-R", "LR", "RL", "-R",
                                                         "--", "L-", "-L", "--"};
    // The value holds two bits for each FIFO, and 3 in either pair acts as 0: 7 routes as 4 does.
    // With both pairs in use the low one decides, so 5 and 9 go straight and 6 and 10 cross over.
    for (u32 value = 0; value < routes.size(); ++value) {
        pwm_reset();
        pwm_state.left_output = pwm_state.right_output = '-';
        write<u16>(control, value);
        write<u16>(left, 'L');
        write<u16>(right, 'R');
        pop();
        EXPECT_EQ(pwm_state.left_output, routes[value][0]) << value;
        EXPECT_EQ(pwm_state.right_output, routes[value][1]) << value;
    }
}

TEST_F(Pwm, TheTimerInterruptsEverySoManySamples) {
    write<u8>(sh2_system + 1, sys32x_int_pwm, sh2_slave);
    // An interval of 0 counts as 16, hence 2 interrupts in 32 samples. With 3, eight samples also
    // give 2.
    EXPECT_EQ(interrupts_in(32), 2);
    write<u8>(control, 3);
    EXPECT_EQ(interrupts_in(8), 2);
    EXPECT_EQ(sh2_master.pending_level, 0);

    {
        const test::Override muted(pwm_sound_enabled, false);
        EXPECT_EQ(interrupts_in(9), 0);
        write<u16>(control, 0x0105);
        EXPECT_EQ(interrupts_in(9), 9);
        test::start_32x(test::idle_rom());
        EXPECT_FALSE(pwm_sound_enabled) << "a start must leave the user's setting";
    }

    // The period is one less than the register, in 12 bits, so 0 wraps to 0xFFF. A register of 1
    // gives no interrupts at all.
    write<u16>(cycle, 0);
    EXPECT_EQ(pwm_state.period, 0xFFFU);
    write<u8>(sh2_system + 1, sys32x_int_pwm, sh2_slave);
    write<u8>(cycle + 1, 1);
    EXPECT_EQ(interrupts_in(32), 0);
}

TEST_F(Pwm, AGameThatNeverUsesItHearsNothingOfIt) {
    test::run_frames(2);
    EXPECT_EQ(sound_left_acc, SoundAccumulator{});
    EXPECT_EQ(sound_right_acc, SoundAccumulator{});
}

TEST_F(Pwm, OutputIsScaledAndAddedToTheLine) {
    const test::Override volume(pwm_volume, 128);
    std::array<s32, 3> lefts = {1, 1, 1};
    std::array<s32, 3> rights{};
    pwm_state.left_output = 0x100;
    pwm_state.right_output = 0x300;
    pwm_mix({{lefts.data(), rights.data()}, 2});
    const test::Override muted(pwm_sound_enabled, false);
    // Muted, the second call must add nothing. The ones in the left line show that mixing adds to
    // what is there, and the third element that it stops at the given length.
    pwm_mix({{lefts.data(), rights.data()}, 2});
    EXPECT_EQ(lefts, (std::array{1 - 0x3000, 1 - 0x3000, 1}));
    EXPECT_EQ(rights, (std::array{0x1800, 0x1800, 0}));
}

} // namespace
} // namespace kesh
