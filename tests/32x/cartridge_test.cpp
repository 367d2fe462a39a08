// The test cartridge, from the boot ROMs on.
#include <algorithm>

#include <gtest/gtest.h>

#include "32x/pwm.h"
#include "32x/sys32x.h"
#include "32x/vdp32x_render.h"
#include "machine/cartridge.h"
#include "machine/system.h"
#include "machine/vdp/screen.h"
#include "support/files.h"
#include "support/picture.h"
#include "support/sega32x.h"

namespace kesh {
namespace {

using test::Override;
using test::ram_word;
using test::run_frames;

// Where the cartridge leaves its results: words of work RAM, and longs of SDRAM.
constexpr u32 progress = 0, echo = 2, dreq_sum = 4, banked = 6, frames = 8;
constexpr u32 v_count = 0x20000, h_count = 0x20004, master_commands = 0x20008;
constexpr u32 slave_commands = 0x2000C, pwm_count = 0x20010, dma_count = 0x20014;
constexpr u32 dma_copy = 0x20200;
constexpr u16 all_done = 5;

u32 sdram_long(u32 offset) {
    return load_be<u32>(&sh2_sdram.at(offset));
}

// A failed ASSERT here only leaves this function; the test that called it goes on.
void boot(ByteView rom = test::fixture("32x_test.bin")) {
    test::start_32x(rom);
    run_frames(6);
    ASSERT_EQ(ram_word(progress), all_done);
}

TEST(Sega32xCartridge, TalksThroughPortsCommandsAndDma) {
    boot();
    EXPECT_EQ(ram_word(banked), 0x32C5);
    EXPECT_EQ(ram_word(echo), 0xEDCB);
    // The sum of the words 1 to 32, which is 528.
    EXPECT_EQ(ram_word(dreq_sum), 32 * 33 / 2);
    // The copy is 64 bytes long and holds the same 1 to 32 as words, so the last long, at 60, is
    // 31 and 32.
    EXPECT_EQ(sdram_long(dma_copy), 0x00010002U);
    EXPECT_EQ(sdram_long(dma_copy + 60), 0x001F0020U);
    // Exactly one each: an interrupt that was taken again after its handler would count higher.
    EXPECT_EQ(sdram_long(master_commands), 1U);
    EXPECT_EQ(sdram_long(slave_commands), 1U);
    EXPECT_EQ(sdram_long(dma_count), 1U);
}

TEST(Sega32xCartridge, InterruptsComeAtTheirRates) {
    boot();
    const auto per_frame = [](auto count) {
        const u32 before = count();
        run_frames(4);
        // Divided as a double, so that one count too many in four frames shows as a fraction.
        return (count() - before) / 4.0;
    };
    const auto sh2_per_frame = [&](u32 counter) {
        return per_frame([&] { return sdram_long(counter); });
    };
    EXPECT_EQ(per_frame([] { return ram_word(frames); }), 1);
    EXPECT_EQ(sh2_per_frame(v_count), 1);
    // 262 lines of 488 cycles, times 3 for the SH-2's faster clock, are 383568 cycles; divided by
    // 1044 that is 367, and with the 1 added 368.
    EXPECT_EQ(sh2_per_frame(pwm_count), 262 * 488 * 3 / 1044 + 1);
    // One interrupt for 16 lines: 14 in the 224 shown. With the mask bit for the blanking the
    // count runs through all 262 lines and gives 16.
    EXPECT_EQ(sh2_per_frame(h_count), 224 / 16);
    sys32x_regs.master.interrupt_mask |= sys32x_int_h_in_vblank;
    EXPECT_EQ(sh2_per_frame(h_count), 262 / 16);
}

// Whatever the timing, and whether the header gives offsets or addresses.
TEST(Sega32xCartridge, BootsEverywhereAndAgainAfterAReset) {
    for (const auto& [country, master, slave] :
         {std::tuple(2, 100, 100), std::tuple(0, 400, 50), std::tuple(1, 70, 300)}) {
        const Override region(system_country, country);
        const Override master_speed(sh2_master_speed, master);
        const Override slave_speed(sh2_slave_speed, slave);
        Bytes rom = test::fixture("32x_test.bin");
        // These are the top bytes of the header's source and destination, which turn the offsets
        // into addresses in the cartridge and the SDRAM.
        rom.at(0x3D4) = 0x02;
        rom.at(0x3D8) = 0x06;
        boot(rom);

        // A stopped SH-2 runs nothing, so the second boot can only succeed if the reset clears
        // this.
        sh2_master.status |= sh2_stopped;
        system_reset();
        // Proves that the old result is gone, or the check after the six frames would pass without
        // a second boot.
        ASSERT_EQ(ram_word(progress), 0);
        run_frames(6);
        EXPECT_EQ(ram_word(progress), all_done);
    }
}

TEST(Sega32xCartridge, BothSidesSeeTheFixedChecksum) {
    const Override fix(rom_auto_fix_checksum, true);
    boot();
    // The boot code leaves the header's checksum in the fifth communication word. 0x32C5 is what
    // the 68000 reads without the fix, so a different value shows that the fix took place.
    EXPECT_EQ(sys32x_regs.communication[4], rom_header_checksum());
    EXPECT_NE(rom_header_checksum(), 0x32C5);
}

TEST(Sega32xBootRoms, HandOverAsCartridgesExpect) {
    Bytes rom = test::idle_rom();
    // Source, destination and size of the program to copy, then the entry points of master and
    // slave, and their vector bases.
    const std::array<u32, 7> header = {0x300,      0x1000,     6,         0x06001000,
                                       0x06001004, 0x06000100, 0x06000200};
    for (std::size_t i = 0; i < header.size(); ++i)
        store_be<u32>(&rom.at(0x3D4 + 4 * i), header[i]);
    store_be<u64>(&rom.at(0x300), 0x001B0009001B0009); // SLEEP, twice
    // Stands right behind the eight bytes of code and must not be copied: SDRAM at 0x1008 has to
    // stay 0.
    store_be<u32>(&rom.at(0x308), 0xFFFFFFFF);
    store_be<u16>(&rom.at(0x18E), 0xABCD);
    test::start_32x(rom);

    run_frames(3);
    EXPECT_EQ(sys32x_regs.communication, (std::array<u16, 8>{}));
    // Ends the reset of the SH-2s, which hadn't run until then: the communication words were all
    // 0.
    bus_main_write_byte(0xA15101, 0x02);
    run_frames(1);
    EXPECT_EQ(sys32x_regs.communication[0], 0) << "the 68000's start-up code needs this time";
    run_frames(1);

    // The words spell "M_OK" and "S_OK", followed by the checksum from 0x18E.
    EXPECT_EQ(sys32x_regs.communication,
              (std::array<u16, 8>{0x4D5F, 0x4F4B, 0x535F, 0x4F4B, 0xABCD}));
    EXPECT_EQ(sdram_long(0x1008), 0U);
    for (const auto& [cpu, entry, vbr, stack] :
         {std::tuple(&sh2_master, header[3], header[5], 0x06040000U),
          std::tuple(&sh2_slave, header[4], header[6], 0x0603F800U)}) {
        // Each processor has run just the SLEEP at its entry point, which is two bytes long.
        EXPECT_EQ(cpu->pc, entry + 2);
        EXPECT_EQ(cpu->vbr, vbr);
        EXPECT_EQ(cpu->gbr, 0x20004000U);
        EXPECT_EQ(cpu->r[15], stack);
    }

    bus_main_write_byte(0xA15101, 0x03);
    // With ADEN set the vectors lead to a table in the cartridge with six bytes for each, the size
    // of a JMP to a long address: vector 1 goes to 0x880200 and vector 2 to 0x880206. Vector 0,
    // the stack pointer, isn't part of it.
    for (u32 vector = 1; vector < 64; ++vector) {
        EXPECT_EQ(bus_main_read_word(4 * vector) << 16 | bus_main_read_word(4 * vector + 2),
                  0x880200 + 6 * (vector - 1));
    }
}

// What the comments in sh2.s say of each scene.

u16 palette_color(int index) {
    // Red counts within each 32 entries, green rises by 4 from one 32 to the next, and blue is
    // fixed. Entries from 128 on have the top bit, which decides the priority: 255 gives 0xA39F.
    return index % 32 | index / 32 * 4 << 5 | 8 << 10 | (index >= 128) << 15;
}

u16 packed_scene(int x, int row) {
    // A patch where pixels with and without the top bit alternate, so that a swap of two
    // neighbours would show.
    if (x >= 32 && x < 96 && (row == 2 || row == 3))
        return palette_color(x % 2 == 0 ? 255 : 31);
    // Each index is two pixels wide, and the next 32 begin after four rows, which are 32 lines.
    return palette_color(32 * (row / 4) + x / 2 % 32);
}

u16 direct_scene(int x, int row) {
    return x / 8 % 32 | row << 10 | (row >= 16) << 15;
}

u16 run_scene(int x, int row) {
    // The runs get a pixel longer with each row, from 4 in row 0, and go through the entries 0, 8,
    // 16 and 24 of their group.
    return palette_color(32 * (row / 4) + 8 * (x / (row + 4)) % 32);
}

u32 host_pixel(u16 color) {
    // Five bits are scaled to six and then moved up by two: 31 gives 31 * 2 * 255 / 248 = 63,
    // which becomes 0xFC, the level of the white bar.
    const auto level = [&](int shift) { return (color >> shift & 31) * 2 * 255 / 248 << 2; };
    return 0xFF000000 | level(0) << 16 | level(5) << 8 | level(10);
}

struct Scene {
    const char* name;
    std::optional<PadButton> button;
    u16 (*color)(int x, int row);
    bool inverted = false;
};

TEST(Sega32xCartridge, DrawsInEachModeAroundTheGenesisPicture) {
    constexpr u32 white = 0xFFFCFCFC;
    boot();
    for (const Scene& scene : std::initializer_list<Scene>{
             {"packed", {}, packed_scene},
             {"direct", PadButton::a, direct_scene},
             {"runs", PadButton::b, run_scene},
             {"inverted", PadButton::c, packed_scene, true},
         }) {
        test::hold_buttons({});
        if (scene.button)
            test::hold_buttons({*scene.button});
        test::Picture expected(320, 224);
        for (int y = 0; y < expected.height; ++y) {
            for (int x = 0; x < expected.width; ++x) {
                const u16 color = scene.color(x, y / 8);
                // The Genesis picture's white bar hides a 32X pixel whose top bit is clear, and
                // the inverted scene turns that round.
                const bool behind_bar = x >= 144 && x < 176 && (color >> 15) == scene.inverted;
                expected.at(x, y) = behind_bar ? white : host_pixel(color);
            }
        }
        run_frames(4);
        // Takes two frames in a row, to check the picture in both frame buffers.
        for (int buffer = 0; buffer < 2; ++buffer) {
            run_frames(1);
            const test::Picture picture(&vdp_screen32[vdp_screen_left], 320, 224, vdp_screen_pitch);
            EXPECT_TRUE(test::same_picture(picture, expected)) << scene.name;
            test::save_picture(picture, scene.name);
        }
    }
}

int rising_edges(const std::vector<s32>& samples) {
    int edges = 0;
    // Counts one edge for each period of the wave; with fewer than two samples there are none.
    for (std::size_t i = 1; i < samples.size(); ++i)
        edges += samples[i - 1] < 0 && samples[i] >= 0;
    return edges;
}

TEST(Sega32xCartridge, PwmPlaysAtItsPitch) {
    for (const auto& [country, frame_rate] : {std::pair(1, 60), std::pair(2, 50)}) {
        const Override region(system_country, country);
        boot();
        std::vector<s32> left;
        std::vector<s32> right;
        // Half a second of sound, which is why the edges are doubled below to give a pitch in Hz.
        // One edge more or less makes a difference of 2, within the tolerance of 3.
        for (int frame = 0; frame < frame_rate / 2; ++frame) {
            run_frames(1, test::Drawing::undrawn);
            std::copy_n(sound_left_acc.begin(), sound_frame_samples, std::back_inserter(left));
            std::copy_n(sound_right_acc.begin(), sound_frame_samples, std::back_inserter(right));
        }
        // A European console's clock is 1% slower.
        const double scale = country == 2 ? 0.99 : 1;
        EXPECT_NEAR(2 * rising_edges(left), 441 * scale, 3);
        EXPECT_NEAR(2 * rising_edges(right), 882 * scale, 3);
        // Both limits come to 6144 in size: 128 * 32 * 3 / 2 above and 64 * 32 * 3 below.
        EXPECT_EQ(std::ranges::max(left), 0x80 * 32 * 3 / 2);
        EXPECT_EQ(std::ranges::min(left), -0x40 * 32 * 3);
    }
}

} // namespace
} // namespace kesh
