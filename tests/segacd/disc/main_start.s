/* The main 68000's half arrives in word RAM, which changes its layout under it, and so first moves
   itself to work RAM. */

        .equ    vblank_jump,    0xFFFD00

        .section .entry, "ax"
        .globl  _start
_start: lea     0x200000, a0
        lea     text_start, a1
        move.w  #0x4000 / 4 - 1, d0
1:      move.l  (a0)+, (a1)+
        dbra    d0, 1b
        jmp     moved

        .text
moved:  lea     bss_start, a0
        lea     bss_end, a1
1:      clr.w   (a0)+
        cmpa.l  a1, a0
        blo.s   1b
        jmp     main_main

        .globl  install_vertical_blank
install_vertical_blank:
        move.w  #0x4EF9, vblank_jump    /* jmp */
        move.l  #vertical_blank, vblank_jump + 2
        rts

vertical_blank:
        movem.l d0-d1/a0-a1, -(sp)
        jsr     on_vertical_blank
        movem.l (sp)+, d0-d1/a0-a1
        rte
