/*
 * Drives the debug screens as a user would, by scan codes, and checks both the machine and the
 * pixels that result. A test starts a machine first, then sets its memory, registers or the view's
 * mode by hand, types keys, and compares the drawing with the same text drawn by osd_draw_text().
 * The view's settings are globals, which the fixture sets to the first screen and to zero offsets
 * for each test. Saved states taken before and after a drawing show that looking changes nothing.
 */
#include <algorithm>

#include "32x/sys32x.h"
#include "cpu/m68k/m68k.h"
#include "cpu/z80/z80.h"
#include "machine/bus_main.h"
#include "machine/bus_z80.h"
#include "machine/controllers.h"
#include "machine/frame.h"
#include "machine/genesis_state.h"
#include "machine/vdp/colors.h"
#include "machine/vdp/screen.h"
#include "platform/input/virtual_keys.h"
#include "platform/video/osd_text.h"
#include "segacd/bus.h"
#include "segacd/cdd.h"
#include "segacd/gate_array.h"
#include "support/picture.h"
#include "support/sega32x.h"
#include "support/segacd.h"
#include "tools/debugging/tools_rig.h"
#include "tools/debugview/debugview.h"

namespace kesh {
namespace {

using namespace test;

constexpr u32 key_star = 55, key_minus = 74, key_plus = 78;

// Types the keys that have these letters on an American keyboard.
void type(std::string_view letters) {
    // A key's place in this string plus 16 is its scan code: Q is 16, A is 30, Z is 44 and Space
    // is 57. Dots hold the places of keys that no test types by letter, so a letter must be one
    // that stands here.
    constexpr std::string_view keyboard = "QWERTYUIOP....ASDFGHJKL;....ZXCVBNM../... ";
    for (const char letter : letters)
        debugview_handle_key(16 + keyboard.find(letter));
}

void press(u32 scan_code, int times) {
    while (times-- > 0)
        debugview_handle_key(scan_code);
}

u32 pixel(int x, int y) {
    // Here x counts from the start of the row in memory, while shows() counts from
    // vdp_screen_left.
    return vdp_screen32[y * vdp_screen_pitch + x];
}

// Whether the screen, drawn anew, has just this text at that place.
testing::AssertionResult shows(std::string_view text, int x, int y, int style = osd_style_white) {
    // A character is 4 pixels wide and 7 high, so the 19 characters of a heading compare 76 by 7
    // pixels. The colour counts too, which is how a test tells the red current line from the white
    // ones.
    const auto cut_out = [&] {
        return Picture(&vdp_screen32[y * vdp_screen_pitch + vdp_screen_left + x],
                       4 * static_cast<int>(text.size()), 7, vdp_screen_pitch);
    };
    vdp_clear_screens();
    osd_draw_text(text, x, y, style);
    const Picture expected = cut_out();
    debugview_draw_screen();
    return same_picture(cut_out(), expected) << " for " << text;
}

class DebugView : public DebuggingTest {
protected:
    // The modes that Space leads through, from the first back to it. Leaves a picture of each.
    std::string tour() {
        std::string modes;
        debugview_mode = 1;
        // The mode is noted before Space is typed, so "123" means that Space went from 3 back to
        // 1. The loop ends only when mode 1 comes round again.
        do {
            modes += std::to_string(debugview_mode);
            debugview_draw_screen();
            save_picture({&vdp_screen32[vdp_screen_left], 320, 224, vdp_screen_pitch},
                         std::to_string(debugview_mode));
            type(" ");
        } while (debugview_mode != 1);
        return modes;
    }

private:
    Override<int> mode_{debugview_mode, 1};
    Override<u32> memory_{debugview_mem_offset, 0};
    Override<u32> patterns_{debugview_pattern_offset, 0};
    Override<u32> word_ram_{debugview_wordram_offset, 0};
    Override<u32> palette_{debugview_palette_select, 0};
    Override<bool> frame_{debugview_32x_frame, false};
};

TEST_F(DebugView, SpaceLeadsThroughTheScreensOfTheMachineThatRuns) {
    start_genesis(fixture("demo.bin"));
    run_frames(120);
    EXPECT_EQ(tour(), "123");
    // X goes from the second screen to the game's picture, and Space from there starts again at
    // the first screen instead of going on to the third.
    type(" X ");
    EXPECT_EQ(debugview_mode, 1);
}

TEST_F(DebugView, The32xHasThreeScreensMore) {
    start_32x(fixture("32x_test.bin"));
    run_frames(30);
    EXPECT_EQ(tour(), "123789");
}

TEST_F(DebugView, TheSegaCdShowsItsGateArrayAsEitherProcessorSeesIt) {
    // A blank BIOS will do, since the main 68000 spins in its own ROM and the sub 68000 stays in
    // reset.
    start_segacd(Bytes(0x20000));
    EXPECT_EQ(tour(), "123456");

    // Each processor writes its own half of the words that they share.
    bus_main_write_word(segacd_main_registers + 0x10, 0x1234);
    bus_sub_write_word(segacd_sub_registers + 0x22, 0xBEEF);
    // An odd address is the low half of its word, so this byte shows as 0014 under CD32.
    bus_sub_write_byte(segacd_sub_registers + 0x33, 0x14);
    bus_sub_write_word(segacd_sub_registers + 0x0A, 0x0ACE); // the main 68000 has no such register
    debugview_mode = 4;
    EXPECT_TRUE(shows("** SEGACD STATUS **", 200, 1, osd_style_green));
    EXPECT_TRUE(shows("GE0A=0000 GE0C=0000 CD0A=0ACE CD0C=0000", 162, 14 + 8 * 2));
    EXPECT_TRUE(shows("GD10=1234 GD12=0000 GD14=0000 GD16=0000", 162, 14 + 8 * 4));
    EXPECT_TRUE(shows("GD20=0000 GD22=BEEF GD24=0000 GD26=0000", 162, 14 + 8 * 6));
    EXPECT_TRUE(shows("CD30=0000 CD32=0014 CD34=0000 CD36=0000", 162, 14 + 8 * 8));
    debugview_mode = 5;
    EXPECT_TRUE(shows("** CDC STATUS **", 200, 1, osd_style_green));
}

TEST_F(DebugView, ZTicksTheCdDriveOnItsOwnScreensBeforeMovingOn) {
    start_segacd(Bytes(0x20000));
    for (const int mode : {3, 4, 5, 6}) {
        debugview_mode = mode;
        // Set again for each mode, because screens 4 and 5 use it up. Screens 3 and 6 leave it
        // pending, and 6 is the last, so Z leads from there to 1.
        cdd_status_pending = true; // the next tick hands over the drive's report
        type("Z");
        EXPECT_EQ(cdd_status_pending, mode == 3 || mode == 6) << mode;
        EXPECT_EQ(debugview_mode, mode == 6 ? 1 : mode + 1);
    }
}

TEST_F(DebugView, StepsSkipsAndInterruptsTheMain68000) {
    start_traced();
    type("TTTT");
    // The red line is the instruction at the PC. It takes four bytes, so the next line, 8 pixels
    // lower, is at 0312.
    EXPECT_TRUE(shows("030E   MOVE.W  $0002(A0),D2", 1, 13, osd_style_red));
    EXPECT_TRUE(shows("0312   MOVE.B  D2,($00E01234)", 1, 21));
    EXPECT_TRUE(shows("A0=00FF0010 A1=00000000 A2=00000000 X=0", 162, 146));
    EXPECT_TRUE(shows("D7=00000000 PC=0000030E SR=2700", 162, 186));
    EXPECT_TRUE(shows("Cycles=0000000020", 162, 194));
    EXPECT_TRUE(shows("000C:0000 0000 1234 5678 0000 0000", 1, 154));

    // N moves the PC on by one word without running anything, so two of them pass the four bytes
    // at 030E.
    type("NN");
    EXPECT_EQ(m68k_main_context.pc, 0x312);
    type("XTNJX"); // not while the game's picture is shown
    EXPECT_EQ(m68k_main_context.pc, 0x312);

    debugview_mode = 3;
    // The five keys after the T's add up to 111110 steps. D0 counts one for every two
    // instructions, hence the half, 55555. This also shows that the VDP screen steps the main
    // 68000.
    type("TTTTYUIOP");
    EXPECT_EQ(m68k_main_context.data_regs[0], 111110 / 2);

    debugview_mode = 1;
    // SR was 2700, which masks interrupts up to level 6. With the supervisor bit alone the mask is
    // 0, and the step can take the interrupt that J raises.
    m68k_main_context.sr = m68k_sr_supervisor;
    type("JT");
    EXPECT_EQ(m68k_main_context.pc, 0x400);
}

TEST_F(DebugView, MemoryViewsWrapAroundTheirMemories) {
    start_traced();
    bus_main_write_word(0xFFFFFE, 0xABCD);
    bus_main_write_word(0xFF0000, 0x1234);
    // Work RAM is 64 KB, so this offset shows as FFF8. A row has six words: the fourth is at FFFE,
    // and the fifth comes from 0000.
    debugview_mem_offset = 0x1FFF8;
    EXPECT_TRUE(shows("FFF8:0000 0000 0000 ABCD 1234 0000", 1, 146));
    debugview_mem_offset = 0;
    // Together these keys move 12 bytes back, one row, which passes 0 and lands on FFF4.
    type("SDFWERR");
    EXPECT_TRUE(shows("FFF4:0000 0000 0000 0000 0000 ABCD", 1, 146));
}

TEST_F(DebugView, ShowsAndStepsTheZ80) {
    start_traced();
    debugview_mode = 2;
    // LD A,7Fh, INC A and HALT. 7F + 1 is 80 with sign, half carry and overflow set, so F is 94. N
    // then passes the HALT by one byte without running it, and the PC is 4.
    std::ranges::copy(Bytes{0x3E, 0x7F, 0x3C, 0x76}, z80_ram.begin());
    z80_bank = 0x128000;
    EXPECT_TRUE(shows("0000: 3E7F        LD A,7Fh", 1, 13, osd_style_red));
    EXPECT_TRUE(shows("0000:3E 7F 3C 76 00", 1, 146));
    type("TTN");
    EXPECT_EQ(z80_context.pc, 4);
    EXPECT_TRUE(shows("AF =8094", 162, 146));
    EXPECT_TRUE(shows("S=1 Z=0 Y=0 H=1 X=0 P=1 N=0 C=0", 162, 178));
    EXPECT_TRUE(shows("Bank68K=00128000 State=01", 162, 194));
}

TEST_F(DebugView, PatternsAndPalettesFollowTheSelection) {
    start_traced();
    debugview_mode = 3;
    vdp_cram[0] = 0x222;
    vdp_cram[16] = 0x444;
    vdp_cram[16 + 5] = 0xFFFF; // as a state may hold it
    // Sixteen tiles of 32 bytes make a row, so tile 17 is the second of the second row. A row of
    // pixels takes 4 bytes, and the word at byte 2 holds pixels 4 to 7: 0x0050 gives pixel 6
    // colour 5. The array holds words, hence the division by 2.
    vdp_vram[(0xD000 + 17 * 32 + 2 * 4 + 2) / 2] =
        0x0050; // second row, second tile, pixel 6 of row 2
    // More presses than needed, to meet the limit: 24 rows of 0x200 bytes from D000 end just at
    // the 64 KB of VRAM. The second row is then D200.
    press(key_plus, 200);
    press(key_star, 16 + 4 + 1); // line 1, in shadow
    EXPECT_TRUE(shows("D200", 2, 19));

    // Shadow halves a colour: the valid bits of 0xFFFF are 0xEEE, which gives 0x777, and 0x222
    // gives 0x111. Colour 0 shows the backdrop from vdp_cram[0], not the 0x444 of its own line.
    const u32 grey = vdp_color_table32[vdp_code_opaque | 0x777];
    const u32 backdrop = vdp_color_table32[vdp_code_opaque | 0x111];
    EXPECT_EQ(pixel(30 + 8 + 6, 10 + 8 + 2), grey);
    EXPECT_EQ(pixel(30 + 8 + 7, 10 + 8 + 2), backdrop);
    // The last pixel of the grid: 30 + 16 * 8 - 1 across and 10 + 24 * 8 - 1 down.
    EXPECT_EQ(pixel(157, 201), backdrop);
    EXPECT_EQ(pixel(180 + 5 * 8, 18), grey);
    EXPECT_EQ(pixel(307, 17) & pixel(180, 26), 0xFFFFFFFF);

    const Override depth(vdp_screen_32bit, false);
    debugview_draw_screen();
    EXPECT_EQ(vdp_screen16[18 * vdp_screen_pitch + 220],
              vdp_color_table16[vdp_code_opaque | 0x777]);
    press(key_minus, 200);
    EXPECT_EQ(debugview_pattern_offset, 0);
}

TEST_F(DebugView, TheVdpKeysLeaveAStateThatLoads) {
    start_genesis(fixture("demo.bin"));
    run_frames(10);
    vdp_state.status = vdp_status_dma_busy | vdp_status_vblank;
    // The line number stops at 319 going up, and at 0 under the L's below. C, V and / turn the two
    // status bits set above off and the horizontal blank on.
    type(std::string(100, ';') + "CV/");
    EXPECT_TRUE(shows("During V Blank 0  During H Blank  1", 162, 102));
    EXPECT_TRUE(shows("DMA Busy 0  PAL Mode 0 Line Num 319", 162, 110));
    EXPECT_TRUE(state_check_genesis(genesis_state()));
    type(std::string(400, 'L'));
    EXPECT_EQ(vdp_state.current_line, 0);
}

TEST_F(DebugView, LookingAtPortsDoesNotReadThem) {
    start_genesis(fixture("demo.bin"));
    run_frames(10);
    // A real read of the VDP's status clears the collision flag, and one of its data port moves
    // the address on, so a stray read would show in the state.
    vdp_state.status |= vdp_status_collision;
    vdp_state.access_code = VdpAccess::read_vram;
    // Puts the page of the VDP ports in the cartridge's space as well, which is why 0x080000 is
    // among the ports below.
    bus_main_switch_bank(1, bus_main_read_page(0xC00000));
    io_lag_flag = true;

    for (const u32 port : {0xC00000, 0xA10000, 0xA11100, 0xA07F04, 0x080000}) {
        // The port comes into view three ways at once: as code at the PC, through the Z80's bank,
        // and in the memory dump, where 0x8000 is the start of the Z80's banked window.
        m68k_main_context.pc = port;
        z80_bank = port & z80_bank_mask;
        debugview_mem_offset = port == 0xA07F04 ? 0x7F04 : 0x8000;
        const Bytes before = genesis_state();
        for (debugview_mode = 1; debugview_mode <= 3; ++debugview_mode) {
            debugview_draw_screen();
            ASSERT_TRUE(genesis_state() == before) << std::hex << port << ", " << debugview_mode;
        }
    }
}

TEST_F(DebugView, ShowsAndStepsEachSh2) {
    start_32x(fixture("32x_test.bin"));
    run_frames(5);
    std::ranges::copy(Bytes{0xE1, 0x12, 0xE2, 0x34, 0x00, 0x09}, sh2_sdram.begin());
    for (Sh2Context* cpu : {&sh2_master, &sh2_slave}) {
        cpu->status = 0;
        // A mask of 15 holds the interrupt that J raises, so it stays pending at level 12 where
        // the test can see it.
        cpu->interrupt_mask = 15;
        sh2_set_pc(*cpu, sh2_sdram_address + sh2_pc_lead);
    }

    debugview_mode = 8;
    EXPECT_TRUE(shows("00000:E112 E234 0009", 1, 146));
    EXPECT_TRUE(shows("06000000:E112   mov", 1, 13, osd_style_red));
    // N skips the move to R1 and T runs the move to R2. The master has not moved meanwhile, so its
    // own single step below still finds the first instruction.
    type("NTJ");
    EXPECT_EQ(sh2_slave.r[2], 0x34);
    EXPECT_EQ(sh2_slave.pending_level, 12);
    debugview_mode = 9;
    type("T");
    EXPECT_EQ(sh2_master.r[1], 0x12);
    EXPECT_EQ(sh2_master.pc, sh2_sdram_address + 2);

    dreq_set_active(false);
    sys32x_regs.dreq.length = 8;
    dreq_set_active(true);
    for (u16 word = 0x1111; word <= 0x4444; word += 0x1111)
        dreq_write_fifo(word);
    sys32x_regs.sh2_owns_vdp = true;
    const Bytes before = sega32x_state();
    debugview_mode = 7;
    // M012 is the FIFO, where a real read would take a word out. The view shows the first word,
    // and the equal states prove that it is still there.
    EXPECT_TRUE(shows("M010=0008 M012=1111", 162, 30));
    EXPECT_TRUE(sega32x_state() == before);
}

TEST_F(DebugView, TheMainLoopRunsNoFrameAndHandsOverTheKeysThatAreNoHotkeys) {
    open_game("traced.bin", fixture("traced.bin"));
    debugview_mode = 1;
    // T reaches the debug view as a single step, while Ctrl+O is a hotkey and comes out as a
    // command. A frame run by the loop would carry the PC beyond 0x300, yet the screen must still
    // be presented.
    host.input.presses = {{20, 'T'}, {24, 'O', modifier_ctrl}};
    pass_for(100);
    EXPECT_EQ(m68k_main_context.pc, 0x300);
    EXPECT_EQ(commands, std::vector{CommandId::open_rom});
    EXPECT_EQ(video_frame_count, 0);
    EXPECT_GE(host.display.presented, 10);
}

} // namespace
} // namespace kesh
