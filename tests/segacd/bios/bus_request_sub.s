/* Counts in the first communication status word, 30 cycles a count, for as long as it runs. */

        .equ    status0,        0xFF8020

        .text
        .long   0x080000                /* the stack */
        .long   start
        .rept   62
        .long   start
        .endr

start:  moveq   #0, d0
1:      addq.w  #1, d0                  /* 4 */
        move.w  d0, (status0).l         /* 16 */
        bra.s   1b                      /* 10 */
