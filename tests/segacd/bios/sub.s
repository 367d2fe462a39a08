/* The test BIOS, as the sub 68000 runs it from program RAM. It plays the disc from its first
   sector and lets the CD controller copy sectors 0 to 7 to program RAM at 0x6000 and sectors 8 to
   15 to word RAM, then tells the main 68000 and jumps to 0x6800, sector 1.

   A sector missed while the last one was copied makes it read the disc again. */

        .equ    gate,           0xFF8000        /* in a5 */
        .equ    cdc_mode,       0x04
        .equ    cdc_index,      0x05
        .equ    cdc_data,       0x07
        .equ    dma_address,    0x0A
        .equ    sub_flag,       0x0F
        .equ    cdd_command,    0x42

        .equ    ifstat,         1
        .equ    dbc,            2
        .equ    head,           4
        .equ    pt,             8
        .equ    ctrl0,          10
        .equ    stat3,          15

        .equ    doen_decien,    0x22
        .equ    decen_wrrq,     0x84
        .equ    prg_ram,        5
        .equ    word_ram,       7
        .equ    transfer_ended, 0x80            /* EDT, in the high byte of the mode */
        .equ    loaded,         0x52
        .equ    disc_program,   0x6800

        .text
        .long   0x5F00                  /* the stack */
        .long   start
        .rept   62
        .long   ignore
        .endr

start:  move.w  #0x2700, sr
        lea     gate, a5
        move.b  #stat3, cdc_index(a5)   /* resets the controller */
        clr.b   cdc_data(a5)
        move.b  #ifstat, cdc_index(a5)
        move.b  #doen_decien, cdc_data(a5)
        move.b  #ctrl0, cdc_index(a5)
        move.b  #decen_wrrq, cdc_data(a5)
        clr.b   cdc_data(a5)            /* CTRL1 */

play:   lea     play_command, a0
        lea     cdd_command(a5), a1
        moveq   #9, d0
1:      move.b  (a0)+, (a1)+
        dbra    d0, 1b
        moveq   #0, d7                  /* bit n: sector n is in place */

next:   move.b  #ifstat, cdc_index(a5)  /* wait for the decoder */
        btst    #5, cdc_data(a5)
        bne.s   next
        move.b  #head, cdc_index(a5)
        bsr     bcd                     /* minute */
        mulu    #60, d0
        move.w  d0, d1
        bsr     bcd                     /* second */
        add.w   d0, d1
        mulu    #75, d1
        bsr     bcd                     /* frame */
        add.w   d0, d1
        subi.w  #150, d1                /* the block address */
        move.b  #pt, cdc_index(a5)
        moveq   #0, d2
        move.b  cdc_data(a5), d2        /* PTL */
        move.b  cdc_data(a5), d0        /* PTH */
        lsl.w   #8, d0
        or.w    d0, d2
        move.b  #stat3, cdc_index(a5)   /* acknowledges the decoder */
        tst.b   cdc_data(a5)

        cmpi.w  #16, d1
        bhs.s   again
        tst.w   d1
        bmi.s   next
        bset    d1, d7
        bne.s   next
        bsr     copy
        cmpi.l  #0xFFFF, d7
        bne.s   next

        lea     pause_command, a0
        lea     cdd_command(a5), a1
        moveq   #9, d0
1:      move.b  (a0)+, (a1)+
        dbra    d0, 1b
        move.b  #loaded, sub_flag(a5)
        jmp     disc_program

again:  cmpi.l  #0xFFFF, d7
        bne     play
        bra     next

/* The next register as a number, from its two decimal digits. */
bcd:    moveq   #0, d0
        move.b  cdc_data(a5), d0
        move.w  d0, d3
        lsr.w   #4, d0
        mulu    #10, d0
        andi.w  #15, d3
        add.w   d3, d0
        rts

/* Sector d1, stored at d2, to its place. */
copy:   move.w  d1, d3
        moveq   #prg_ram, d4
        move.w  #0x6000 / 8, d5
        cmpi.w  #8, d3
        blo.s   1f
        subq.w  #8, d3
        moveq   #word_ram, d4
        moveq   #0, d5
1:      lsl.w   #8, d3                  /* 2048 bytes are 256 units of 8 */
        add.w   d3, d5
        move.b  d4, cdc_mode(a5)
        move.w  d5, dma_address(a5)
        move.b  #dbc, cdc_index(a5)
        move.b  #0xFF, cdc_data(a5)     /* DBCL: 2047 */
        move.b  #0x07, cdc_data(a5)     /* DBCH */
        addq.w  #4, d2                  /* past the header */
        move.b  d2, cdc_data(a5)        /* DACL */
        move.w  d2, d0
        lsr.w   #8, d0
        move.b  d0, cdc_data(a5)        /* DACH */
        clr.b   cdc_data(a5)            /* DTTRG */
2:      btst    #7, cdc_mode(a5)
        beq.s   2b
        rts

ignore: rte

play_command:   .byte   3, 0, 0, 0, 0, 2, 0, 0, 0, 0    /* play from 00:02:00 */
pause_command:  .byte   6, 0, 0, 0, 0, 0, 0, 0, 0, 0
        .even
