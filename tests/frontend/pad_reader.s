/* Reads every button that it can in each frame, as a six-button pad is read: the four pads behind
   port 1, each chosen through port 2 as a four-pad adapter has it, and then the pad of port 2. Each
   leaves three bytes in work RAM: C B Right Left Down Up, then Start A Down Up, then C B Mode X Y
   Z, with a clear bit for a pressed button. A pad of three buttons gives its first byte again in
   the third, and port 1 without the adapter answers each choice with its own pad. */
        .include "cartridge.inc"
        cartridge vint=on_vint

        .equ    select_pad,     0x0C            /* on port 2, and the pad in bits 4 and 5 */

/* Reads a pad from the start of its sequence, which the port's timeout or a choice of pad has
   brought it back to. */
        .macro  read_six_buttons port
        move.b  #0x00, \port
        move.b  #0x40, \port                    /* the first rising edge */
        move.b  \port, (a0)+
        move.b  #0x00, \port
        move.b  \port, (a0)+
        move.b  #0x40, \port
        move.b  #0x00, \port
        move.b  #0x40, \port                    /* the third */
        move.b  \port, (a0)+
        .endm

        vdp_set 1, 0x64
        move.b  #0x40, pad1_control
        move.b  #0x7C, pad2_control
idle:   wait_interrupt
        bra.s   idle

on_vint:
        lea     work_ram, a0
        moveq   #0, d0
next:   move.b  d0, d1
        lsl.b   #4, d1
        ori.b   #select_pad, d1
        move.b  d1, pad2_data
        read_six_buttons pad1_data
        addq.b  #1, d0
        cmpi.b  #4, d0
        bne.s   next
        read_six_buttons pad2_data
        rte
