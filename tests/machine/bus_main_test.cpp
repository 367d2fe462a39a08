/*
 * Drives the 68000's address map through the bus_main read and write functions and compares what
 * comes back with the state behind it, such as sram_buffer, psg_state and io_controllers. Each
 * test first starts the machine on a ROM built for it; marked_rom stamps the pages, so that one
 * word read tells which page answers. Bank and SRAM switches last from one write to the next, so
 * the order of statements matters.
 */
#include <gmock/gmock.h>

#include "cpu/m68k/m68k.h"
#include "cpu/m68k/m68k_hooks.h"
#include "machine/bus_main.h"
#include "machine/cartridge.h"
#include "machine/controllers.h"
#include "machine/machine_hooks.h"
#include "machine/sram.h"
#include "machine/system.h"
#include "machine/vdp/vdp.h"
#include "sound/psg.h"
#include "support/machine.h"

namespace kesh {
namespace {

using test::Override;
using testing::ElementsAre;
using testing::Pair;

constexpr u32 megabyte = 0x100000;
constexpr u32 page_size = 0x80000;
constexpr u32 mark = 0x1234;

// At `mark`, each 512 KB page has the word 0xB000 plus its number.
Bytes marked_rom(u32 size) {
    Bytes rom = test::idle_rom(size);
    for (u32 page = 0; page < size / page_size; ++page)
        store_be<u16>(&rom[page * page_size + mark], 0xB000 + page);
    return rom;
}

TEST(MainBus, PagesLeadToRomRamOrNothing) {
    test::start_genesis(marked_rom(rom_capacity));
    // Work RAM repeats every 64 KB, so this word must turn up at 0xFF1234 as well. The write to
    // ROM after it must leave no trace, as the first case checks.
    bus_main_write_word(0xE31234, 0xCAFE);
    bus_main_write_word(mark, 0xDEAD);

    // The page is the address divided by 0x80000, so 0x581234 is in page 11 and reads 0xB00B. Bits
    // above the lowest 24 are dropped: 0x7F081234 is 0x081234, in page 1.
    const std::pair<u32, u16> cases[] = {
        {0x001234, 0xB000}, {0x201234, 0xB004}, {0x581234, 0xB00B},  {0x601234, 0},
        {0x881234, 0},      {0xA81234, 0},      {0xC01234, 0},       {0xFF1234, 0xCAFE},
        {0xA10006, 0xFF00}, {0xA130F0, 0},      {0x7F081234, 0xB001}};
    for (const auto& [address, word] : cases) {
        EXPECT_EQ(bus_main_read_word(address), word) << std::hex << address;
        EXPECT_EQ(bus_main_read_byte(address), word >> 8) << std::hex << address;
    }
}

TEST(MainBus, OddWordsAtTheEndOfAMemoryStayInsideIt) {
    Bytes rom = test::idle_rom(rom_capacity);
    rom[rom_capacity - 2] = 0x5A;
    test::start_genesis(rom);
    EXPECT_EQ(bus_main_read_word(rom_capacity - 1), 0xFF5A);

    // Written over the end, each memory wraps to its own start, but with different halves: work
    // RAM's first byte takes the high 0x12, the SRAM's below takes the low 0x78.
    bus_main_write_word(0xFFFFFF, 0x1234);
    EXPECT_EQ(bus_main_read_word(0xFFFFFF), 0x1234);
    EXPECT_EQ(m68k_work_ram.front(), 0x12);

    bus_main_write_byte(0xA130F1, 1);
    bus_main_write_word(0x20FFFF, 0x5678);
    EXPECT_EQ(bus_main_read_word(0x20FFFF), 0x5678);
    EXPECT_EQ(sram_buffer.front(), 0x78);
}

TEST(MainBus, BanksSwitchDataButNotCodeUntilAReset) {
    Bytes rom = marked_rom(4 * megabyte);
    // The long at 4 is the 68000's initial program counter, so execution starts in page 1, the
    // slot that gets another bank below.
    store_be<u32>(&rom[4], page_size);
    store_be<u32>(&rom[page_size], 0x700160FE);     // moveq #1,d0 and spin
    store_be<u32>(&rom[5 * page_size], 0x700560FE); // moveq #5,d0 and spin
    test::start_genesis(rom);

    // Each 512 KB slot has a pair of addresses: 0xA130F3 is slot 1, 0xA130F4 slot 2 and 0xA130FE
    // slot 7. Bit 5 of the value has no effect, so 0x20 + 31 acts as bank 31.
    bus_main_write_byte(0xA130F3, 5);
    bus_main_write_word(0xA130FE, 0x0205);
    bus_main_write_byte(0xA130F4, 0x20 + 31);
    bus_main_write_word(0xFF0000 + mark, 0xCAFE);
    EXPECT_EQ(bus_main_read_word(1 * page_size + mark), 0xB005);
    EXPECT_EQ(bus_main_read_word(7 * page_size + mark), 0xB002) << "a word's high byte counts";
    EXPECT_EQ(bus_main_read_word(2 * page_size + mark), 0xCAFE) << "bank 31 is work RAM";
    test::run_frames(1);
    // Data reads in slot 1 already give page 5, yet the code there still came from page 1;
    // otherwise d0 would be 5.
    EXPECT_EQ(m68k_main_context.data_regs[0], 1U);

    system_reset();
    EXPECT_EQ(bus_main_read_word(page_size + mark), 0xB001);
}

TEST(MainBus, OnlyBytesReachThePsgAndOnlyWordsTheControlPort) {
    test::start_genesis(test::idle_rom());
    // Both writes have the wrong width and must do nothing. In the right width, 0x93 sets PSG
    // register 1, the first channel's attenuation, to 3, and 0x8F02 sets the VDP's register 15 to
    // 2.
    bus_main_write_word(0xC00010, 0x9393);
    bus_main_write_byte(0xC00004, 0x8F);
    EXPECT_EQ(psg_state.registers[1], 15);
    EXPECT_EQ(vdp_state.registers[vdp_reg_increment], 0);

    bus_main_write_byte(0xC00011, 0x93);
    bus_main_write_word(0xC00006, 0x8F02);
    EXPECT_EQ(psg_state.registers[1], 3);
    EXPECT_EQ(vdp_state.registers[vdp_reg_increment], 2);
    EXPECT_EQ(bus_main_read_byte(0xC00004), 0x02);
    EXPECT_EQ(bus_main_read_byte(0xC00007), vdp_status_vblank);
}

TEST(MainBus, ControlRegistersKeepTheHighByteOfAWord) {
    test::start_genesis(test::idle_rom());
    bus_main_write_word(0xA1000A, 0x1234);
    bus_main_write_byte(0xA1000B, 0x40);
    // The word left 0x12 in the upper half and the byte replaced only the lower one. A byte read
    // gives the lower half even at the even address.
    EXPECT_EQ(bus_main_read_word(0xA1000A), 0x1240);
    EXPECT_EQ(bus_main_read_byte(0xA1000A), 0x40);
    EXPECT_EQ(bus_main_read_word(0xA10008), 0);

    bus_main_write_word(0xA10009, 0x00FF);
    bus_main_write_word(0xA10003, 0x0040);
    EXPECT_EQ(bus_main_read_word(0xA10008), 0) << "a word at an odd address is ignored";
    EXPECT_EQ(io_controllers.ports[0].data, 0);
}

TEST(Sram, WindowFollowsTheHeader) {
    // The start is rounded down to even and the end up to odd, so 0x200001 to 0x203FFE becomes
    // 0x200000 to 0x203FFF. An end before the start or too far from it gives a window of 64 KB. If
    // either half of the marker differs, the header's range is ignored for the 64 KB at 0x200000.
    const struct {
        u32 marker, start, end;
        u32 window_start, window_end;
    } cases[] = {
        {0x5241F820, 0x200001, 0x203FFF, 0x200000, 0x203FFF},
        {0x5241F820, 0x200001, 0x203FFE, 0x200000, 0x203FFF},
        {0x5241F820, 0x200001, 0x1FFFFF, 0x200000, 0x20FFFF},
        {0x5241F820, 0x200001, 0x300000, 0x200000, 0x20FFFF},
        {0x5241F820, 0x340000, 0xFFFFFFFF, 0x300000, 0x30FFFF},
        {0x5241F820, 0x200001, 0x200001, 0x200000, 0x200001},
        {0x5241B820, 0x300000, 0x303FFF, 0x200000, 0x20FFFF},
        {0x2020F820, 0x300000, 0x303FFF, 0x200000, 0x20FFFF},
    };
    for (const auto& c : cases) {
        Bytes rom = test::idle_rom();
        store_be<u32>(&rom[0x1B0], c.marker);
        store_be<u32>(&rom[0x1B4], c.start);
        store_be<u32>(&rom[0x1B8], c.end);
        test::start_genesis(rom);
        EXPECT_THAT((std::pair{sram_window_start, sram_window_end}),
                    Pair(c.window_start, c.window_end));

        // Writes reach it anywhere, but it reads only in its usual page and above two bytes.
        bus_main_write_word(c.window_start, 0x1234);
        EXPECT_EQ(load_be<u16>(sram_buffer.data()), 0x1234);
        const bool readable = c.window_start == 0x200000 && c.window_end != 0x200001;
        EXPECT_EQ(bus_main_read_byte(c.window_start + 1), readable ? 0x34 : 0);
    }
}

TEST(Sram, ALargeRomSwitchesItInAndOut) {
    constexpr u32 address = 0x200000 + mark;
    test::start_genesis(marked_rom(4 * megabyte));
    const auto write_and_read = [](u16 value) {
        bus_main_write_word(address, value);
        return bus_main_read_word(address);
    };
    EXPECT_EQ(write_and_read(0x1111), 0xB004);
    bus_main_write_byte(0xA130F1, 1);
    EXPECT_EQ(write_and_read(0x2222), 0x2222);
    // Bit 0 keeps the SRAM in and bit 1 protects it, so 0x3333 is lost and the earlier 0x2222 is
    // read.
    bus_main_write_word(0xA130F0, 3);
    EXPECT_EQ(write_and_read(0x3333), 0x2222);

    system_reset();
    EXPECT_EQ(write_and_read(0x4444), 0xB004);
    EXPECT_EQ(sram_buffer[mark], 0x22) << "a reset keeps the contents";
}

TEST(Sram, IsAbsentInNetplay) {
    test::start_genesis(test::idle_rom());
    system_start_genesis(BatteryRam::absent);
    bus_main_write_byte(0xA130F1, 1);
    bus_main_write_byte(0x200001, 0x55);
    EXPECT_EQ(bus_main_read_byte(0x200001), 0);
}

TEST(PatchWrite, ReachesTheRomExceptBehindTheSram) {
    test::start_genesis(test::idle_rom());
    for (const u32 address : {0x001235, 0x200001, 0x210001, 0x5FFFFF, 0xFF0001}) {
        bus_main_patch_write_byte(address, 0x77);
        EXPECT_EQ(bus_main_read_byte(address), 0x77) << std::hex << address;
    }
    EXPECT_EQ(sram_buffer[1], 0x77);
    EXPECT_EQ(rom_byte(0x200001), 0);
    bus_main_patch_write_byte(0x600000, 0x77);
}

TEST(PatchWrite, IsSeenByTheAccessHookAndOrdinaryWritesByTheWatcher) {
    static std::vector<std::pair<u32, u32>> accesses, writes;
    accesses = writes = {};
    test::start_genesis(test::idle_rom());
    const Override cpu_hooks(m68k_hooks.main, {.on_write = true, .write = [](int) {
                                                   accesses.emplace_back(m68k_main_hook_address,
                                                                         m68k_main_hook_value);
                                               }});
    const Override watcher(machine_hooks.bus_written,
                           [](u32 address, u32 size) { writes.emplace_back(address, size); });

    // Made before watching is on, so it must be missing from the writes. The later 0xFFFF0002 is
    // reported as 0xFF0002, cut to 24 bits.
    bus_main_write_byte(0xFF0000, 1);
    const Override watching(machine_hooks.watch_bus_writes, true);
    bus_main_patch_write_byte(0xFF0001, 2);
    bus_main_write_byte(0xFFFF0002, 3);
    bus_main_write_word(0x200004, 4);
    EXPECT_THAT(accesses, ElementsAre(Pair(0xFF0001, 2)));
    EXPECT_THAT(writes, ElementsAre(Pair(0xFF0002, 1), Pair(0x200004, 2)));
}

} // namespace
} // namespace kesh
