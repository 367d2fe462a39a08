/* A few accesses and a loop, at addresses that the tests of the traces and debug screens know. */
        .include "cartridge.inc"
        cartridge vint=on_vint
        bra.w   first

        .org    0x300
first:  moveq   #-1, d1                 /* 0300 */
        lea     0xFF0010, a0            /* 0302 */
        move.l  #0x12345678, (a0)       /* 0308 */
        move.w  2(a0), d2               /* 030E */
        move.b  d2, 0xE01234            /* 0312 */
        move.w  d2, 0xE01234            /* 0318 */
        tst.b   0x120180                /* 031E */
        tst.b   0x120200                /* 0324 */
loop:   addq.l  #1, d0                  /* 032A */
        bra.s   loop                    /* 032C */

        .org    0x400
on_vint:
        rte
