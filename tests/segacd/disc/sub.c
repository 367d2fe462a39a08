// The test disc's program on the sub 68000: it checks word RAM in both layouts, the interrupts,
// each destination of the CD controller, a rotated stamp and backup RAM, then plays PCM and both
// kinds of CD audio for the tests to hear, and keeps busy drawing stamps.
#include "test_disc.h"

#define GATE(offset) REG8(sub_gate + (offset))
#define GATE16(offset) REG16(sub_gate + (offset))
// The chip's registers lie on odd bytes, two apart: register 7 is at 0xFF000F.
#define PCM(register) REG8(0xFF0001 + 2 * (register))

enum {
    word_ram = 0x080000,
    bank = 0x0C0000,
    wave_window = 0xFF2000,
    backup_ram = 0xFE0000,

    memory_mode = 0x03,
    cdc_mode = 0x04,
    cdc_index = 0x05,
    cdc_data = 0x07,
    host_data = 0x08,
    dma_address = 0x0A,
    timer = 0x31,
    interrupt_mask = 0x33,
    cdd_status = 0x38,
    cdd_command = 0x42,

    // Controller registers, and destinations.
    ifstat = 1,
    dbc = 2,
    head = 4,
    pt = 8,
    ctrl0 = 10,
    stat3 = 15,
    to_main = 2,
    to_sub = 3,
    to_pcm = 4,
    to_prg_ram = 5,
    to_word_ram = 7,

    timer_ticks_per_frame = 18, // a count of 30 is 14.5 lines

    disc_scenario = 0x6300, // byte 0x300 of sector 0
};

// The checks wait on these: level 1 tells that a stamp is drawn, 2 comes from the main 68000, 3
// from the timer, 4 from the drive and 5 from the CD controller.
extern volatile u16 interrupt_counts[6]; // by level, counted in sub_start.s
extern void install_vectors(void);

static volatile u16* const command_words = (u16*)(sub_gate + 0x10);
static volatile u16* const status_words = (u16*)(sub_gate + 0x20);

// Gathered here and published once, before step_checked is reported, so the main 68000 can't take
// a half-done set for the result.
static u16 results;
static u8 sector[2048];

static void reached(u16 step) {
    status_words[1] = step;
}

// Waits for exactly this step, without a time limit: the main 68000 must leave its answer standing
// until it has been seen.
static void wait_for_main(u16 step) {
    while (command_words[0] != step) {
    }
}

static void pass(u16 check, int passed) {
    if (passed)
        results |= check;
}

// The u16 difference survives the counter's wrap: from 65530 to 4 is 10 ticks. The whole wait has
// to stay below 65536 ticks.
static void wait_frames(u16 frames) {
    const u16 start = interrupt_counts[3];
    while ((u16)(interrupt_counts[3] - start) < frames * timer_ticks_per_frame) {
    }
}

// The quotient in the low word, the remainder in the high one.
static u32 divide(u32 dividend, u16 divisor) {
    // The quotient must fit 16 bits, or divu leaves the dividend as it was. 166 / 75 gives 2 in
    // the low word and 16 in the high one.
    __asm__("divu.w %1, %0" : "+d"(dividend) : "dmi"(divisor));
    return dividend;
}

static u8 tens(u8 value) {
    return (u8)divide(value, 10);
}

static u8 units(u8 value) {
    return (u8)(divide(value, 10) >> 16);
}

// The last write runs the command.
static void drive(u8 command, u8 n2, u8 n3, u8 n4, u8 n5, u8 n6, u8 n7) {
    const u8 nibbles[] = {command, 0, n2, n3, n4, n5, n6, n7};
    for (int i = 0; i < 8; ++i)
        GATE(cdd_command + i) = nibbles[i];
    GATE(cdd_command + 8) = 0;
    GATE(cdd_command + 9) = 0;
}

// The digits go out one to a nibble: 0:02:16 is sent as 3, 0, 0, 0, 0, 2, 1, 6.
static void play(u8 minute, u8 second, u8 frame) {
    drive(3, tens(minute), units(minute), tens(second), units(second), tens(frame), units(frame));
}

static void pause(void) {
    drive(6, 0, 0, 0, 0, 0, 0);
}

// The start of a track, from the drive's table of contents.
static void track_start(u8 track, u8* minute, u8* second, u8* frame) {
    drive(2, 0, 5, tens(track), units(track), 0, 0);
    // The drive answers in its own time. Until the report's second nibble is the 5 that was asked
    // for, the digits after it belong to another report. A frame's tens digit is at most 7, so the
    // mask below loses none of it.
    while (GATE(cdd_status + 1) != 5) {
    }
    *minute = GATE(cdd_status + 2) * 10 + GATE(cdd_status + 3);
    *second = GATE(cdd_status + 4) * 10 + GATE(cdd_status + 5);
    *frame = (GATE(cdd_status + 6) & 7) * 10 + GATE(cdd_status + 7);
}

