/*
 * Checks the layout of save states, the loading of versions 0 to 8 and the refusal of damaged
 * blocks. Most tests play the probe ROM for some frames, take a block, alter it at fixed offsets
 * and load it into a machine started afresh, so that what matches afterwards has come from the
 * block. Whole machines are compared by taking a state of each and comparing the bytes. Altered
 * blocks go through state_check_genesis() first, which must turn bad ones away without touching
 * the machine.
 */
#include <algorithm>
#include <random>

#include <gmock/gmock.h>

#include "base/text.h"
#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "machine/bus_z80.h"
#include "machine/frame.h"
#include "machine/genesis_state.h"
#include "machine/sram.h"
#include "machine/system.h"
#include "machine/vdp/vdp.h"
#include "sound/psg.h"
#include "sound/sound_hooks.h"
#include "sound/ym2612.h"
#include "support/files.h"
#include "support/machine.h"

namespace kesh {
namespace {

using test::genesis_state;
using test::Override;
using testing::HasSubstr;

constexpr std::size_t old_block_size = 148352;
// The part that fixed_area_as() keeps. The frame count at 0x22478 is its last field.
constexpr std::size_t fixed_area_size = 0x2247C;

class GenesisState : public testing::Test {
protected:
    GenesisState() { restart(); }

    static void restart() { test::start_genesis(test::fixture("probe.bin")); }

    // After a restart the frame count in this state is 9, which the test of versions 0 to 5 looks
    // for.
    static Bytes state_in_play() {
        test::run_frames(9);
        return genesis_state();
    }

    // Into a machine that was just started. Returns the length of the block.
    static std::size_t load(const Bytes& state) {
        restart();
        const Result<StateGenesisInfo> info = state_check_genesis(state);
        if (!info) {
            // A fatal assertion needs a void function, so a refused block is reported here and
            // gives length 0, which no caller expects.
            ADD_FAILURE() << info.error().message;
            return 0;
        }
        state_load_genesis(state);
        return info->size;
    }

    // Cuts a current block after the fixed area and fills it up with zeros to the given size.
    // Fields beyond are therefore zero until a test writes them, and inside the area only the
    // version number differs from a current block.
    static Bytes fixed_area_as(int version, std::size_t size) {
        Bytes state = state_in_play();
        state.resize(fixed_area_size);
        state.resize(size);
        state[0x50] = version;
        return state;
    }

