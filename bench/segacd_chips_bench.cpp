// The Sega CD's graphics co-processor drawing a turned and scaled picture, and its PCM chip playing
// eight channels.
#include <cmath>

#include <benchmark/benchmark.h>

#include "segacd/gate_array.h"
#include "segacd/gfx.h"
#include "segacd/memory.h"
#include "segacd/pcm.h"
#include "sound/mixer.h"

namespace kesh {
namespace {

void put_word(u32 address, u16 value) {
    segacd_word_ram[address ^ 1] = static_cast<u8>(value >> 8);
    segacd_word_ram[(address + 1) ^ 1] = static_cast<u8>(value);
}

// A screen of 16-dot stamps, every one of them drawn and turned some way, seen through a trace
// table that turns by 20 degrees and shrinks by a half.
void set_up_plane() {
    u32 seed = 1;
    for (u32 address = 0x80; address < 0x8000; ++address) {
        seed = seed * 1103515245 + 12345;
        segacd_word_ram[address] = static_cast<u8>(seed >> 16);
    }
    constexpr u32 map = 0x10000;
    for (u32 entry = 0; entry < 256; ++entry)
        put_word(map + 2 * entry, static_cast<u16>((entry % 255 + 1) | (entry % 8) << 13));

    constexpr u32 trace = 0x20000;
    const double dx = std::cos(0.35) * 1.5, dy = std::sin(0.35) * 1.5;
    for (u32 line = 0; line < 224; ++line) {
        put_word(trace + 8 * line, static_cast<u16>((20 - dy * line) * 8 + 0x10000));
        put_word(trace + 8 * line + 2, static_cast<u16>((10 + dx * line) * 8));
        put_word(trace + 8 * line + 4, static_cast<u16>(std::lround(dx * 2048)));
        put_word(trace + 8 * line + 6, static_cast<u16>(std::lround(dy * 2048)));
    }
    gfx_write_register_word(0x58, gfx_repeat);
    gfx_write_register_word(0x5A, map / 4);
    gfx_write_register_word(0x5C, 27);
    gfx_write_register_word(0x5E, 0x30000 / 4);
}

void gfx_picture(benchmark::State& state) {
    set_up_plane();
    segacd_priority_mode = static_cast<u8>(state.range(0));
    for ([[maybe_unused]] auto picture : state) {
        gfx_write_register_word(0x62, 256);
        gfx_write_register_word(0x64, 224);
        gfx_write_register_word(0x66, 0x20000 / 4);
        while (gfx_registers.stamp_size & gfx_busy)
            gfx_step();
    }
    state.SetItemsProcessed(state.iterations() * 256 * 224);
}
BENCHMARK(gfx_picture)->ArgName("priority")->Arg(0)->Arg(segacd_priority_overwrite);

// A frame of 44100 Hz sound in lines, as the frame routines render it.
void pcm_frame(benchmark::State& state) {
    for (u32 address = 0; address < pcm_wave_ram.size(); ++address)
        pcm_wave_ram[address] = address % 0x1000 == 0xFFF ? 0xFF : static_cast<u8>(address * 7);
    for (u8 channel = 0; channel < 8; ++channel) {
        pcm_write_register(7, 0xC0 | channel);
        pcm_write_register(0, 0xFF);
        pcm_write_register(1, 0x5A);
        pcm_write_register(3, static_cast<u8>(4 + channel));
        pcm_write_register(5, static_cast<u8>(channel << 4));
        pcm_write_register(6, static_cast<u8>(channel << 4));
    }
    pcm_write_register(8, 0);

    constexpr int lines = 262, samples = 735;
    for ([[maybe_unused]] auto frame : state) {
        sound_left_acc.fill(0);
        sound_right_acc.fill(0);
        for (int line = 0; line < lines; ++line) {
            const int first = line * samples / lines;
            const int count = (line + 1) * samples / lines - first;
            pcm_render({{sound_left_acc.data() + first, sound_right_acc.data() + first}, count});
        }
        benchmark::DoNotOptimize(sound_left_acc);
    }
}
BENCHMARK(pcm_frame);

} // namespace
} // namespace kesh
