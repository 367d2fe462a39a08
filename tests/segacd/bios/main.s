/* The test BIOS, as the main 68000 runs it. It holds the sub 68000, gives it its program, lets it
   go and waits until the sub 68000 has read the disc's program into word RAM, then jumps there.

   Level 4 leads through the vector whose low word the gate array overlays, and level 6 to a jump
   that the disc's program writes into work RAM. */

        .equ    gate,           0xA12000
        .equ    prg_window,     0x020000
        .equ    word_ram,       0x200000
        .equ    vblank_jump,    0xFFFD00
        .equ    loaded,         0x52            /* the sub flag byte once the program is there */

        .text
        .long   0xFFFE00                /* the stack */
        .long   start
        .rept   26
        .long   ignore
        .endr
        .long   0x00FFFFFF              /* level 4, of which the gate array gives the low word */
        .long   ignore                  /* level 5 */
        .long   vblank_jump             /* level 6 */
        .rept   33
        .long   ignore
        .endr

start:  move.w  #0x2700, sr
        lea     gate, a5
        move.b  #2, 1(a5)               /* in reset, with its bus requested */
        clr.b   2(a5)                   /* no write protection */
        clr.b   3(a5)                   /* bank 0 */
        lea     sub_program, a0
        lea     prg_window, a1
        move.w  #(sub_program_end - sub_program) / 2 - 1, d0
1:      move.w  (a0)+, (a1)+
        dbra    d0, 1b
        move.b  #1, 1(a5)               /* running */
2:      cmpi.b  #loaded, 0x0F(a5)
        bne.s   2b
        jmp     word_ram

ignore: rte

        .even
sub_program:
        .incbin "segacd_bios_sub.bin"
sub_program_end:
        .even
