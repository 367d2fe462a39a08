/*
 * Checks DMA through the registers and ports of the VDP: transfers, fills, copies, commands that
 * must do nothing, and timing. start_dma() loads length and source before it sends the command,
 * because the command acts on what the registers hold; a fill then still waits for a data write.
 * Results are read straight from the video memories and vdp_state. The address increment is the
 * fixture's 2 unless a test sets register 15.
 */
#include "machine/bus_main.h"
#include "machine/cartridge.h"
#include "machine/vdp/dma.h"
#include "vdp_fixture.h"

namespace kesh {
namespace {

using testing::ElementsAre;

class VdpDma : public test::VdpFixture {
protected:
    static constexpr u32 fill_mode = 0x800000;
    static constexpr u32 copy_mode = 0xC00000;

    // `source` is the value of registers 21 to 23.
    static void start_dma(int code, u16 address, u32 source, int length) {
        set_registers({{19, length & 0xFF},
                       {20, length >> 8},
                       {21, source & 0xFF},
                       {22, source >> 8 & 0xFF},
                       {23, source >> 16}});
        command(code, address);
    }

    // The u16 address wraps, so a range may run from 0xFFFF on to 0, as the copy test needs.
    static std::vector<int> vram_bytes(u16 address, int count) {
        std::vector<int> bytes;
        while (count-- > 0)
            bytes.push_back(vram_byte(address++));
        return bytes;
    }

