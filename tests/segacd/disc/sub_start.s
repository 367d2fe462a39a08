/* The way into the sub 68000's C, and its interrupts, which only count. */

        .section .entry, "ax"
        .globl  _start
_start: lea     bss_start, a0
        lea     bss_end, a1
1:      clr.w   (a0)+
        cmpa.l  a1, a0
        blo.s   1b
        jmp     sub_main

        .text
        .globl  install_vectors
install_vectors:
        lea     0x64, a0                /* levels 1 to 5 */
        move.l  #level1, (a0)+
        move.l  #level2, (a0)+
        move.l  #level3, (a0)+
        move.l  #level4, (a0)+
        move.l  #level5, (a0)+
        rts

        .irp    level, 1, 2, 3, 4, 5
level\level:
        addq.w  #1, interrupt_counts + 2 * \level
        rte
        .endr

        .bss
        .globl  interrupt_counts
        .even
interrupt_counts:
        .skip   12
