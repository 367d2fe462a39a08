/*
 * Saves the machine, loads it back and compares, looking at the Sega CD block that follows the
 * Genesis part of a state. The round-trip tests set live globals, save, change or restart the
 * machine and then load, so a field that was left out shows up. The refusal test instead patches
 * single words at fixed offsets of the block and hands it to `state_check_segacd`, without loading
 * it. Those offsets are part of the stored format and have to hold from one build to the next.
 */
#include "machine/genesis_state.h"
#include "segacd/cdc.h"
#include "segacd/cdd.h"
#include "segacd/disc/disc.h"
#include "segacd/gfx.h"
#include "segacd/idle_segacd.h"
#include "segacd/pcm.h"
#include "segacd/state_segacd.h"

namespace kesh {
namespace {

class SegaCdState : public test::IdleSegaCd {
protected:
    // Returns a view and no copy, so the state passed in has to outlive the result.
    static ByteView block(const Bytes& state) {
        return ByteView(state).subspan(state_genesis_size);
    }

    // Leaves something other than zero in each part of the block.
    static void fill_machine() {
        // The mode goes first because it decides which word RAM the two processors' addresses
        // reach; the writes that follow rely on it.
        sub_memory_mode(0x0C);
        bus_sub_write_word(0x0C0000, 0x1234);
        bus_main_write_word(0x200000, 0x5678);
        bus_main_write_word(0x020010, 0x9ABC);
        bus_sub_write_byte(sub_registers + 0x33, 0x3C);
        bus_sub_write_byte(sub_registers + 0x31, 7);
        bus_sub_write_byte(sub_registers + 0x0F, 0x42);
        bus_main_write_word(main_registers + 0x10, 0xBEEF);
        bus_sub_write_byte(0xFE0001, 0x77);
        segacd_stopwatch = 0x123456;
        pcm_chip.bank = 0x3000;
        pcm_chip.channels[5].address = 0x12345;
        pcm_wave_ram[0xFFFF] = 9;
        gfx_registers.h_dots = 0x40;
        gfx_operation.trace_position = 0x100;
        cdc_state.dbc = 0x7FF;
        cdc_buffer[100] = 0x33;
        cdd_state = CddState::playing;
        // Positions count sectors, 75 a second and 4500 a minute, from the point two seconds in.
        // 110 minutes is therefore 495000 - 150 = 494850.
        cdd_position = 110 * 4500 - 150; // in a disc that runs past 100 minutes
        cdd_toc.first = 1;
        cdd_toc.last = 3;
        cdd_toc.entries[2].start = {1, 2, 3};
        // Past 99 minutes, where a disc that is too long opens with a warning.
        cdd_toc.entries[3].start = {200, 59, 74};
        cdd_tracks_used[2] = true;
        m68k_sub_context.data_regs[3] = 0xDEADBEEF;
        // The supervisor bit is clear, so A7 holds the user stack pointer and `other_sp` the
        // supervisor's. The block stores them by role and not by which one is active, as the
        // offsets 0x52 and 0x56 show.
        m68k_sub_context.sr = 0x0700;
        m68k_sub_context.addr_regs[7] = 0x1000;
        m68k_sub_context.other_sp = 0x7F000;
    }
};

TEST_F(SegaCdState, ALoadBringsBackAllThatTheBlockHolds) {
    fill_machine();
    const Bytes state = test::segacd_state();
    ASSERT_EQ(block(state).size(), 998720U);
    EXPECT_EQ(load_le<u32>(&block(state)[0x56]), 0x7F000U); // the supervisor's, out of A7
    EXPECT_EQ(load_le<u32>(&block(state)[0x52]), 0x1000U);

    // Starts over with a blank machine, so that whatever is found after the load must have come
    // from the state.
    test::start_segacd(Bytes(0x20000));
    test::load_segacd_state(state);
    EXPECT_EQ(test::segacd_state(), state);
    EXPECT_EQ(bus_main_read_word(0x200000), 0x5678);
    EXPECT_EQ(bus_sub_read_word(0x0C0000), 0x1234);
    EXPECT_EQ(m68k_sub_context.other_sp, 0x7F000U);
    // The fetch region points into memory, so equal bytes prove nothing about it: the load has to
    // aim it at the word RAM bank that the restored mode gives the main processor.
    EXPECT_EQ(m68k_main_fetch_regions[2].memory.data(), segacd_word_bank(false).data());
    EXPECT_EQ(cdd_toc.entries[2].start, (Msf{1, 2, 3}));
    EXPECT_EQ(cdd_toc.entries[3].start, (Msf{200, 59, 74}));
    EXPECT_EQ(cdd_position, 110 * 4500 - 150);
}

// Nothing stops the drive at the lead-out: left playing or scanning, it goes on past any time that
// a disc can have, and a state taken then loads as any other.
TEST_F(SegaCdState, ADriveThatHasRunPastTheLongestDiscLoads) {
    // This is 255:59:74 as a position, 1151849, one sector short of 256 minutes. Each tick of the
    // scan then moves ten sectors, and 4500 ticks add 45000.
    cdd_position = 255 * 4500 + 59 * 75 + 74 - 150;
    cdd_state = CddState::scanning_forward;
    for (int tick = 0; tick < 75 * 60; ++tick)
        cdd_update();
    ASSERT_EQ(cdd_position, 256 * 4500 - 150 - 1 + 75 * 60 * 10); // a minute of fast forward on
    const Bytes state = test::segacd_state();

    test::start_segacd(Bytes(0x20000));
    ASSERT_EQ(cdd_position, -150);
    test::load_segacd_state(state);
    EXPECT_EQ(cdd_position, 256 * 4500 - 150 - 1 + 75 * 60 * 10);
    EXPECT_EQ(test::segacd_state(), state);
}

TEST_F(SegaCdState, FieldsOutOfRangeAreRefusedBeforeAnythingChanges) {
    struct Case {
        const char* field;
        std::size_t offset;
        u32 value;
    };
    const Bytes good = test::segacd_state();
    // Each case puts one bad value in one 32-bit field. Some stand right at a limit: -151 is one
    // sector before the position a fresh start has, and `cdd_latest_position` + 1 is one past the
    // last that is accepted. The negative cartridge sizes show that the field can't be trusted as
    // an unsigned number or a shift before it is checked.
    for (const Case& c : std::initializer_list<Case>{
             {"memory mode", 0x6C, 4},
             {"PCM channel", 0x104, 8},
             {"PCM window", 0x108, 0x123},
             {"priority mode", 0x528, 0x04},
             {"timer", 0x538, 0x1000000},
             {"drive state", 0x548, 0x200},
             {"drive position", 0x54C, static_cast<u32>(-151)},
             {"drive position", 0x54C, static_cast<u32>(cdd_latest_position) + 1},
             {"current track", 0x550, 100},
             {"drive tick", 0xF08, 5000},
             {"read delay", 0xE19B0, 6},
             {"disc source", 0xE19BC, 3},
             {"audio ring", 0xE19C0, 4096},
             {"last track", 0xE19E8, 0x0102},
             {"graphics variant", 0xF3C6C, 32},
             {"word RAM position", 0xF3C68, 0x40000},
             // The cartridge's size was once used before it was checked.
             {"RAM cartridge size", 0x7C, 4},
             {"RAM cartridge size", 0x7C, 100},
             {"RAM cartridge size", 0x7C, static_cast<u32>(-5)},
             {"RAM cartridge size", 0x7C, 0x80000000},
         }) {
        // A new copy for each case, so that no earlier damage can be what gets the block refused.
        Bytes state = good;
        store_le<u32>(&state[state_genesis_size + c.offset], c.value);
        EXPECT_FALSE(state_check_segacd(block(state), state_current_version)) << c.field;
    }
    // The unpatched block passes, which ties each refusal above to its one changed field. The
    // position limit is inclusive, and a block one byte short is refused.
    EXPECT_TRUE(state_check_segacd(block(good), state_current_version));
    Bytes latest = good;
    store_le<u32>(&latest[state_genesis_size + 0x54C], static_cast<u32>(cdd_latest_position));
    EXPECT_TRUE(state_check_segacd(block(latest), state_current_version)) << "at the latest";
    EXPECT_FALSE(state_check_segacd(block(good).first(998719), state_current_version));

    // The same block as version 8 wrote it, without the three gaps.
    Bytes older(block(good).begin(), block(good).end());
    // The gaps go from the highest offset to the lowest, since erasing one moves all that follows
    // it. They take 5 + 8 + 4 = 17 bytes, and 998720 - 17 = 998703.
    for (const auto& [offset, size] : {std::pair{0xF3D3B, 5}, {0xE19D8, 8}, {0xD1074, 4}})
        older.erase(older.begin() + offset, older.begin() + offset + size);
    ASSERT_EQ(older.size(), 998703U);
    EXPECT_TRUE(state_check_segacd(older, 8));
}

TEST_F(SegaCdState, TheDriveReadsTheOpenDiscWhateverTheStateRanFrom) {
    Bytes state;
    {
        const test::Override drive(cdimage_source, DiscSource::real_drive);
        state = test::segacd_state();
    }
    // The source is stored as zero although the real drive was in use. A state thus can't switch
    // the drive to a disc that isn't open, and the load below leaves the cue sheet in place.
    ASSERT_EQ(load_le<u32>(&block(state)[0xE19BC]), 0U);
    const test::Override image(cdimage_source, DiscSource::cue_sheet);
    test::load_segacd_state(state);
    EXPECT_EQ(cdimage_source, DiscSource::cue_sheet);
}

TEST_F(SegaCdState, AnUnpluggedCartridgeIsNeitherStoredNorLoaded) {
    segacd_bram_cart[0] = 0x12;
    Bytes state;
    {
        // Without a cartridge the saved byte is zero even though its memory still holds 0x12.
        const test::Override unplugged(segacd_ram_cart_size, segacd_no_ram_cart);
        state = test::segacd_state();
    }
    EXPECT_EQ(block(state)[0xE3C40], 0);

    // A value unlike both the old 0x12 and the stored zero, so that a load which touched the
    // memory would be noticed. By now the cartridge is plugged in again, yet the state says it
    // wasn't.
    segacd_bram_cart[0] = 0x34;
    test::load_segacd_state(state);
    EXPECT_EQ(segacd_bram_cart[0], 0x34);

    const Bytes plugged = test::segacd_state();
    EXPECT_EQ(block(plugged)[0xE3C40], 0x34);
    // Wiped so that 0x34 can only come back from the state.
    segacd_bram_cart[0] = 0;
    test::load_segacd_state(plugged);
    EXPECT_EQ(segacd_bram_cart[0], 0x34);
}

} // namespace
} // namespace kesh