    static std::vector<int> cycles_until_done() {
        std::vector<int> cycles;
        while (vdp_state.status & vdp_status_dma_busy)
            cycles.push_back(vdp_dma_timing());
        return cycles;
    }
};

TEST_F(VdpDma, TransfersReachEachMemoryAndWrapInWorkRam) {
    bus_main_write_word(0xFFFFFE, 0x1234);
    bus_main_write_word(0xFF0000, 0x5678);
    // The odd address swaps the bytes of each word, so 0x1234 lands as 0x34, 0x12. The source
    // counts words: 0x7FFFFF plus 2 drops its carry out of 23 bits and ends at 1.
    start_dma(dma | write_vram, 0x201, 0xFFFFFE / 2, 2);
    EXPECT_THAT(vram_bytes(0x200, 4), ElementsAre(0x34, 0x12, 0x78, 0x56));
    EXPECT_EQ(vdp_state.dma_source, 1u);
    EXPECT_EQ(vdp_state.dma_length, 0);

    // Only the low seven bits of the address count: 0x1FE becomes 0x7E, which is entry 63, and two
    // steps of 2 leave 0x82.
    start_dma(dma | write_cram, 0x1FE, 0xFFFFFE / 2, 2);
    EXPECT_EQ(vdp_cram[63], 0x1234);
    EXPECT_EQ(vdp_cram[0], 0x5678);
    EXPECT_EQ(vdp_state.access_address, 0x82);

    start_dma(0x35, 4, 0x100 / 2, 1);
    EXPECT_EQ(vdp_vsram[2], 'S' << 8 | 'E');
}

TEST_F(VdpDma, ARomSourceStartsWithinFourMegabytesAndRunsOn) {
    Bytes rom = test::idle_rom(0x500000);
    rom[0x3FFFFE] = 1;
    rom[0x400000] = 2;
    rom[0x400100] = 3;
    rom_insert(rom);
    start_dma(dma | write_vram, 0, 0x3FFFFE / 2, 2);
    // A start at 0x400100 is taken modulo 4 MB and reads the header text at 0x100, not the 3. The
    // transfer before it crossed 0x400000 while running and did fetch the 2.
    start_dma(dma | write_vram, 4, 0x400100 / 2, 1);
    EXPECT_THAT(vram_bytes(0, 6), ElementsAre(1, 0, 2, 0, 'S', 'E'));
    start_dma(dma | write_vram, 0, 0x3FFFFE / 2, 0xFFFF);
}

TEST_F(VdpDma, SomeCommandsDoNothing) {
    const auto expect_idle = [](const char* what) {
        EXPECT_EQ(vdp_vram[0], 0) << what;
        EXPECT_FALSE(vdp_state.status & vdp_status_dma_busy) << what;
        EXPECT_FALSE(vdp_state.dma_fill_armed) << what;
    };
    // Source 0x80 is byte 0x100 of the ROM, where the header text starts, so a transfer that ran
    // by mistake would leave VRAM nonzero.
    start_dma(dma | write_vram, 0, 0x80, 0);
    expect_idle("no length");
    start_dma(0x30, 0, 0x80, 1);
    expect_idle("no target");
    start_dma(0x31, 0, fill_mode, 1);
    expect_idle("a fill without write access");

    // Arms a fill first, so that expect_idle() also proves it does not stay armed once bit 0x10 of
    // register 1 is cleared.
    start_dma(dma | write_vram, 0, fill_mode, 1);
    set_registers({{1, 0x44}});
    start_dma(dma | write_vram, 0, 0x80, 1);
    expect_idle("disabled");
}

TEST_F(VdpDma, AnAddOnServesOrRefusesSourcesBeyondTheRom) {
    const test::Override reader(vdp_dma_reader, [](u32 address, std::span<u16> words) {
        std::ranges::fill(words, address >> 8);
        return address >= 0x200000;
    });
    // The reader returns false below 0x200000. Its buffer is filled all the same, but nothing may
    // reach VRAM and the length must stay at 1.
    start_dma(dma | write_vram, 0, 0x020000 / 2, 1);
    EXPECT_EQ(vdp_vram[0], 0);
    EXPECT_EQ(vdp_state.dma_length, 1);
    start_dma(dma | write_vram, 0, 0x212300 / 2, 1);
    EXPECT_EQ(vdp_vram[0], 0x2123);
}

TEST_F(VdpDma, AFillWaitsForItsWordAndWritesTheHighByteToTheOtherHalves) {
    set_registers({{15, 1}});
    start_dma(dma | write_vram, 0x10, fill_mode, 2);
    // The new command moves the address to 0 but the fill stays armed and still goes to VRAM. The
    // word puts 0xCD at 0 and 0xAB at 1; the two steps, at addresses 1 and 2, then write 0xAB to 0
    // and 3.
    command(write_cram, 0);
    vdp_write_data_word(0xABCD);
    EXPECT_THAT(vram_bytes(0, 5), ElementsAre(0xAB, 0xAB, 0, 0xAB, 0));

    set_registers({{15, 2}});
    start_dma(dma | write_vram, 0x20, fill_mode, 1);
    vdp_write_data_word(0xABCD);
    vdp_write_data_word(0x1234);
    EXPECT_THAT(vram_bytes(0x20, 6), ElementsAre(0xCD, 0xAB, 0, 0xAB, 0x12, 0x34));

    set_registers({{15, 1}});
    // For a fill, length 0 means 0x10000 bytes, hence all 0x8000 words; a transfer of length 0
    // does nothing.
    start_dma(dma | write_vram, 0x8000, fill_mode, 0);
    vdp_write_data_byte(0x77);
    EXPECT_EQ(std::ranges::count(vdp_vram, 0x7777), 0x8000);
}

TEST_F(VdpDma, ACopyMovesBytesByTheIncrement) {
    poke(0x100, {0x0102, 0x0304});
    // Source and target both have their lowest bit flipped: byte 0x101 goes to 0x201, then 0x100
    // to 0x203. The source steps by one whatever the increment.
    start_dma(0x30, 0x200, copy_mode | 0x100, 2);
    EXPECT_THAT(vram_bytes(0x200, 4), ElementsAre(0, 2, 0, 1));
    set_registers({{15, 1}});
    start_dma(0x30, 0xFFFE, copy_mode | 0x100, 4);
    EXPECT_THAT(vram_bytes(0xFFFE, 4), ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(vdp_state.dma_source, 0x104u);
}

TEST_F(VdpDma, TimeDependsOnKindWidthAndBlanking) {
    // A transfer pays for its first line as it starts.
    const struct {
        int mode4, line, code;
        u32 source;
        int length;
        std::vector<int> cycles;
    } cases[] = {
        {0x00, 224, dma | write_vram, 0, 256, {488, 488, 488 * 7 / 83}},
        {0x80, 224, dma | write_vram, 0, 166, {487}},
        {0x81, 224, dma | write_vram, 0, 102, {}},
        {0x81, 224, dma | write_cram, 0, 256, {488 * 51 / 205}},
        {0x81, 223, dma | write_vram, 0, 20, {488, 488 * 2 / 9}},
        {0x00, 0, dma | write_vsram, 0, 32, {488}},
        {0x81, 0, 0x30, copy_mode, 19, {0, 0, 0}},
        {0x00, 224, dma | write_vram, fill_mode, 332, {0, 0}},
    };
    for (const auto& c : cases) {
        set_registers({{12, c.mode4}});
        // The line must be set before the command, since it decides the rate. In blanking with
        // mode4 at 0, 256 words at 83 a line leave 7 after three lines, the first of them paid at
        // the start.
        vdp_state.current_line = c.line;
        start_dma(c.code, 0, c.source, c.length);
        vdp_write_data_word(0);
        EXPECT_EQ(cycles_until_done(), c.cycles) << "length " << c.length;
    }
}

} // namespace
} // namespace kesh
