/*
 * Tests the CD controller through its register port, its two host ports, its DMA and its sector
 * decoder. Cdc selects a register in cdc_state.mode, then reads or writes it; start_transfer
 * programs a block this way, and the block leaves through cdc_host_read_main, cdc_host_read_sub or
 * cdc_dma until cdc_state.transferring drops. CdcDecoder adds a drive standing on a data sector
 * with the decoder on, so that cdc_decode_sector fills cdc_buffer and moves cdd_position. All of
 * this is global state, and registers keep their values between the steps of a test.
 */
#include <algorithm>
#include <numeric>

#include "segacd/drive_rig.h"
#include "segacd/memory.h"
#include "segacd/pcm.h"

namespace kesh {
namespace {

class Cdc : public test::DriveTest {
protected:
    static void select(u32 index) {
        // Only the index bits change, so the destination and the flags in the same word survive
        // each register access.
        cdc_state.mode = static_cast<u16>((cdc_state.mode & ~cdc_mode_index) | index);
    }

    static void write(u32 index, u8 value) {
        select(index);
        cdc_write_register(value);
    }

    static u8 read(u32 index) {
        select(index);
        return cdc_read_register();
    }

    static u32 index() { return cdc_state.mode & cdc_mode_index; }

    static Bytes header_at(u32 offset) { return {&cdc_buffer[offset], &cdc_buffer[offset + 4]}; }

    // A block of `bytes` at DAC `from`, bound for `destination`, with the transfer started.
    static void start_transfer(u32 destination, u16 from, u16 bytes, bool end_interrupt = false) {
        // Assigning the whole word also clears the index and any flags that an earlier transfer
        // left.
        cdc_state.mode = static_cast<u16>(destination << 8);
        write(1, end_interrupt ? 0x42 : 0x02);
        // The counter takes one less than the length: 2048 bytes are 0x7FF, written as 0xFF and
        // then 0x07. The write to register 6 is what starts the transfer, so it has to follow the
        // count, the address and the output bit in register 1.
        write(2, static_cast<u8>(bytes - 1));
        write(3, static_cast<u8>((bytes - 1) >> 8));
        write(4, static_cast<u8>(from));
        write(5, static_cast<u8>(from >> 8));
        write(6, 0);
    }

    // Since 13 * 256 is a multiple of 256, the first term alone would repeat on every page. The
    // second shifts each page by one: byte 0 holds 0 and byte 0x100 holds 1, so a copy that is off
    // by a page is noticed.
    static void fill_buffer() {
        for (std::size_t i = 0; i < cdc_buffer.size(); ++i)
            cdc_buffer[i] = static_cast<u8>(i * 13 + (i >> 8));
    }

