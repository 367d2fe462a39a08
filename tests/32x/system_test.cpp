// Frames, starts and states.
#include <map>
#include <random>

#include "32x/idle_32x.h"
#include "32x/pwm.h"
#include "32x/state_32x.h"
#include "cpu/m68k/m68k_hooks.h"
#include "machine/genesis_state.h"
#include "machine/system.h"
#include "machine/vdp/vdp.h"
#include "support/files.h"

namespace kesh {
namespace {

using test::Override;
using test::run_frames;

class System32x : public test::Idle32x {
protected:
    static Bytes block() {
        // The buffer starts as 0xCC, so a byte that the save skipped would keep that value instead
        // of passing for a zero.
        Bytes bytes(state_32x_size(state_current_version), 0xCC);
        state_save_32x(bytes);
        return bytes;
    }
};

TEST_F(System32x, SpeedsAndRegionSetTheCyclesOfAFrame) {
    // The speed has to be set before the country, since setting the country works out the cycles
    // of a line. At 50 the slave gets half of the master's: 732 of 1464, or 731 of 1462 in PAL.
    const Override slave_speed(sh2_slave_speed, 50);
    // Overriding the country with its own value changes nothing yet, but restores it after the
    // calls to system_set_country below.
    const Override country(system_country, system_country);
    system_set_country(1);
    run_frames(1);
    EXPECT_EQ(sh2_master.odometer, 262U * 1464);
    EXPECT_EQ(sh2_slave.odometer, 262U * 732);
    EXPECT_EQ(bus_main_read_word(m68k_vdp), 0x8000);

    system_set_country(2);
    run_frames(1);
    EXPECT_EQ(sh2_master.odometer, 312U * 1462);
    EXPECT_EQ(sh2_slave.odometer, 312U * 731);
    EXPECT_EQ(bus_main_read_word(m68k_vdp), 0);
}

// A configuration read since the start waits for the next start or change of country.
TEST_F(System32x, AResetKeepsTheCyclesOfALine) {
    const Override country(system_country, system_country);
    system_set_country(1);
    const Override slave_speed(sh2_slave_speed, 50);
    system_reset();
    run_frames(1);
    EXPECT_EQ(sh2_master.odometer, 262U * 1464);
    EXPECT_EQ(sh2_slave.odometer, 262U * 1464);
    EXPECT_EQ(bus_main_read_word(m68k_vdp), 0x8000);

    system_set_country(2);
    system_reset();
    run_frames(1);
    EXPECT_EQ(sh2_slave.odometer, 312U * 731);
    EXPECT_EQ(bus_main_read_word(m68k_vdp), 0);
}

// Notes what the master finds at the start of each of its slices.
struct SliceRecorder : Sh2Unmapped {
    struct Slice {
        u32 end;
        u16 flags;
        u8 request;
        bool operator==(const Slice&) const = default;
    };
    // Holds one entry for each read, under the line being drawn. It is static and outlives a test,
    // so it has to be cleared before a run.
    static inline std::map<int, std::vector<Slice>> lines;

