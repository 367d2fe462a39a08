/* Leaves a trace of each frame, numbered from 1: in the backdrop's colour, in the pitch of a tone
   and in a log of the pad. Of every five frames the third and the fourth read no pad. */
        .include "cartridge.inc"
        cartridge vint=on_vint

        .equ    pad_log, work_ram               /* a byte for each frame, modulo 256 */

        vdp_set 1, 0x64
        vdp_set 12, 0x81
        move.b  #0x40, pad1_control
        move.b  #0x90, psg_port
        moveq   #0, d6                          /* the frame */
        lea     pad_log, a6
idle:   wait_interrupt
        bra.s   idle

on_vint:
        addq.w  #1, d6
        moveq   #7, d0
        and.w   d6, d0
        add.w   d0, d0
        cram_write 0
        move.w  d0, vdp_data
        move.b  #0x80, psg_port
        addq.b  #2, d0
        move.b  d0, psg_port

        move.l  d6, d0
        divu    #5, d0
        swap    d0
        cmpi.w  #3, d0
        bcc.s   done
        read_pad d1
        moveq   #0, d0
        move.b  d6, d0
        move.b  d1, (a6, d0.w)
done:   rte