    // Lines of DMA until the transfer ends.
    static int run_dma() {
        int lines = 0;
        // The limit keeps a transfer that never ends from hanging the test; the caller then sees
        // 1000 lines.
        for (; cdc_state.transferring && lines < 1000; ++lines)
            cdc_dma();
        return lines;
    }
};

TEST_F(Cdc, TheIndexMovesOnExceptAtTheRegistersThatRepeat) {
    for (u32 i = 0; i < 16; ++i) {
        read(i);
        EXPECT_EQ(index(), i == 15 ? 15 : i + 1) << "read " << i;
    }
    for (u32 i = 0; i < 15; ++i) {
        write(i, 0);
        EXPECT_EQ(index(), i == 6 || i == 7 || i == 14 ? i : i + 1) << "write " << i;
    }
    write(15, 0);
    EXPECT_EQ(index(), 15);
}

TEST_F(Cdc, RegistersReadBackWhatTheyHold) {
    write(8, 0x34); // WA
    write(9, 0x12);
    write(12, 0x78); // PT
    write(13, 0x56);
    write(2, 0xCD); // DBC
    write(3, 0xAB);
    // Reading and writing number the registers differently: WA is written at 8 and 9 but read at
    // 10 and 11, and PT is written at 12 and 13 but read at 8 and 9. DBC has the same numbers both
    // ways.
    EXPECT_EQ(read(10), 0x34);
    EXPECT_EQ(read(11), 0x12);
    EXPECT_EQ(read(8), 0x78);
    EXPECT_EQ(read(9), 0x56);
    EXPECT_EQ(read(2), 0xCD);
    EXPECT_EQ(read(3), 0xAB);
    EXPECT_EQ(read(0), 0);

    write(15, 0);
    // Writing register 15 resets the controller. 0x1260 is 4704, two raw sectors of 2352 bytes.
    EXPECT_EQ(cdc_state.wa, 0x1260);
    EXPECT_EQ(cdc_state.pt, 0);
    EXPECT_EQ(read(1), 0xFF);
    EXPECT_EQ(read(7), 1); // HEAD3
}

TEST_F(Cdc, TheSubCpuReadsABlockWordByWord) {
    fill_buffer();
    start_transfer(3, 0x100, 2048, true);
    // The refused read must not use up a word either: the loop below still expects the block from
    // its first byte.
    EXPECT_EQ(cdc_host_read_main(), 0) << "the block is for the other processor";
    for (u32 i = 0; i < 1024; ++i) {
        const u32 at = 0x100 + 2 * i;
        ASSERT_EQ(cdc_host_read_sub(), cdc_buffer[at] << 8 | cdc_buffer[at + 1]) << i;
        ASSERT_EQ(cdc_state.transferring, i < 1023) << i;
    }
    EXPECT_TRUE(cdc_state.mode & cdc_mode_transfer_ended);
    // These bits are active low: 0x40 clear means that the end interrupt is pending, and 0x08 set
    // means that no transfer is running.
    EXPECT_EQ(cdc_state.ifstat & 0x48, 0x08) << "idle, with its end interrupt";
    EXPECT_TRUE(test::take_interrupt(SubInterrupt::controller));
    EXPECT_EQ(cdc_state.dbc, 0);
    EXPECT_EQ(cdc_host_read_sub(), 0);
}

TEST_F(Cdc, WithoutDataOutputThereIsNoTransfer) {
    write(1, 0);
    write(6, 0);
    EXPECT_FALSE(cdc_state.transferring);

    start_transfer(3, 0, 64);
    ASSERT_TRUE(cdc_state.transferring);
    // Taking the output bit away in the middle of a block ends it at once and drops the rest of
    // its count.
    write(1, 0);
    EXPECT_FALSE(cdc_state.transferring);
    EXPECT_EQ(cdc_state.dbc, 0);
    EXPECT_EQ(cdc_host_read_sub(), 0);
}

TEST_F(Cdc, DmaToProgramRamMovesHalfASectorALine) {
    fill_buffer();
    cdc_state.dma_address = 0x100;
    start_transfer(5, 0xFC00, 2048);
    for (int line = 1; line <= 4; ++line) {
        cdc_dma();
        // The address counts units of 8 bytes, so 64 units are 512 bytes a line and four lines
        // move the block. The start of 0x100 is byte 0x800, where the check below begins.
        EXPECT_EQ(cdc_state.dma_address, 0x100 + 64 * line);
        EXPECT_EQ(cdc_state.transferring, line < 4);
    }
    EXPECT_EQ(cdc_state.dac, 0x0400) << "it wraps at 16 bits";
    EXPECT_TRUE(cdc_state.mode & cdc_mode_transfer_ended);
    for (u32 i = 0; i < 2048; ++i) {
        // Past the end of DAC's range the block comes from the buffer's start.
        const u32 source = (0xFC00 + i) & 0xFFFF;
        const u8 expected = cdc_buffer[source < cdc_buffer.size() ? source : source & 0x7FFF];
        // Program RAM is kept as words in the host's byte order, so the byte at an even address
        // lies one further on and its neighbour one back.
        ASSERT_EQ(segacd_prg_ram[(0x800 + i) ^ 1], expected) << i;
    }
}

TEST_F(Cdc, DmaStaysInsideItsTarget) {
    struct Case {
        const char* name;
        u32 destination;
        WordRamMode mode;
        u16 dma_address;
        std::span<u8> memory; // what the target is
        u32 start;
        bool host_words;
    };
    // Each address is the last unit of its target, 4 bytes for the PCM window and 8 elsewhere, so
    // the 64 bytes must wrap. For "prg", 0xFFFF * 8 is 0x7FFF8: eight bytes fit and the other 56
    // go to the start.
    const std::array cases{
        Case{"pcm", 4, WordRamMode::main_2m, 0x3FF, pcm_window(), 0xFFC, false},
        Case{"prg", 5, WordRamMode::main_2m, 0xFFFF, segacd_prg_ram, 0x7FFF8, true},
        Case{"2m", 7, WordRamMode::sub_2m, 0x7FFF, segacd_word_ram, 0x3FFF8, true},
        Case{"1m", 7, WordRamMode::main_has_bank_0, 0x3FFF, segacd_word_bank(true), 0x1FFF8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill_buffer();
        pcm_wave_ram.fill(0);
        segacd_prg_ram.fill(0);
        segacd_word_ram.fill(0);
        segacd_word_ram_1m.fill(0);
        segacd_memory_mode = c.mode;
        start_transfer(c.destination, 0, 64);
        cdc_state.dma_address = c.dma_address;
        EXPECT_EQ(run_dma(), 1);
        // The mask works because every target's size is a power of two.
        const u32 mask = static_cast<u32>(c.memory.size()) - 1;
        for (u32 i = 0; i < 64; ++i)
            ASSERT_EQ(c.memory[((c.start + i) & mask) ^ (c.host_words ? 1 : 0)], cdc_buffer[i])
                << i;
        // The target was cleared and its 64 bytes already match, so any stray byte that isn't zero
        // would raise the sum.
        EXPECT_EQ(std::accumulate(c.memory.begin(), c.memory.end(), 0u),
                  std::accumulate(cdc_buffer.begin(), cdc_buffer.begin() + 64, 0u))
            << "nothing else is written";
    }
}

TEST_F(Cdc, ACountBelowZeroMovesNothing) {
    fill_buffer();
    // Two bytes are a single word, so one read takes the count from 1 to -1.
    start_transfer(2, 0, 2);
    EXPECT_NE(cdc_host_read_main(), 0xDEAD);
    EXPECT_EQ(cdc_state.dbc, -1) << "the main port leaves the count below zero";

    // Only the destination and the start are renewed. The count of -1 stays, and so does the
    // output bit in register 1.
    cdc_state.mode = 5 << 8;
    write(6, 0);
    ASSERT_TRUE(cdc_state.transferring);
    segacd_prg_ram.fill(0);
    EXPECT_EQ(run_dma(), 1);
    EXPECT_TRUE(std::ranges::all_of(segacd_prg_ram, [](u8 b) { return b == 0; }));
    EXPECT_EQ(cdc_state.dbc, 0);
}

// The counter is wider than its two registers, but what they are given is all of it: a block after
// one that the main 68000 read to its end is not cut short.
TEST_F(Cdc, ACountWrittenAnewReplacesWhatTheMainPortLeft) {
    start_transfer(2, 0, 2);
    cdc_host_read_main();
    ASSERT_EQ(cdc_state.dbc, -1);
    start_transfer(2, 0, 64);
    EXPECT_EQ(cdc_state.dbc, 63);
    int reads = 0;
    for (; cdc_state.transferring && reads < 100; ++reads)
        cdc_host_read_main();
    // 64 bytes at two a read; a leftover high part of the old count would have changed this
    // number.
    EXPECT_EQ(reads, 32);
}

TEST_F(Cdc, HostDestinationsOnlyFlagTheData) {
    start_transfer(2, 0, 64);
    cdc_dma();
    EXPECT_TRUE(cdc_state.mode & cdc_mode_data_ready);
    cdc_state.mode = 6 << 8;
    cdc_dma();
    EXPECT_TRUE(cdc_state.transferring) << "code 6 moves nothing and waits";
}

class CdcDecoder : public Cdc {
protected:
    CdcDecoder() {
        segacd_cdd_control = segacd_cdd_data_track;
        cdd_position = 150; // 00:04:00
        write(1, 0x20);     // DECIEN
        write(10, 0x84);    // DECEN and WRRQ
    }
};

TEST_F(CdcDecoder, ADataSectorIsStoredBehindItsHeader) {
    const Bytes sector = test::data_sector(150);
    cdc_decode_sector(sector);
    EXPECT_EQ(cdd_position, 151);
    EXPECT_EQ(cdc_state.pt, cd_raw_sector_size);
    EXPECT_EQ(cdc_state.wa, 3 * cd_raw_sector_size);
    // The sector passed in is just its 2048 bytes of data, so this header is the decoder's own:
    // position 150 plus the 150 sectors of lead-in is 300, or 4 seconds at 75 a second, followed
    // by mode 1.
    EXPECT_EQ(header_at(cdc_state.pt), (Bytes{0, 4, 0, 1}));
    EXPECT_TRUE(std::ranges::equal(ByteView(&cdc_buffer[cdc_state.pt + 4], 2048), sector));
    EXPECT_TRUE(test::take_interrupt(SubInterrupt::controller));
    EXPECT_EQ(read(1) & 0x20, 0) << "decoder interrupt";
    EXPECT_EQ(read(12), 0x80);
    EXPECT_EQ(read(15) & 0x80, 0) << "status valid";
}

TEST_F(CdcDecoder, HiddenHeadersReadAndStoreAsZeros) {
    write(11, 0x01);
    cdc_decode_sector(test::data_sector(150));
    EXPECT_EQ(header_at(cdc_state.pt), Bytes(4));
    for (u32 i = 4; i < 8; ++i)
        EXPECT_EQ(read(i), 0);
}

TEST_F(CdcDecoder, WithoutWriteRequestTheDriveWaitsOnTheSameSector) {
    // This is the constructor's 0x84 without the write request, so the decoder still interrupts at
    // each tick but stores nothing.
    write(10, 0x80);
    for (int tick = 0; tick < 3; ++tick) {
        cdc_decode_sector(test::data_sector(150));
        EXPECT_EQ(cdd_position, 150);
        EXPECT_TRUE(test::take_interrupt(SubInterrupt::controller)) << tick;
    }
    EXPECT_EQ(cdc_state.pt, 0);
}

TEST_F(CdcDecoder, ReadingTheStatusSpendsIt) {
    cdc_decode_sector(test::data_sector(150));
    read(15);
    // The field is looked at directly, because another read of register 15 would itself count as
    // reading the status.
    EXPECT_EQ(cdc_state.stat[3] & 0x80, 0) << "not all of it was read";
    for (const u32 i : {1, 4, 5, 6, 7, 8, 9, 12, 13, 14})
        read(i);
    // The read that completes the set still returns the valid status; only the one after it finds
    // the status spent.
    EXPECT_EQ(read(15) & 0x80, 0);
    EXPECT_EQ(read(15), 0x80);
    EXPECT_EQ(cdc_state.ifstat & 0x20, 0x20) << "the interrupt is acknowledged";
}

TEST_F(CdcDecoder, AudioSectorsMoveTheDriveEvenWhenTheDecoderIsOff) {
    segacd_cdd_control = 0;
    write(10, 0x00);
    const Bytes sector = test::audio_track(1, 9);
    cdc_decode_sector(sector);
    EXPECT_EQ(cdd_position, 151);
    EXPECT_FALSE(test::take_interrupt(SubInterrupt::controller));
    write(10, 0x84);
    cdc_decode_sector(sector);
    // Audio is stored raw, all 2352 bytes from PT on, with no header in front.
    EXPECT_TRUE(std::ranges::equal(ByteView(&cdc_buffer[cdc_state.pt], 2352), sector));
}

TEST_F(CdcDecoder, SectorsPlacedAheadAreFoundByTheDecoder) {
    cdc_store_ahead(1, 150, test::data_sector(150));
    cdc_store_ahead(2, 151, test::data_sector(151));
    // An empty sector brings no data, so what the decoder points to must be what was placed ahead.
    cdc_decode_sector({});
    cdc_decode_sector({});
    EXPECT_EQ(cdd_position, 152);
    EXPECT_EQ(header_at(cdc_state.pt), (Bytes{0, 4, 1, 1}));
    EXPECT_TRUE(
        std::ranges::equal(ByteView(&cdc_buffer[cdc_state.pt + 4], 2048), test::data_sector(151)));
}

} // namespace
} // namespace kesh
