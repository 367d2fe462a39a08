/* A BIOS for the main 68000 that gives the sub 68000 a program that counts, lets it run, takes its
   bus away in line 100 and gives it back in line 150. On the way it keeps the sub 68000's count in
   work RAM from 0xFF0000: in line 100 just after asking for the bus, in line 120, in line 150 just
   after giving it back, and in line 152. */

        .equ    gate,           0xA12000
        .equ    prg_window,     0x020000
        .equ    v_counter,      0xC00008
        .equ    results,        0xFF0000

        .text
        .long   0xFFFE00                /* the stack */
        .long   start
        .rept   62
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
        lea     results, a4
        moveq   #0, d0                  /* from the next frame on */
        bsr.s   wait_line
        move.b  #1, 1(a5)               /* running */

        moveq   #100, d0
        bsr.s   wait_line
        move.b  #3, 1(a5)               /* its bus requested */
        move.w  0x20(a5), (a4)+
        moveq   #120, d0
        bsr.s   wait_line
        move.w  0x20(a5), (a4)+
        move.w  #150, d0
        bsr.s   wait_line
        move.b  #1, 1(a5)               /* running again */
        move.w  0x20(a5), (a4)+
        move.w  #152, d0
        bsr.s   wait_line
        move.w  0x20(a5), (a4)+
2:      bra.s   2b

wait_line:
        cmp.b   (v_counter).l, d0
        bne.s   wait_line
        rts

ignore: rte

        .even
sub_program:
        .incbin "segacd_bus_request_sub.bin"
sub_program_end:
        .even
