/*
 * Feeds random programs and device accesses to the machine, and counts heap allocations to show
 * that frames and states need none. The counter sits in replacements of the global operator new
 * and delete, which serve the whole program. In the random test a frame follows a burst of
 * accesses and a fresh set of registers, and the state taken after it must pass the check.
 */
#include <cstdlib>
#include <new>
#include <random>

#include <gtest/gtest.h>

#include "cpu/m68k/m68k.h"
#include "machine/bus_z80.h"
#include "machine/genesis_state.h"
#include "machine/system.h"
#include "support/files.h"
#include "support/machine.h"

namespace {
std::size_t allocations = 0;
}

void* operator new(std::size_t size) {
    // Array forms of new are counted too, since their default versions call this one.
    ++allocations;
    if (void* memory = std::malloc(size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace kesh {
namespace {

using test::Drawing;

// Where an access does something.
constexpr std::array<u32, 12> devices{0xA00000, 0xA04000, 0xA06000, 0xA07F00, 0xA10000, 0xA11100,
                                      0xA130F0, 0xC00000, 0xC00000, 0xC00008, 0x20FFF8, 0xFFFFF8};

// Noise alone crashes at once, so the vectors lead back into it.
Bytes random_rom(std::mt19937& random) {
    Bytes rom(0x1000 + random() % 0x8000);
    for (u8& byte : rom)
        byte = random();
    // Starts at 1 because vector 0 is the initial stack pointer, not an address to run from.
    for (u32 vector = 1; vector < 64; ++vector)
        store_be<u32>(&rom[vector * 4], random() % rom.size());
    return rom;
}

void poke_devices(std::mt19937& random) {
    // Can be odd, even for words. 0xC00000 stands twice in the table and so comes up twice as
    // often.
    const u32 address = devices[random() % devices.size()] + random() % 10;
    switch (random() % 5) {
    case 0: bus_main_read_byte(address); break;
    case 1: bus_main_read_word(address); break;
    case 2: bus_main_write_byte(address, random()); break;
    case 3: bus_main_write_word(address, random()); break;
    // 0x8000 to 0x97FF are writes to VDP registers 0 to 23, with any value.
    default: bus_main_write_word(0xC00004, 0x8000 + random() % 0x1800); break;
    }
}

// The sanitizers are the judges, and a state of any such machine must be one that Kesh accepts.
TEST(Robustness, RandomProgramsStayInsideTheMachine) {
    for (u32 seed = 0; seed < 24; ++seed) {
        std::mt19937 random(seed);
        const Bytes rom = random_rom(random);
        test::start_genesis(rom);
        for (u8& byte : z80_ram)
            byte = random();

        for (int frame = 0; frame < 8; ++frame) {
            for (int access = 0; access < 300; ++access)
                poke_devices(random);
            z80_bank = devices[random() % devices.size()] & z80_bank_mask;
            // The accesses may have stopped the Z80, and the last frame may have left the 68000
            // stuck, so both are set going again.
            system_z80_hold_reset(false);
            system_z80_request_bus(false);
            m68k_main_context.pc = random() % rom.size();
            for (u32& address : m68k_main_context.addr_regs)
                address = devices[random() % devices.size()];

            test::run_frames(1, frame % 2 ? Drawing::drawn : Drawing::undrawn);
            ASSERT_TRUE(state_check_genesis(test::genesis_state())) << "seed " << seed;
        }
    }
}

TEST(Robustness, FramesAndStatesAllocateNothing) {
    test::start_genesis(test::fixture("demo.bin"));
    Bytes state = test::genesis_state();
    // Shows that the counter works; without that, the equality below would prove nothing.
    ASSERT_GT(allocations, 0U);

    const std::size_t before = allocations;
    test::run_frames(40);
    test::run_frames(2, Drawing::undrawn);
    state_save_genesis(state);
    state_load_genesis(state);
    system_redraw_screen();
    EXPECT_EQ(allocations, before);
}

} // namespace
} // namespace kesh