// The controller moves its index on after a data access, so code that needs neighbouring registers
// sets the index once and then reads or writes in a row.
static u8 read_register(u8 index) {
    GATE(cdc_index) = index;
    return GATE(cdc_data);
}

static void write_register(u8 index, u8 value) {
    GATE(cdc_index) = index;
    GATE(cdc_data) = value;
}

static u8 from_bcd(u8 value) {
    return (u8)((value >> 4) * 10 + (value & 15));
}

// Waits for the block at `lba` to be decoded, and returns where it lies in the buffer.
static u16 wait_for_block(s16 lba) {
    write_register(stat3, 0); // resets the controller
    write_register(ifstat, 0x22);
    write_register(ctrl0, 0x84);
    write_register(ctrl0 + 1, 0);
    // Times on the disc run 150 sectors ahead of block numbers. Block 16 becomes 166, which is 2
    // seconds and 16 frames, so the drive is sent to 0:02:16.
    const u32 seconds = divide(lba + 150, 75);
    const u8 frame = (u8)(seconds >> 16);
    const u32 minutes = divide((u16)seconds, 60);
    play((u8)minutes, (u8)(minutes >> 16), frame);
    for (;;) {
        while (read_register(ifstat) & 0x20) {
        }
        GATE(cdc_index) = head;
        const u8 minute = from_bcd(GATE(cdc_data));
        const u8 second = from_bcd(GATE(cdc_data));
        const u8 block = from_bcd(GATE(cdc_data));
        GATE(cdc_index) = pt;
        const u16 low = GATE(cdc_data);
        const u16 position = GATE(cdc_data) << 8 | low;
        // Read last, after the header and the pointer: this ends the block's turn, and ifstat's
        // bit goes back up until another one is decoded.
        read_register(stat3);
        // The way back from the header's time: 0:02:16 is 2 * 75 + 16 - 150 = 16. The s16 limits
        // this to blocks below 32768.
        const s16 found = (s16)((u16)(minute * 60 + second) * 75u + block) - 150;
        if (found == lba)
            return position;
        // The drive has run past the block without its being caught, and playing on would not
        // bring it back, so it seeks again.
        if (found > lba + 2)
            play((u8)minutes, (u8)(minutes >> 16), frame);
    }
}

// The destination and address must stand before the trigger. The data begins 4 bytes after the
// block's header, and the count is one less than 2048. For the memory destinations the address
// counts 8 bytes: 0x40000 is passed as 0x8000, which fits the register.
static void start_transfer(u16 position, u8 destination, u16 address) {
    GATE(cdc_mode) = destination;
    GATE16(dma_address) = address;
    GATE(cdc_index) = dbc;
    GATE(cdc_data) = 0xFF; // 2047
    GATE(cdc_data) = 0x07;
    GATE(cdc_data) = (u8)(position + 4);
    GATE(cdc_data) = (u16)(position + 4) >> 8;
    GATE(cdc_data) = 0; // DTTRG
}

static void wait_for_transfer(void) {
    while (!(GATE(cdc_mode) & 0x80)) {
    }
    pause();
}

// Sector 16 of the data track is the first volume descriptor of the file system.
static int is_descriptor(volatile u8* bytes, u16 stride) {
    static const char name[] = "CD001";
    for (int i = 0; i < 5; ++i) {
        // The name follows the descriptor's type byte, hence i + 1. In wave RAM a byte takes two
        // addresses, which is what a stride of 2 is for.
        if (bytes[(i + 1) * stride] != (u8)name[i])
            return 0;
    }
    return 1;
}

static void copy_descriptor(u8 destination, u16 address) {
    start_transfer(wait_for_block(16), destination, address);
    wait_for_transfer();
}

