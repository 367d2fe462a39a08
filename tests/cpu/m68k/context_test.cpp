// The blocks that save states store.
#include <numeric>

#include "base/record.h"
#include "cpu/m68k/m68k_test.h"

namespace kesh::test {
namespace {

using M68kStoredContext = M68kMainTest;

constexpr std::size_t stored_size = m68k_register_block_size + m68k_run_state_block_size;

// Works in both directions, as the record decides whether the context is read or written. The two
// blocks must fill the bytes exactly, with the second starting where the first ends.
void transfer(Record record, M68kContext& context) {
    m68k_describe_register_block(record, context);
    EXPECT_EQ(record.position(), m68k_register_block_size);
    m68k_describe_run_state_block(record, context);
    EXPECT_EQ(record.remaining(), 0);
    EXPECT_TRUE(record.ok());
}

Bytes stored(M68kContext& context) {
    Bytes bytes(stored_size, 0xEE);
    transfer(Record::writer(bytes), context);
    return bytes;
}

TEST_F(M68kStoredContext, FieldsKeepTheirPlacesAndHostAddressesAreZero) {
    Bytes bytes(stored_size);
    // Each byte holds its own offset, so a value tells where its field lies: 0x23222120 in A0
    // means bytes 32 to 35, low byte first.
    std::iota(bytes.begin(), bytes.end(), 0);
    transfer(Record::reader(bytes), context);
    EXPECT_EQ(a[0], 0x23222120);
    EXPECT_EQ(context.other_sp, 0x43424140);
    EXPECT_EQ(context.pc, 0x47464544);
    EXPECT_EQ(context.irq_state[0], 76);
    EXPECT_EQ(context.sr, 0x5554);
    EXPECT_EQ(context.cycles_parked, 0x5D5C5B5A);
    EXPECT_EQ(context.trace_pending, 86 + 18);
    EXPECT_EQ(context.saved_cycles, 0x6D6C6B6A);
    EXPECT_EQ(context.last_address, 0x79787776);

    // These bytes don't come back as they were: X was read from 102 and is written as 1, and the
    // eight bytes from 110 on are written as zeros.
    bytes[86 + 16] = 1; // X
    std::fill_n(&bytes[86 + 24], 8, 0);
    EXPECT_EQ(stored(context), bytes);
}

TEST_F(M68kStoredContext, IsTheSameWhoeverListens) {
    bus.work_ram_start = m68k_work_ram_start;
    // The branch goes back to the start, so each round has a write to work RAM, at FF8000, and a
    // read over the bus.
    load({0x5380, 0x21C0, 0x8000, 0x4A50, 0x60F6}); // subq.l #1,d0; move.l d0,$8000.w; tst.w (a0)
    const M68kContext before = context;
    exec(1000);
    const Bytes unheard = stored(context);

    // This also brings back the cycle count, so the same target gives a run of the same length.
    context = before;
    hooks.on_instruction = hooks.on_read = hooks.on_write = true;
    exec(1000);
    EXPECT_EQ(stored(context), unheard);
}

// A script can load a state from a hook, in the middle of a slice.
TEST_F(M68kStoredContext, WildRunStateDoesNoHarm) {
    const Bytes code{0x50, 0x4A, 0xD1, 0x4E}; // tst.w (a0); jmp (a1)
    regions[0] = {start, code};
    for (const s32 wild : {INT32_MIN, INT32_MAX}) {
        context = {};
        context.pc = start;
        a[1] = 0x700000;
        device = [&](const BusAccess&) {
            // Claims that any address can be fetched. The jump must still look its target up, or
            // it would read far outside the four bytes of `code`.
            context.fetch_low = 0;
            context.fetch_high = 0xFFFFFFFF;
            context.cycles_requested = context.cycles_parked = wild;
        };
        exec(100);
        EXPECT_EQ(context.pc, 0x700000);

        context.saved_cycles = context.cycles_parked = wild;
        m68k_main_take_cycles(5);
        request(1);
        m68k_main_reset_cycle_count();
        // Only those four bytes are mapped, so no PC the run can reach from here has code.
        EXPECT_EQ(exec(100), M68kExecResult::bad_pc);
    }
}

} // namespace
} // namespace kesh::test
