// What both halves of the test disc's program share, and the tests that watch it: the registers,
// and how they report.
#pragma once

#ifndef __cplusplus
typedef unsigned char u8;
typedef signed char s8;
typedef unsigned short u16;
typedef short s16;
typedef unsigned long u32;
typedef long s32;

#define REG8(address) (*(volatile u8*)(address))
#define REG16(address) (*(volatile u16*)(address))
#endif

// The main 68000's view of the gate array, and the sub 68000's.
enum { main_gate = 0xA12000, sub_gate = 0xFF8000 };

// Each side's results, a bit for each check that passed: the main 68000's in its last command
// word, the sub 68000's in its first status word.
enum {
    main_word_ram_2m = 1 << 0,
    main_cell_view = 1 << 1,
    main_word_ram_swap = 1 << 2,
    main_host_read = 1 << 3,
    main_all = (1 << 4) - 1,

    sub_word_ram_2m = 1 << 0,
    sub_word_ram_swap = 1 << 1,
    sub_dot_priority = 1 << 2,
    sub_timer = 1 << 3,
    sub_level2 = 1 << 4,
    sub_drive = 1 << 5,
    sub_controller = 1 << 6,
    sub_dma_prg_ram = 1 << 7,
    sub_dma_word_ram = 1 << 8,
    sub_dma_bank = 1 << 9,
    sub_dma_pcm = 1 << 10,
    sub_host_read = 1 << 11,
    sub_stamp = 1 << 12,
    sub_backup_ram = 1 << 13,
    sub_all = (1 << 14) - 1,
};

// The steps of the conversation. The sub 68000 puts the one it has reached in its second status
// word; the main 68000 answers in its first command word when it has done its part.
enum {
    step_start,
    step_2m_given,
    step_2m_returned,
    step_1m_drawn,
    step_1m_swapped,
    step_level2,
    step_main_host_read,
    step_checked,
};

// What the sub 68000 plays, in its third status word, for the tests to listen.
enum {
    sound_none,
    sound_pcm,     // a square of 32 wave bytes, at 32563.2 / 32 Hz
    sound_binary,  // track 2 from 2.5 seconds in
    sound_mp3,     // track 3 from its start
    sound_looping, // the program has done its checks and keeps both processors busy
};

// What the disc is for, in byte 0x300 of its first sector.
enum {
    scenario_checks, // the checks, then the sounds, then busy
    scenario_busy,   // busy at once: track 3 plays while stamps are drawn over and over
};

// The track 2 tone is 441 Hz for 2 seconds and then 882 Hz; track 3's is 630 Hz and then 1260 Hz.