static void check_word_ram(void) {
    volatile u16* const shared = (u16*)(word_ram + 0x10000);
    wait_for_main(step_2m_given);
    // The step alone doesn't show that the RAM has changed hands; this bit does, and nothing may
    // touch word RAM before it.
    while (!(GATE(memory_mode) & 2)) {
    }
    int same = 1;
    for (u16 i = 0; i < 256; ++i) {
        same &= shared[i] == (u16)(i * 3 + 1);
        shared[i] = i * 5 + 2;
    }
    pass(sub_word_ram_2m, same);
    // Gives the RAM back before the step is reported, so that the main 68000 finds it on its side.
    GATE(memory_mode) = 1;
    reached(step_2m_returned);

    wait_for_main(step_2m_returned);
    GATE(memory_mode) = 4; // the main 68000 has bank 0, this one bank 1
    for (u16 dot = 0; dot < 64; ++dot)
        REG8(word_ram + dot) = dot & 15;
    REG16(bank + 0x100) = 0x1357;
    reached(step_1m_drawn);

    wait_for_main(step_1m_drawn);
    const int asked = (GATE(memory_mode) & 2) != 0;
    GATE(memory_mode) = 5;
    // After the swap this side holds the bank in which the main 68000 left 0x2468, and the request
    // bit must have gone out.
    pass(sub_word_ram_swap, asked && REG16(bank) == 0x2468 && !(GATE(memory_mode) & 2));
    reached(step_1m_swapped);

    wait_for_main(step_1m_swapped);
    // Two dots, 3 and 0. Underwriting 5 fills just the empty one, giving 3 and 5; overwriting with
    // 0 and 7 leaves the 3 and replaces the 5. Dots 0x100 and 0x101 share byte 0x80 of the bank,
    // which then reads 0x37.
    REG8(word_ram + 0x100) = 3;
    REG8(word_ram + 0x101) = 0;
    GATE(memory_mode) = 5 | 0x08; // underwrite
    REG8(word_ram + 0x100) = 5;
    REG8(word_ram + 0x101) = 5;
    GATE(memory_mode) = 5 | 0x10; // overwrite
    REG8(word_ram + 0x100) = 0;
    REG8(word_ram + 0x101) = 7;
    pass(sub_dot_priority, REG8(bank + 0x80) == 0x37);
    GATE(memory_mode) = 1;
}

static void check_transfers(void) {
    copy_descriptor(to_prg_ram, 0x40000 / 8);
    pass(sub_dma_prg_ram, is_descriptor((u8*)0x40000, 1));

    copy_descriptor(to_word_ram, 0x10000 / 8);
    pass(sub_dma_word_ram, is_descriptor((u8*)(word_ram + 0x10000), 1));

    GATE(memory_mode) = 4;
    copy_descriptor(to_word_ram, 0x800 / 8);
    pass(sub_dma_bank, is_descriptor((u8*)(bank + 0x800), 1));
    GATE(memory_mode) = 1;

    PCM(7) = 0x01; // the window on the second 4 KB
    // 0x100 stands for 0x800 bytes of addresses, or 0x400 wave bytes into the window.
    copy_descriptor(to_pcm, 0x100);
    pass(sub_dma_pcm, is_descriptor((u8*)(wave_window + 2 * 0x400), 2));

    start_transfer(wait_for_block(16), to_sub, 0);
    // The first word must be waiting before the loop reads. After 1024 of them the end bit has to
    // be set, which the check below includes.
    while (!(GATE(cdc_mode) & 0x40)) {
    }
    for (u16 i = 0; i < sizeof sector; i += 2) {
        const u16 word = GATE16(host_data);
        sector[i] = word >> 8;
        sector[i + 1] = (u8)word;
    }
    pause();
    pass(sub_host_read, is_descriptor(sector, 1) && (GATE(cdc_mode) & 0x80));

    start_transfer(wait_for_block(16), to_main, 0);
    reached(step_main_host_read);
    wait_for_main(step_main_host_read);
    pause();
}

// Stamp 1, turned a quarter, fills the image's 16 by 16 dots: dot (x, y) is the stamp's (15 - y,
// x).
static u8 stamp_dot(u16 column, u16 row) {
    // Columns count 3 and rows 1, so a stamp turned the wrong way doesn't match: (1, 0) is 3 where
    // (0, 1) is 1.
    return (column * 3 + row) & 15;
}

static void draw_stamp(void) {
    for (u16 i = 0; i < 256; ++i)
        REG16(word_ram + 0x10000 + 2 * i) = 0; // the map
    REG16(word_ram + 0x10000) = 0x2001;
    for (u16 row = 0; row < 16; ++row) {
        for (u16 column = 0; column < 16; column += 2) {
            // Cells are stored down the columns, 64 bytes for two of them. Dot (10, 3) lies in
            // byte 64 + 12 + 1 of the stamp, and stamp 1 begins at 0x80.
            REG8(word_ram + 0x80 + (column >> 3) * 64 + row * 4 + ((column & 7) >> 1)) =
                stamp_dot(column, row) << 4 | stamp_dot(column + 1, row);
        }
    }
    for (u16 i = 0; i < 64; ++i)
        REG16(word_ram + 0x20000 + 2 * i) = 0xFFFF;
    // An entry holds the start in eighths of a dot and the step in 2048ths: line n begins n dots
    // down, and 0x800 moves one dot to the right.
    for (u16 line = 0; line < 16; ++line) {
        volatile u16* const entry = (u16*)(word_ram + 0x30000 + 8 * line);
        entry[0] = 0;
        entry[1] = line * 8;
        entry[2] = 0x800;
        entry[3] = 0;
    }
    GATE16(0x58) = 0;
    GATE16(0x5A) = 0x10000 / 4;
    GATE16(0x5C) = 1; // two cells to a column
    GATE16(0x5E) = 0x20000 / 4;
    GATE16(0x60) = 0;
    GATE16(0x62) = 16;
    GATE16(0x64) = 16;
    // This write starts the drawing, so the map, stamp, table and other registers must be ready by
    // now.
    GATE16(0x66) = 0x30000 / 4;
}

