/*
 * Checks the saved VDP block: where fields lie, that loading brings the state back, and which
 * blocks are refused. The constructor builds a state in which registers, DMA counters and the
 * latched command all differ from their defaults. saved() writes that state to a block, and load()
 * reads a block into a snapshot before committing it.
 */
#include "base/byte_order.h"
#include "machine/genesis_state.h"
#include "machine/vdp/state.h"
#include "vdp_fixture.h"

namespace kesh {
namespace {

class VdpStateBlock : public test::VdpFixture {
protected:
    // Ends just after a transfer of 0x300 words, with new DMA registers and its command latched.
    VdpStateBlock() {
        set_registers({{20, 0x03}, {21, 0x10}, {23, 0x7F}});
        // Moves 0x300 words, so the address ends at 0x4000 + 0x600 and the source at 0x7F0010 +
        // 0x300.
        command(dma | write_vram, 0x4000);
        // Bypasses the control port, where a register write would replace the latched command.
        vdp_set_register(19, 0x20);
        fill_with_noise(5);
    }

    static Bytes saved() {
        Bytes block(state_genesis_size);
        vdp_state_save(block);
        return block;
    }

    static void load(const Bytes& block, int version) {
        const std::optional<VdpSnapshot> snapshot = vdp_state_read(block, version);
        // Guards the dereference below. A failure leaves only load(), and the calling test runs
        // on.
        ASSERT_TRUE(snapshot);
        vdp_state_commit(*snapshot);
    }
};

TEST_F(VdpStateBlock, FieldsLieAtTheirOffsetsAndSavingChangesNothing) {
    const VdpState before = vdp_state;
    const Bytes block = saved();
    EXPECT_EQ(vdp_state, before);

    const std::pair<u32, u32> longs[] = {
        {0x40, 0x0081'4000},
        {0x44, 0x0009'0000},
        {0x48, 0x4600},
        {0xFA + 19, 0x03'10'00'20}, // the counters, not what was written to the registers
        {0x192 + 76, load_le<u32>(reinterpret_cast<u8*>(&vdp_vsram[38]))},
        {0x23C30, 0x0202},
        {0x23C3C, 262},
        {0x23C44, 0x300 - 9},
        {0x23C50, 1},
        {0x33EC0, 0xE4E8'E4E8},
        {0x342C0 + 12 * 4, 0x81},
        {0x342C0 + 25 * 4, 0x7F0310},
        {0x34328 + 12, 9},
        {0x34328 + 20, 0x40},
    };
    for (const auto& [offset, value] : longs)
        EXPECT_EQ(load_le<u32>(&block[offset]), value) << std::hex << offset;
    EXPECT_EQ(block[0x112 + 63], vdp_cram[63] & 0xFF);
    EXPECT_EQ(block[0x12478 + 5], vram_byte(5));
    EXPECT_EQ(load_le<u16>(&block[0x23C60 + 2 * (144 + 63)]), vdp_vsram[63]);
}

TEST_F(VdpStateBlock, LoadingRestoresAllAndDoesNotRunTheLatchedDmaAgain) {
    const Bytes block = saved();
    const auto vram = vdp_vram;
    VdpState expected = vdp_state;
    // The block stores the DMA counters in place of these registers, so they return as the high
    // byte of the length, 0x0020, and the middle byte of the source, 0x7F0310.
    expected.registers[20] = 0;
    expected.registers[22] = 3;

    set_registers({{12, 0}, {16, 0x33}});
    fill_with_noise(6);
    load(block, 9);
    EXPECT_TRUE(vdp_vram == vram);
    EXPECT_EQ(vdp_state, expected);
    EXPECT_TRUE(saved() == block);
}

TEST_F(VdpStateBlock, OldVersionsHaveOnlyTheFixedArea) {
    Bytes block = saved();
    block.resize(148352);
    block[0x45] = 1;
    store_le<u32>(&block[0x40], 0x1234); // versions 2 and 3 keep the address here
    const u16 color = vdp_cram[9];

    for (const auto& [version, address] : {std::pair{1, 0}, {3, 0x1234}, {5, 0x4600}}) {
        vdp_power_on();
        load(block, version);
        EXPECT_EQ(vdp_state.access_address, address);
        EXPECT_EQ(vdp_state.dma_fill_armed, version == 5);
        EXPECT_EQ(vdp_state.dma_source, 0x7F0310u);
        EXPECT_EQ(vdp_state.window_table, window);
        // The fixed area has room for one byte of each colour at this place, so the upper bits are
        // lost.
        EXPECT_EQ(vdp_cram[9], color & 0xFF);
    }
}

TEST_F(VdpStateBlock, WildFieldsAndShortBlocksAreRefused) {
    const Bytes good = saved();
    const std::pair<u32, u32> damage[] = {
        {0x23C38, 0xFFFFFFFF},   {0x23C38, 320},           {0x23C3C, 0},
        {0x23C40, 241},          {0x23C44, 0x10000},       {0x23C48, 4},
        {0x342C0 + 7 * 4, 0x40}, {0x342C0 + 2 * 4, 0x100}, {0x342C0 + 25 * 4, 0x800000},
    };
    for (const auto& [offset, value] : damage) {
        // Each round damages a fresh copy in one field, so a refusal can only come from that
        // field.
        Bytes block = good;
        store_le<u32>(&block[offset], value);
        EXPECT_FALSE(vdp_state_read(block, 9)) << std::hex << offset;
    }
    for (const std::size_t size : {0, 0x22477, 0x34343})
        EXPECT_FALSE(vdp_state_read(ByteView(good).first(size), 9)) << size;
}

} // namespace
} // namespace kesh
