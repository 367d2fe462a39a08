// A frame of sound with six FM channels and the whole PSG playing.
#include <benchmark/benchmark.h>

#include "sound/psg.h"
#include "sound/sound.h"
#include "sound/ym2612.h"

namespace kesh {
namespace {

// The chip has two ports of three channels each, and each port has an address and a data half.
// Channel 4 with address 0xB0 becomes 0xB1 written to port 2, and then the value to port 3.
void write_fm(int channel, int address, int value) {
    const int port = channel / 3 * 2;
    ym2612_write(port, address + channel % 3);
    ym2612_write(port + 1, value);
}

void start_notes() {
    for (int channel = 0; channel < 6; ++channel) {
        for (int slot = 0; slot < 4; ++slot) {
            write_fm(channel, 0x30 + 4 * slot, 0x31 + slot);
            // The registers of a channel's slots lie 4 apart. This one is an attenuation, so the
            // levels 32, 24, 16 and 8 make each slot louder than the last.
            write_fm(channel, 0x40 + 4 * slot, 32 - 8 * slot);
            write_fm(channel, 0x50 + 4 * slot, 0x1C);
            write_fm(channel, 0x60 + 4 * slot, 0x88);
            write_fm(channel, 0x70 + 4 * slot, 0x03);
            write_fm(channel, 0x80 + 4 * slot, 0x36);
        }
        write_fm(channel, 0xA4, 0x22 + channel % 3);
        write_fm(channel, 0xB0, 0x28 + channel);
        write_fm(channel, 0xB4, 0xD3);
        // Released before it is pressed, since a key that is already down would not start its
        // envelope again. This register skips the number 3, so channels 0 to 5 are written as 0,
        // 1, 2, 4, 5 and 6.
        write_fm(0, 0x28, channel + channel / 3);
        write_fm(0, 0x28, 0xF0 + channel + channel / 3);
    }
    psg_restore_registers({254, 4, 201, 5, 169, 6, 4, 8});
}

// The arguments are how many lines of a frame write to the chip, whether the LFO runs, and the
// value of ym2612_improved.
void sound_frame(benchmark::State& state) {
    const auto flushes = state.range(0);
    ym2612_improved = state.range(2) != 0;
    sound_init(false);
    write_fm(0, 0x22, state.range(1) != 0 ? 0x0B : 0);

    int frames = 0;
    u8 pitch = 0;
    for ([[maybe_unused]] auto frame : state) {
        // Strikes the notes in the first frame and then every 30 frames, so the channels don't
        // fade out in a long run.
        if (frames++ % 30 == 0)
            start_notes();
        sound_begin_frame();
        for (int line = 0; line < 262; ++line) {
            sound_begin_line(line);
            // The pitch goes up by one with every write and wraps from 255 to 0, so no write
            // repeats the value before it.
            if (line < flushes)
                write_fm(0, 0xA0, ++pitch);
        }
        sound_end_frame();
    }
}
BENCHMARK(sound_frame)
    ->ArgNames({"flushes", "lfo", "improved"})
    ->Args({16, 0, 0})
    ->Args({16, 1, 0})
    ->Args({16, 1, 1})
    ->Args({262, 0, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kesh
