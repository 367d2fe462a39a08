/* The vectors, the cartridge header, and the way into C. */

        .macro  field width, text
0:      .ascii  "\text"
        .org    0b + \width, 0x20
        .endm

        .section .vectors, "a"
        .long   0xFFFE00                /* the stack */
        .long   reset
        .rept   28
        .long   ignore
        .endr
        .long   vertical_interrupt      /* level 6 */
        .rept   33
        .long   ignore
        .endr

        field   16, "SEGA GENESIS"
        field   16, "KESH"
        field   48, "KESH DEMO"         /* the name at home */
        field   48, "KESH DEMO"         /* and overseas */
        field   14, "GM 00000000-00"
        .word   0                       /* the checksum, which nothing here tests */
        field   16, "J"                 /* pads with three buttons */
        .long   0x000000, 0x00FFFF      /* ROM */
        .long   0xFF0000, 0xFFFFFF      /* RAM */
        field   64, ""                  /* no battery RAM, modem or memo */
        field   16, "JUE"

        .text
        .globl  reset
reset:  move.w  #0x2700, sr
        moveq   #0x0F, d0               /* all but the first consoles lock the VDP... */
        and.b   0xA10001, d0
        beq.s   1f
        move.l  #0x53454741, 0xA14000   /* ...until they are told "SEGA" */
1:      lea     variables_start, a0
        lea     variables_end, a1
2:      clr.l   (a0)+
        cmpa.l  a1, a0
        bne.s   2b
        jmp     main

vertical_interrupt:
        movem.l d0-d1/a0-a1, -(sp)      /* C saves the others */
        jsr     on_vertical_blank
        movem.l (sp)+, d0-d1/a0-a1
ignore: rte

        .section .rodata
        .globl  sound_driver, sound_driver_end
sound_driver:
        .incbin "demo_sound.bin"
sound_driver_end:
        .even