    // Members are set up before the constructor's body runs, so restart() already finds the pads
    // cleared.
    Override<ControllerBlock> plain_pads_{io_controllers, {}};
};

TEST_F(GenesisState, FieldsLieWhereOtherReadersExpectThem) {
    // Set before the restart so that the machine starts as a PAL one. The 312 lines of 487 and 227
    // cycles in the table follow from it.
    const Override country(system_country, 2);
    restart();
    m68k_main_context.data_regs[7] = 0xD7D7D7D7;
    m68k_main_context.other_sp = 0x00AB00CD;
    m68k_main_context.last_address = 0x1A571A57;
    z80_set_af(z80_context, 0x12FF);
    z80_context.pc = 0x0456;
    z80_context.hl2 = 0x789A;
    z80_context.iff1 = z80_iff_on;
    z80_ram[0x1FFF] = 0x80;
    io_pad(1).type = pad_type_six_button;
    test::hold_buttons({PadButton::mode}, 7);
    video_frame_count = 100;
    video_lag_count = 20;
    video_lag_count_total = 30;
    io_lag_flag = true;
    bus_main_write_word(0xFFFFFE, 0x1234);
    bus_main_write_word(0x200000, 0x5678);
    bus_main_write_byte(0xA10005, 0x40);
    bus_main_write_byte(0xA04002, 0x30);
    bus_main_write_byte(0xA04003, 0x71);
    bus_main_write_byte(0xC00011, 0xB3);
    bus_main_write_byte(0xA130F5, 6);

    const Bytes state = genesis_state();
    // Memory keeps the 68000's byte order: 0x1234 in the last word of work RAM is found as 0x3412
    // at 0x2478 + 0xFFFE = 0x12476. Register d7 is stored twice, at 0x9C and at 0x23A30.
    const struct {
        std::size_t offset, size;
        u32 value;
    } fields[] = {
        {0x00000, 4, 0x40545351}, {0x00004, 4, 0xE0},       {0x00050, 2, 9},
        {0x00066, 2, 3},          {0x0009C, 4, 0xD7D7D7D7}, {0x000C8, 4, 0x204},
        {0x000D0, 2, 0x2700},     {0x000D2, 4, 0x00AB00CD}, {0x000D6, 4, 0xFFFE00},
        {0x00314, 1, 0x71},       {0x00404, 4, 0x2812FF},   {0x0041C, 4, 0x0456},
        {0x00430, 4, 0x789A},     {0x00436, 4, 0x01010001}, {0x0043C, 4, 0xFF8000},
        {0x02473, 1, 0x80},       {0x12476, 2, 0x3412},     {0x22478, 4, 100},
        {0x22480, 4, 7600489},    {0x23954, 4, 3},          {0x239B0, 1, 0x12},
        {0x23A30, 4, 0xD7D7D7D7}, {0x23A68, 2, 0x2700},     {0x23AB4, 4, 0x40},
        {0x23ABC, 4, 1},          {0x23AC4, 4, 1},          {0x23C10, 4, 1},
        {0x23C14, 4, 0},          {0x23C3C, 4, 312},        {0x23C4C, 4, 20},
        {0x23E60, 2, 0x7856},     {0x33E60, 4, 0x200000},   {0x33E64, 4, 0x20FFFF},
        {0x33E7C, 4, 1},          {0x33E90, 4, 1},          {0x33E94, 4, 487},
        {0x33E9C, 4, 227},        {0x33EB0, 4, 32},         {0x33EC0, 2, 0xE4E8},
        {0x34364, 4, 0x1A571A57}, {0x34370, 4, 30},         {0x34374, 4, 0x00070001},
    };
    for (const auto& [offset, size, value] : fields) {
        // Zero at first because a shorter field fills only the low bytes. The comparison relies on
        // a little-endian host.
        u32 stored = 0;
        std::memcpy(&stored, &state[offset], size);
        EXPECT_EQ(stored, value) << std::hex << offset;
    }
}

TEST_F(GenesisState, LoadBringsBackRegionPadTypesAndBanks) {
    Bytes state;
    {
        // Ends with this block, so the later restart runs under the usual setting and the region
        // has to come from the state.
        const Override country(system_country, 2);
        restart();
        io_pad(0).type = pad_type_six_button;
        // Puts the first bank of the ROM at 0x080000 as well, so that 0x080100 shows the 'S' at
        // the start of the header.
        bus_main_write_byte(0xA130F3, 0);
        state = state_in_play();
    }
    // The first machine plays on for three frames, and the loaded one must arrive at the same
    // bytes after as many.
    test::run_frames(3);
    const Bytes later = genesis_state();

    io_pad(0).type = 0;
    restart();
    // A bank that differs from the state. Unless the load undoes it, 0x100100 would read 'S' too.
    bus_main_write_byte(0xA130F5, 0);
    state_load_genesis(state);
    EXPECT_EQ(bus_main_read_byte(0x080100), 'S');
    EXPECT_EQ(bus_main_read_byte(0x100100), 0);
    test::run_frames(3);
    EXPECT_TRUE(genesis_state() == later);
}

TEST_F(GenesisState, WithoutAWindowTheBatteryRamIsLeftAlone) {
    system_start_genesis(BatteryRam::absent);
    sram_buffer[0] = 0x55;
    const Bytes state = genesis_state();
    // The saved area stays zero in spite of the 0x55 in the buffer, and the load must not copy
    // that zero back.
    EXPECT_EQ(state[0x23E60], 0);
    state_load_genesis(state);
    EXPECT_EQ(sram_buffer[0], 0x55);
}

TEST_F(GenesisState, AGymLogHearsOfTheLoadedRegisters) {
    static int fm_writes, psg_writes;
    // Statics keep their values between runs in one process, so both counters are set here.
    fm_writes = psg_writes = 0;
    const Bytes state = state_in_play();
    const Override log(sound_hooks, {.logging = true,
                                     .ym2612_written = [](int, u8, u8) { ++fm_writes; },
                                     .psg_written = [](u8) { ++psg_writes; }});
    state_load_genesis(state);
    EXPECT_GT(fm_writes, 0);
    EXPECT_EQ(psg_writes, 16);
    EXPECT_TRUE(genesis_state() == state);
}

TEST_F(GenesisState, Versions7And8LackThePaddingAndTheTail) {
    const Bytes current = state_in_play();
    Bytes state = current;
    // Erased from the back, so that offsets of the current layout still hold for the pieces that
    // follow. Together they are 45 bytes, which turns 213888 into 213843.
    for (const auto& [offset, size] :
         {std::pair{0x34375, 11}, std::pair{0x33EB4, 12}, std::pair{0x23C54, 12},
          std::pair{0x23A6A, 6}, std::pair{0x2247C, 4}})
        state.erase(state.begin() + offset, state.begin() + offset + size);

    state[0x50] = 8;
    EXPECT_EQ(load(state), 213843U);
    // The bytes cut away hold what a machine has just after its start, so nothing differs after
    // the load.
    EXPECT_TRUE(genesis_state() == current);

    state[0x50] = 7;
    // Drops the five bytes from 0x34370 on, which begin with the total lag count. It then loads as
    // zero and is set by hand before the comparison.
    state.resize(state.size() - 5);
    EXPECT_EQ(load(state), 213838U);
    EXPECT_EQ(video_lag_count_total, 0U);
    video_lag_count_total = video_lag_count;
    EXPECT_TRUE(genesis_state() == current);

    state = current;
    // One more than the current version: a higher number is read with the current layout.
    state[0x50] = 10;
    EXPECT_EQ(load(state), state_genesis_size);
}

TEST_F(GenesisState, Version6HasLooseWords) {
    Bytes state = fixed_area_as(6, 142440);
    const std::pair<std::size_t, u32> words[] = {{0x22480, 0xD1}, {0x224BC, 0x55}, {0x224C0, 0x202},
                                                 {0x22554, 2},    {0x2255C, 0x40}, {0x225A0, 1},
                                                 {0x225A8, 1},    {0x225E8, 224},  {0x225F4, 5},
                                                 {0x22608, 1},    {0x22638, 77}};
    for (const auto& [offset, value] : words)
        store_le<u32>(&state[offset], value);

    EXPECT_EQ(load(state), 142440U);
    EXPECT_EQ(m68k_main_context.data_regs[1], 0xD1U);
    EXPECT_EQ(m68k_main_context.other_sp, 0x55U);
    EXPECT_EQ(m68k_main_context.pc, 0x202U);
    const PadPort& port = io_controllers.ports[1];
    EXPECT_EQ(std::tuple(port.phase, port.data, port.pad.type, port.pad.held),
              std::tuple(2, 0x40, 1, 0xFFD));
    EXPECT_EQ(system_z80_state, 5U);
    EXPECT_EQ(system_region(), region_japan_pal);
    // No word above holds 312; the line count follows from the PAL region.
    EXPECT_EQ(vdp_state.total_lines, 312);
    EXPECT_EQ(video_lag_count, 77U);
}

TEST_F(GenesisState, Versions0To5KeepTheSoundSideInDifferentPlaces) {
    // The index is the version. The bank comes from 0x43C in versions 0, 4 and 5 and from 0x448 in
    // 2 and 3. The PSG period comes from 0x60 in 4 and 5 and from 0x224B8 in 2 and 3; versions 0
    // and 1 bring none.
    const struct {
        u32 z80_state, bank;
        u8 mode, iff;
        u16 psg_period;
        u32 other_sp;
    } expected[] = {
        {3, 0x108000, 1, 4, 0, 0x55},     {1, 0xFF8000, 0, 0, 0, 0},
        {5, 0x200000, 0, 0, 0x222, 0},    {5, 0x200000, 0, 0, 0x222, 0x55},
        {1, 0x108000, 2, 4, 0x111, 0x55}, {3, 0x108000, 1, 4, 0x111, 0x55},
    };
    for (int version = 0; version <= 5; ++version) {
        SCOPED_TRACE(version);
        restart();
        Bytes state = fixed_area_as(version, old_block_size);
        // The machine still stands where fixed_area_as() saved it, so its live values are what the
        // load must bring back after its own restart.
        const auto ram = m68k_work_ram;
        const u32 pc = m68k_main_context.pc;
        const u16 z80_pc = z80_context.pc;
        store_le<u16>(&state[0x60], 0x111);
        store_le<u32>(&state[0xD2], 0x55);
        store_be<u32>(&state[0x436], 0x01020100);
        store_le<u32>(&state[0x43C], 0x108000);
        store_le<u32>(&state[0x444], 1);
        store_le<u32>(&state[0x448], 0x200000);
        store_le<u32>(&state[0x224B8], 0x222);

        EXPECT_EQ(load(state), old_block_size);
        EXPECT_TRUE(m68k_work_ram == ram);
        EXPECT_EQ(m68k_main_context.pc, pc);
        EXPECT_EQ(z80_context.pc, z80_pc);
        EXPECT_EQ(ym2612_chip.timer_b, 0xD0);
        EXPECT_EQ(video_frame_count, 9U);

        const auto& e = expected[version];
        EXPECT_EQ(std::tuple(system_z80_state, z80_bank, z80_context.im, z80_context.iff2,
                             psg_state.registers[0], m68k_main_context.other_sp),
                  std::tuple(e.z80_state, e.bank, e.mode, e.iff, e.psg_period, e.other_sp));
    }
}

TEST_F(GenesisState, DamageIsFoundBeforeAnythingChanges) {
    const Bytes good = state_in_play();
    // Moves the machine away from the good block, so that a check which loaded some of it would be
    // noticed.
    test::run_frames(1);
    const Bytes before = genesis_state();

    const auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + size); };
    const auto with = [&](std::size_t offset, u32 value) {
        Bytes state = good;
        store_le<u32>(&state[offset], value);
        return state;
    };
    // A block has 0x10000 bytes of SRAM, from 0x23E60 to 0x33E60. With a start of 0x200000 an end
    // of 0x210001 is too far, and a start of 0x300000 lies behind the end.
    const std::tuple<const char*, Bytes, const char*> cases[] = {
        {"empty", {}, "not a save state"},
        {"signature", with(0, 0x40545358), "not a save state"},
        {"no version", cut(0x50), "cut short"},
        {"one byte missing", cut(good.size() - 1), "cut short"},
        {"FM algorithm", with(0x22480 + 88 + 32, 8), "damaged"},
        {"PSG register", with(0x23954, 8), "damaged"},
        {"total lines", with(0x23C3C, 100000), "damaged"},
        {"visible lines", with(0x23C40, 241), "damaged"},
        {"SRAM end", with(0x33E64, 0x210001), "damaged"},
        {"SRAM start", with(0x33E60, 0x300000), "damaged"},
        {"PRG bank", with(0x33E74, 0x80000), "damaged"},
        {"Z80 lines", with(0x33E7C, 8), "damaged"},
        {"Z80 target", with(0x33EA8, 0x7FFFFFFF), "damaged"},
        {"ROM bank", with(0x34378, 33), "damaged"},
    };
    for (const auto& [name, state, message] : cases) {
        const Result<StateGenesisInfo> info = state_check_genesis(state);
        EXPECT_FALSE(info) << name;
        EXPECT_THAT(info.error().message, HasSubstr(message)) << name;
        EXPECT_TRUE(genesis_state() == before) << name;
    }
}

