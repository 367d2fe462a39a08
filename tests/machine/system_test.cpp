/*
 * Starts small ROMs and checks what a start, a reset, a change of region, a boot ROM and a redraw
 * do to the machine. Many of the ROMs come from rom_with(), which puts code or a header field into
 * an idle program, and the results are read over the 68000's bus or from global state. Tests share
 * that state, so they change settings through overrides and start the machine themselves before
 * running it.
 */
#include <algorithm>

#include <gmock/gmock.h>

#include "base/text.h"
#include "cpu/m68k/m68k.h"
#include "machine/bus_z80.h"
#include "machine/cartridge.h"
#include "machine/frame.h"
#include "machine/system.h"
#include "machine/vdp/screen.h"
#include "sound/ym2612.h"
#include "support/machine.h"

namespace kesh {
namespace {

using namespace std::string_view_literals;
using test::Override;

// The text has to fit between the address and the end of the ROM, as the copy does not make it
// longer.
Bytes rom_with(u32 address, std::string_view text, std::size_t size = 0x400) {
    Bytes rom = test::idle_rom(size);
    std::ranges::copy(text_as_bytes(text), &rom[address]);
    return rom;
}

TEST(Cartridge, HeaderFieldsComeFromTheirPlaces) {
    Bytes image(0x1F2); // the last field is cut short
    // Each byte is the low half of its own address, so a value read from the header tells where it
    // was found.
    for (u32 address = 0; address < image.size(); ++address)
        image[address] = address & 0xFF;
    const RomHeader header = rom_read_header(image);

    const std::tuple<const std::string&, u8, std::size_t> texts[] = {
        {header.console_name, 0x00, 16},  {header.release_info, 0x10, 16},
        {header.domestic_name, 0x20, 48}, {header.overseas_name, 0x50, 48},
        {header.type, 0x80, 2},           {header.product_code, 0x82, 12},
        {header.io_support, 0x90, 16},    {header.ram_info, 0xA8, 12},
        {header.modem, 0xBC, 12},         {header.memo, 0xC8, 40}};
    for (const auto& [text, first, size] : texts)
        EXPECT_EQ(text, bytes_as_text(image).substr(0x100 + first, size));
    // The third character lies past the end and comes out as zero; the sv literal keeps that zero
    // in the comparison.
    EXPECT_EQ(header.countries, "\xF0\xF1\0"sv);
    EXPECT_EQ(header.checksum, 0x8E8F);
    EXPECT_EQ(header.rom_start, 0xA0A1A2A3);
    // Worked out as end - start + 1, here 0xA4A5A6A7 - 0xA0A1A2A3 + 1.
    EXPECT_EQ(header.rom_length, 0x04040405U);
    EXPECT_EQ(header.sram_end, 0xB8B9BABB);
}

TEST(Cartridge, AnOddLastByteIsAtItsAddressAndInTheChecksum) {
    test::start_genesis(Bytes(0x1000, 0xEE));
    const Bytes rom = rom_with(0x202, "\xF0\x01\x12", 0x205);
    const Override fix(rom_auto_fix_checksum, true);
    test::start_genesis(rom);

    EXPECT_EQ(bus_main_read_word(0x204), 0x1200);
    EXPECT_EQ(bus_main_read_word(0x206), 0) << "nothing is left of the larger ROM";
    // The words from 0x200 on, with the odd byte as a high half, add up to 0x162FF, cut to 0x62FF.
    // Only the ROM in memory gets this value; the header read from it keeps 0.
    EXPECT_EQ(bus_main_read_word(0x18E), (0x60FE + 0xF001 + 0x1200) & 0xFFFF);
    EXPECT_EQ(rom_loaded->checksum, 0);

    rom_insert(rom);
    EXPECT_EQ(rom_file_image(), rom);
}

// The order numbers countries unlike system_country: 0 is USA and 1 is Japan. An order such as {2,
// 2, 7}, which leaves countries out, gives way to the usual one. A single hexadecimal digit is a
// set of bits: "A" is 8 + 2, Europe and Japan PAL, and Europe wins.
TEST(Country, AutomaticChoiceReadsTheRegionField) {
    constexpr std::array usual{0, 1, 2};
    const struct {
        std::string_view field;
        std::array<int, 3> order;
        Region region;
    } cases[] = {
        {"JUE ", usual, region_usa},           {"JUE ", {2, 0, 1}, region_europe},
        {"JUE ", {1, 0, 2}, region_japan},     {"JUE ", {2, 2, 7}, region_usa},
        {"   e", usual, region_europe},        {"EuRo", usual, region_europe},
        {"USA ", {2, 1, 0}, region_usa},       {"japa", {2, 0, 1}, region_japan},
        {"8   ", usual, region_europe},        {"2   ", usual, region_japan_pal},
        {"A   ", usual, region_europe},        {"F   ", {1, 0, 2}, region_japan},
        {"\x01\0\0\0"sv, usual, region_japan}, {"\x88   ", usual, region_europe},
        {"JJ  ", usual, region_japan},         {"    ", {2, 1, 0}, region_usa},
    };
    for (const auto& c : cases) {
        const Override order(system_country_order, c.order);
        test::start_genesis(rom_with(0x1F0, c.field));
        EXPECT_EQ(system_region(), c.region) << c.field;
    }
}

TEST(Country, SettingDecidesAtAStartAndChangesARunningGame) {
    const struct {
        int country;
        u8 version;
        std::string_view text;
    } cases[] = {{0, 0x20, "Japan system (60 FPS)"},
                 {2, 0xE0, "Europe system (50 FPS)"},
                 {1, 0xA0, "USA system (60 FPS)"},
                 {3, 0x60, "Japan system (50 FPS)"},
                 {9, 0xE0, "Europe system (50 FPS)"}};
    // The ROM is for Europe, which shows in the last case: 9 is no country, and the region is the
    // one in the header.
    const Override country(system_country, 1);
    const Bytes rom = rom_with(0x1F0, "E  ");
    test::start_genesis(rom);

    for (const auto& c : cases) {
        const auto expect_region = [&] {
            const bool pal = (c.version & 0x40) != 0;
            test::run_frames(1);
            EXPECT_EQ(bus_main_read_byte(0xA10001), c.version);
            EXPECT_EQ(bus_main_read_word(0xA10000), c.version);
            // The comparison with a bool works because the PAL flag is bit 0.
            EXPECT_EQ(bus_main_read_word(0xC00004) & vdp_status_pal, pal);
            EXPECT_EQ(system_m68k_target, pal ? 312U * 487 : 262U * 488);
            EXPECT_EQ(ym2612_chip.timing.clock, pal ? 7600489 : 7670453);
            // One frame of sound at 44100 Hz: 44100 / 50 = 882 and 44100 / 60 = 735.
            EXPECT_EQ(sound_frame_samples, pal ? 882 : 735);
            EXPECT_EQ(system_region_text(), c.text);
        };
        system_set_country(c.country);
        expect_region();
        system_reset();
        expect_region();
        test::start_genesis(rom);
        expect_region();
    }
}

TEST(System, CodeRunsFromTheRomAndThreeImagesOfWorkRam) {
    const std::pair<u32, bool> cases[] = {{0xFF1234, true},  {0xF01234, true}, {0xEF1234, true},
                                          {0xE01234, false}, {0x000200, true}, {0x000400, false}};
    for (const auto& [pc, runs] : cases) {
        test::start_genesis(test::idle_rom(0x400));
        // A branch to itself, so the 68000 uses up cycles wherever this word can be fetched.
        // Address 0x400 is the first one behind the ROM.
        bus_main_write_word(0xFF1234, 0x60FE);
        m68k_main_context.pc = pc;
        test::run_frames(1);
        EXPECT_EQ(m68k_main_read_cycle_count() != 0, runs) << std::hex << pc;
    }
}

TEST(System, HardResetClearsMemoriesAndKeepsThePadLines) {
    test::start_genesis(test::idle_rom());
    bus_main_write_word(0xFF0000, 0x1234);
    bus_main_write_byte(0xA00000, 0x56);
    bus_main_write_byte(0xA10009, 0x40);
    bus_main_write_byte(0xA10003, 0x40);
    // Gives the bus back to the Z80, so it has to come after the write to the Z80's RAM.
    bus_main_write_byte(0xA11100, 0);
    m68k_main_context.pc = 0xFF0000;

    system_reset();
    EXPECT_EQ(m68k_main_context.pc, 0x200U);
    EXPECT_EQ(test::ram_word(0), 0);
    EXPECT_EQ(z80_ram[0], 0);
    EXPECT_TRUE(system_z80_area_open());
    EXPECT_EQ(bus_main_read_byte(0xA10009), 0);
    EXPECT_EQ(bus_main_read_byte(0xA10003), 0x7F);
}

TEST(System, BootRomRunsWithoutBeingAGame) {
    test::start_genesis(test::idle_rom());
    system_load_boot_rom(rom_with(0x200, "\x70\x2A\x60\xFE", 0x1000)); // moveq #42,d0 and spin
    EXPECT_FALSE(rom_loaded || system_mode || system_frame_routine);
    // Only the first 2 KB of the 0x1000 bytes are kept, which still include the code at 0x200.
    EXPECT_EQ(rom_size, 2048U);
    EXPECT_EQ(system_region(), region_japan);

    // Called directly, because a boot ROM sets no frame routine.
    system_emulate_genesis_frame(false);
    EXPECT_EQ(m68k_main_context.data_regs[0], 42U);
}

TEST(System, RedrawShowsAnUndrawnFrameAndNothingWithoutAGame) {
    constexpr int pixel = 100 * vdp_screen_pitch + 100;
    test::start_genesis(test::idle_rom());
    test::run_frames(1);
    // Changes the background to white after the frame was drawn, so the pixel tells old lines from
    // newly drawn ones.
    vdp_cram[0] = 0x0EEE;
    system_redraw_screen();
    EXPECT_EQ(vdp_screen32[pixel], 0xFF000000) << "a drawn frame keeps its lines";

    test::run_frames(1, test::Drawing::undrawn);
    system_redraw_screen();
    EXPECT_EQ(vdp_screen32[pixel], 0xFFFCFCFC);

    system_stop();
    system_redraw_screen();
    // Zero in the alpha byte too, unlike the opaque black of a drawn frame.
    EXPECT_EQ(vdp_screen32[pixel], 0U);
}

} // namespace
} // namespace kesh