    // The read costs 2 cycles, and its wait cycles use up the rest of the slice.
    template <typename T>
    static T read(Sh2Context& cpu, u32) {
        // Setting the cycles to -1 below uses up cycles + 1 more than the read's own 2, so this
        // sum is the odometer at the slice's end.
        const u32 end = cpu.odometer + 2 + cpu.cycles + 1;
        const auto line_start = static_cast<u32>(1464 * vdp_state.current_line);
        // The end is counted from the line's start. Taking the pending level clears it, so a
        // request shows just in the slice that first sees it.
        lines[vdp_state.current_line].push_back({end - line_start,
                                                 static_cast<u16>(vdp32x_regs.control & 0xE000),
                                                 std::exchange(cpu.pending_level, 0)});
        cpu.cycles = -1;
        return 0;
    }
};

TEST_F(System32x, ALineRunsInSlices) {
    const Override country(system_country, system_country);
    system_set_country(1);
    SliceRecorder::lines.clear();
    sh2_master.areas[1].device = &sh2_device<SliceRecorder>;
    sh2_master.r[1] = 0x01000000;
    // R1 points into area 1, so each load calls the recorder, which ends the slice. A frame has
    // 262 * 6 = 1572 slices, well within the 4096 loads that fill 0x2000 bytes.
    for (u32 offset = 0; offset < 0x2000; offset += 2)
        write<u16>(0x06000000 + offset, 0x6012); // MOV.L @R1,R0
    sh2_set_pc(sh2_master, 0x06000004);
    write<u8>(sh2_system + 1, sys32x_int_h | sys32x_int_v);
    write<u8>(sh2_system + 5, 4);
    run_frames(1);

    // Slices end every 252 cycles, and the sixth takes the 204 that are left: 1464 - 5 * 252. The
    // flag 0x4000, the horizontal blank, is set in the first slice alone.
    const auto line = [](u16 first_flags, u16 later_flags, u8 first_request, u8 second_request) {
        return std::vector<SliceRecorder::Slice>{{252, first_flags, first_request},
                                                 {504, later_flags, second_request},
                                                 {756, later_flags, 0},
                                                 {1008, later_flags, 0},
                                                 {1260, later_flags, 0},
                                                 {1464, later_flags, 0}};
    };
    EXPECT_EQ(SliceRecorder::lines[3], line(0x6000, 0x0000, 0, 0));
    EXPECT_EQ(SliceRecorder::lines[4], line(0x6000, 0x0000, 0, 10));
    EXPECT_EQ(SliceRecorder::lines[224], line(0xE000, 0xA000, 10, 12));
    EXPECT_EQ(SliceRecorder::lines[229], line(0xE000, 0x8000, 0, 0));
}

// A reset clears the odometer, so an SH-2 released partway through a frame runs the whole frame's
// cycles from there. Every game releases both in its first frame, and recorded movies rely on it.
TEST_F(System32x, ReleasingTheSh2sInAFrameStartsTheirTimeAgain) {
    const Override country(system_country, system_country);
    system_set_country(1);
    store_be<u32>(&sh2_master_bios[8], 0x06000000); // the manual reset's PC
    write<u16>(0x06000000, 0x7201);                 // 1: ADD #1,R2
    write<u16>(0x06000002, 0xAFFD);                 //    BRA 1b
    write<u16>(0x06000004, 0x0009);                 //    NOP

    // The hook is a lambda without captures, so the flag must be static, and it is cleared here in
    // case the test runs again.
    static bool released;
    released = false;
    const Override hooks(m68k_hooks.main, {.on_instruction = true, .instruction = [] {
                                               if (vdp_state.current_line == 131 && !released) {
                                                   released = true;
                                                   bus_main_write_byte(m68k_system + 1, 2);
                                               }
                                           }});
    run_frames(1);
    ASSERT_TRUE(released);
    // 5 cycles a pass, over all 262 lines of 1464 cycles rather than the 131 left.
    EXPECT_NEAR(sh2_master.r[2], 262 * 1464 / 5, 1);
}

TEST_F(System32x, AStartLeavesNothingOfTheGameBefore) {
    const Bytes fresh = test::sega32x_state();
    test::start_32x(test::fixture("32x_test.bin"));
    run_frames(8);
    sh2_slave.status = sh2_stopped;
    test::start_32x(test::idle_rom());
    EXPECT_TRUE(test::sega32x_state() == fresh);
}

// The master SH-2's reset clears the adapter's registers, the slave's its mask, the 68000's the
// bank. What an SH-2 last wrote to the VDP's registers and the frame's targets stay for the state.
TEST_F(System32x, AHardResetClearsTheRegistersThatTheProcessorsResetsClear) {
    give_vdp_to_sh2s();
    write<u16>(sh2_vdp + 4, 0x00AB);
    write<u8>(sh2_system + 1, 0x8F);
    write<u8>(sh2_system + 1, 0x0C, sh2_slave);
    write<u8>(sh2_system + 5, 3);
    bus_main_write_word(m68k_system + 0x20, 0x1234);
    bus_main_write_word(m68k_system + 0x10, 8);
    bus_main_write_byte(m68k_system + 5, 2);
    bus_main_write_byte(m68k_system + 1, 1);
    run_frames(1);

    system_reset();
    EXPECT_EQ(bus_main_read_word(m68k_system + 0x20), 0);
    EXPECT_EQ(bus_main_read_word(m68k_system + 0x10), 0);
    EXPECT_EQ(bus_main_read_byte(m68k_system + 5), 0);
    EXPECT_EQ(bus_main_read_byte(m68k_system + 1), 0x80);
    EXPECT_EQ(read<u16>(sh2_system), 0);
    EXPECT_EQ(read<u16>(sh2_system, sh2_slave), 0);
    EXPECT_EQ(read<u16>(sh2_system + 4), 0);

    const Bytes saved = block();
    EXPECT_EQ(load_be<u16>(&saved[272128 + 4]), 0x00AB);
    EXPECT_EQ(load_le<u32>(&saved[272219]), 262U * 1464); // 1463.827 cycles to a line
    EXPECT_EQ(load_le<u32>(&saved[272223]), 262U * 1464);
}

TEST_F(System32x, TheStateBlockHasItsFieldsInPlace) {
    sh2_slave.r[1] = 0x11223344;
    sh2_slave.onchip.image[0] = 0x55;
    sh2_sdram[0] = 0x66;
    sys32x_regs.communication[0] = 0x7788;
    give_vdp_to_sh2s();
    write<u8>(sh2_system + 5, 0x99);
    write<u16>(sh2_vdp + 2, 1);
    write<u16>(0x24000000, 0xAABB);
    write<u16>(sh2_palette, 0xCCDD);
    write<u16>(sh2_system + 0x32, 0x401);
    bus_main_write_byte(m68k_system + 5, 3);

    const Bytes saved = block();
    // Each SH-2 takes 4928 bytes, the master first, so the SDRAM starts at 9856. Values are read
    // as little-endian, and a field kept big-endian therefore shows its bytes swapped: 0x7788 in
    // the communication register appears as 0x8877. The SH-2's write to the frame buffer lands in
    // the second buffer, 0x20000 bytes on, and the PWM register's 0x401 is kept as a period of
    // 0x400.
    for (const auto& [offset, value] : std::initializer_list<std::pair<u32, u16>>{
             {4928 + 4100, 0x3344},
             {4928 + 4272, 0x55},
             {9856, 0x66},
             {272130, 0x0100},
             {272144, 0x8877},
             {272162, 0x80},
             {272209, 0x9900},
             {272231, 1},
             {272256 + 0x20000, 0xAABB},
             {534400, 0xCCDD},
             {534912 + 4 * 0x2A3 + 2, 0x020A},
             {539008, 3},
             {539012 + 4 * 13, 0x400},
             {539104 + 0x100, 0x4553},
             {540128 + 4, 0x0406},
             {542176 + 4, 0x0306},
             {543198, 0},
         })
        EXPECT_EQ(load_le<u16>(&saved.at(offset)), value) << offset;
}

// What the determinism table's cartridge has finished with before its first state is saved.
TEST_F(System32x, AStateHoldsTransfersAndLatchesHalfDone) {
    bus_main_write_byte(m68k_system + 1, 1);
    bus_main_write_byte(m68k_system + 5, 1);
    // With 5 written here, the later bank 2 doesn't reach the window yet: the read at 0x900000
    // below still finds byte 0x100000 of the cartridge, which is bank 1.
    bus_main_write_byte(m68k_system + 7, 5);
    bus_main_write_byte(m68k_system + 5, 2);
    bus_main_write_word(m68k_system + 0x10, 8);
    // Six of eight words go in and one comes out, so the state holds five. After loading, words 7
    // and 8 follow, and the reads must go on from 2 to 8.
    for (u16 word = 1; word <= 6; ++word)
        bus_main_write_word(m68k_system + 0x12, word);
    read<u16>(sh2_system + 0x12);
    write<u16>(sh2_system + 0x32, 0xF123);
    write<u8>(sh2_system + 0x36, 3);
    sh2_set_pc(sh2_slave, 0xC0000010);
    // The program counter leaves the region that sh2_set_pc found for it. The state must bring
    // back that region, whose low end is still 0xC0000000.
    sh2_slave.pc += 0x1000;
    const Bytes state = test::sega32x_state();

    Bytes rom = test::idle_rom(0x200000);
    rom.at(0x100000) = 0x77;
    test::start_32x(rom);
    test::load_sega32x_state(state);
    bus_main_write_word(m68k_system + 0x12, 7);
    bus_main_write_word(m68k_system + 0x12, 8);
    for (u16 word = 2; word <= 8; ++word)
        EXPECT_EQ(read<u16>(sh2_system + 0x12), word);
    EXPECT_EQ(read<u16>(sh2_system + 0x32), 0xF123);
    EXPECT_EQ(pwm_state.right.latch, 3);
    EXPECT_EQ(bus_main_read_byte(0x900000), 0x77);
    EXPECT_EQ(sh2_slave.region.low, 0xC0000000);
}

TEST_F(System32x, AnOlderBlockHasNoGaps) {
    test::start_32x(test::fixture("32x_test.bin"));
    run_frames(8);
    const Bytes current = block();
    Bytes older = current;
    // The cuts go from the highest offset to the lowest, so that each leaves the remaining offsets
    // right. The last two are the same field in the two processors: 9192 = 4928 + 4264.
    for (const auto& [offset, size] :
         {std::pair(539092, 12), std::pair(272251, 5), std::pair(9192, 8), std::pair(4264, 8)})
        older.erase(older.begin() + offset, older.begin() + offset + size);
    ASSERT_EQ(older.size(), state_32x_size(8));

    // Running on makes the machine differ from the saved block, so the load has to bring
    // everything back, the cut fields included.
    run_frames(3);
    ASSERT_TRUE(state_check_32x(older, 8));
    state_load_32x(older, 8);
    EXPECT_TRUE(block() == current);
}

TEST_F(System32x, ADamagedBlockIsRefusedAndChangesNothing) {
    const Bytes sound = block();
    EXPECT_FALSE(state_check_32x(ByteView(sound).first(sound.size() - 1), 9));
    // Mask, pending level, status, region, FIFO index, cycles per line, target, window, bank, PWM
    // index.
    for (const u32 offset :
         {4162, 4165, 4224, 4232, 272168, 272214, 272222, 272251, 539008, 539052}) {
        Bytes damaged = sound;
        damaged[offset] = 0x21;
        // The first byte of the SDRAM is changed as well, so a check that copied anything before
        // refusing would show in the comparison at the end.
        damaged[9856] = 1;
        EXPECT_FALSE(state_check_32x(damaged, 9)) << offset;
    }
    EXPECT_TRUE(block() == sound);
}

// A frame's length grows with them: a damaged count once froze the program at a second a frame.
TEST_F(System32x, CyclesPerLineGoNoFurtherThanTheHighestSpeed) {
    const Override master_speed(sh2_master_speed, 1000);
    const Override country(system_country, system_country);
    system_set_country(1);
    const Bytes fastest = block();
    ASSERT_EQ(load_le<u32>(&fastest[272211]), 14638U); // 1463.827 cycles, ten times over

    struct Case {
        u32 offset;
        u32 cycles;
        bool taken;
    };
    // For either processor 14639 is already too much, while a slave count of 0 is taken.
    // 0xFFFFFFFF would pass as -1 in a signed comparison with the limit.
    for (const Case& c : {Case{272211, 14638, true}, Case{272211, 14639, false},
                          Case{272215, 0, true}, Case{272215, 14639, false},
                          Case{272215, 1 << 20, false}, Case{272211, 0xFFFFFFFF, false}}) {
        Bytes state = fastest;
        store_le<u32>(&state[c.offset], c.cycles);
        EXPECT_EQ(static_cast<bool>(state_check_32x(state, 9)), c.taken)
            << c.offset << ' ' << c.cycles;
    }
}

// For the sanitizers: whatever passes the check must run.
TEST_F(System32x, AnyBlockThatIsAcceptedRuns) {
    test::start_32x(test::fixture("32x_test.bin"));
    run_frames(8);
    const Bytes sound = block();
    std::mt19937 random(1);
    for (int round = 0; round < 12; ++round) {
        Bytes damaged = sound;
        for (int change = 0; change < 60; ++change) {
            constexpr std::array<std::pair<u32, u32>, 4> fields = {
                {{4096, 168}, {4784, 110}, {272128, 128}, {539008, 96}}};
            const auto [first, size] = fields[random() % fields.size()];
            u8& byte = damaged[first + random() % size];
            const u8 before = std::exchange(byte, random());
            // Each change is checked by itself and undone if refused, so the block stays
            // acceptable through all 60 changes and can be loaded afterwards without another
            // check.
            if (!state_check_32x(damaged, 9))
                byte = before;
        }
        state_load_32x(damaged, 9);
        run_frames(1);
    }
}

// Likewise. The registers point at the ends of the memories and at the adapter's registers.
TEST_F(System32x, RandomCodeStaysInBounds) {
    constexpr std::array<u32, 11> places = {0x000007E0, 0x00004000, 0x20004020, 0x20004100,
                                            0x200043E0, 0x023FFFE0, 0x0401FFE0, 0x2403FFE0,
                                            0x0603FFE0, 0xC0000FE0, 0xFFFFFF80};
    std::mt19937 random(2);
    // std::ref keeps the generator from being copied, so the draws below go on from here instead
    // of repeating the memory's numbers.
    std::ranges::generate(sh2_sdram, std::ref(random));
    for (int round = 0; round < 6000; ++round) {
        Sh2Context& cpu = round % 2 ? sh2_master : sh2_slave;
        // Adding up to 0x3F lets an address cross the end that it starts near: 0x000007E0 reaches
        // 0x81F. R0 is then cut to less than 0x40, so that it stays small as an index.
        for (u32& r : cpu.r)
            r = places[random() % places.size()] + random() % 0x40;
        cpu.gbr = cpu.r[1];
        cpu.r[0] %= 0x40;
        cpu.status = 0;
        sh2_set_pc(cpu, 0x06000000 + random() % 0x40000);
        for (int slice = 0; slice < 8; ++slice) {
            // Random code can stop the processor, so the instruction is skipped and the remaining
            // slices still run.
            sh2_exec(cpu, cpu.odometer + 100);
            if (cpu.status != 0)
                sh2_skip_instruction(cpu);
        }
        bus_main_write_word(m68k_system + random() % 0x100, static_cast<u16>(random()));
        bus_main_read_word(0x7F0000 + random() % 0x240000);
        // Twelve of the 6000 rounds also run a frame and check that what the random code left
        // still makes an acceptable state.
        if (round % 500 == 0) {
            run_frames(1);
            ASSERT_TRUE(state_check_32x(block(), state_current_version));
        }
    }
}

} // namespace
} // namespace kesh