// The sanitizers are the judges here.
TEST_F(GenesisState, WhateverPassesTheCheckCanRun) {
    const std::pair<u32, u32> field_areas[] = {{0x00030, 0x00474},
                                               {0x22478, 0x23150},
                                               {0x23950, 0x23C60},
                                               {0x33E60, 0x33EC0},
                                               {0x342C0, 0x34380}};
    const u32 wild_values[] = {0, 1, 0x7F, 0xFF, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    const Bytes good = state_in_play();
    // With a fixed seed, each run tries the same blocks.
    std::mt19937 random(1);

    int loaded = 0;
    for (int round = 0; round < 200; ++round) {
        Bytes state = good;
        for (const auto& [first, end] : field_areas) {
            // Whole words only: the last one that can be hit begins at end - 4.
            const u32 offset = first + random() % ((end - first) / 4) * 4;
            store_le<u32>(&state[offset], wild_values[random() % std::size(wild_values)]);
        }
        // Every fourth block also claims a version from 0 to 8, so that the older layouts meet
        // damaged fields too.
        if (round % 4 == 0)
            state[0x50] = random() % 9;
        if (!state_check_genesis(state))
            continue;
        ++loaded;
        // There is no restart between rounds, so a block is loaded over whatever the one before it
        // left.
        state_load_genesis(state);
        system_redraw_screen();
        test::run_frames(1);
    }
    // Fails if the check turns away so much that hardly a block gets to run.
    EXPECT_GT(loaded, 30);
}

} // namespace
} // namespace kesh