static void check_stamp(void) {
    // Taken before the drawing starts, or an early interrupt would be missed and the wait below
    // would not end.
    const u16 before = interrupt_counts[1];
    draw_stamp();
    while (interrupt_counts[1] == before) {
    }
    int same = !(GATE16(0x58) & 0x8000);
    for (u16 line = 0; line < 16; ++line) {
        for (u16 x = 0; x < 16; ++x) {
            const u8 byte = REG8(word_ram + 0x20000 + line * 4 + (x >> 3) * 64 + ((x & 7) >> 1));
            const u8 dot = x & 1 ? byte & 15 : byte >> 4;
            same &= dot == stamp_dot(15 - line, x);
        }
    }
    pass(sub_stamp, same);
}

static void check_backup_ram(void) {
    static const char mark[] = "KESH";
    for (int i = 0; i < 4; ++i)
        REG8(backup_ram + 2 * i + 1) = mark[i];
    // The RAM repeats after 0x4000 addresses, and its byte shows in both halves of a word: the E
    // at offset 3 reads as 0x4545.
    pass(sub_backup_ram, REG8(backup_ram + 0x4001) == 'K' && REG16(backup_ram + 2) == 0x4545);
}

static void play_pcm(void) {
    PCM(7) = 0x00; // the first window, the chip off
    for (u16 i = 0; i < 0xFFF; ++i)
        REG8(wave_window + 2 * i) = i & 16 ? 0xC0 : 0x40;
    // 0xFF is the chip's end mark, which sends it back to the loop address, here 0. The 4095 bytes
    // before it hold the square.
    REG8(wave_window + 2 * 0xFFF) = 0xFF;
    PCM(7) = 0xC0; // on, channel 0
    PCM(0) = 0xFF;
    PCM(1) = 0xFF;
    PCM(2) = 0x00;
    PCM(3) = 0x08; // a wave byte each sample of the chip
    PCM(4) = 0;
    PCM(5) = 0;
    PCM(6) = 0;
    PCM(8) = 0xFE;
    status_words[2] = sound_pcm;
    wait_frames(40);
    PCM(8) = 0xFF;
    PCM(7) = 0x40;
}

static void play_track(u8 track, u8 seconds, u8 frames, u16 sound) {
    u8 minute, second, frame;
    track_start(track, &minute, &second, &frame);
    // Frames carry into seconds before seconds carry into minutes. One carry each is enough while
    // the offsets stay below 75 frames and 60 seconds: 60 + 37 becomes 22 and a second more.
    frame += frames;
    if (frame >= 75) {
        frame -= 75;
        ++second;
    }
    second += seconds;
    if (second >= 60) {
        second -= 60;
        ++minute;
    }
    play(minute, second, frame);
    status_words[2] = sound;
    wait_frames(60);
    pause();
}

// Plays track 3 and draws stamps, and keeps doing both.
static void keep_busy(void) {
    u8 minute, second, frame;
    track_start(3, &minute, &second, &frame);
    play(minute, second, frame);
    status_words[2] = sound_mp3;
    for (;;) {
        draw_stamp();
        while (GATE16(0x58) & 0x8000) {
        }
    }
}

void sub_main(void) {
    install_vectors();
    // Bits 1 to 5 let levels 1 to 5 through. The vectors are in place by then, and the status
    // register opens the processor to interrupts last.
    GATE(interrupt_mask) = 0x3E;
    GATE(timer) = 30;
    __asm__ volatile("move.w #0x2000, %sr");
    if (REG8(disc_scenario) == scenario_busy)
        keep_busy();

    check_word_ram();
    reached(step_level2);
    wait_for_main(step_level2);
    while (!interrupt_counts[2]) {
    }
    pass(sub_level2, 1);
    check_transfers();
    check_stamp();
    check_backup_ram();
    // Read this late because the transfers and waits above are what give these three levels time
    // to occur.
    pass(sub_timer, interrupt_counts[3] != 0);
    pass(sub_drive, interrupt_counts[4] != 0);
    pass(sub_controller, interrupt_counts[5] != 0);
    status_words[0] = results;
    reached(step_checked);

    play_pcm();
    play_track(2, 2, 37, sound_binary);
    play_track(3, 0, 0, sound_mp3);
    status_words[2] = sound_looping;
    for (;;) {
        draw_stamp();
        while (GATE16(0x58) & 0x8000) {
        }
    }
}
