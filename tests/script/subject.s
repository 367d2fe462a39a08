/* For scripts to watch. The picture is black, and each vertical interrupt makes these accesses. The
   second frame reads no pad. */
        .include "cartridge.inc"
        cartridge vint=on_vint

        vdp_set 1, 0x64
        vdp_set 2, 0x30                         /* plane A at 0xC000 */
        vdp_set 3, 0x34                         /* the window at 0xD000 */
        vdp_set 4, 0x03                         /* plane B at 0x6000 */
        vdp_set 5, 0x58                         /* sprites at 0xB000 */
        vdp_set 12, 0x81
        vdp_set 13, 0x2E                        /* scrolling at 0xB800 */
        move.b  #0x40, pad1_control
        z80_take_bus
        move.w  #0x100, z80_reset
        fm_set  0xB1, 0x2B                      /* channel 2: feedback 5, algorithm 3 */
        fm_set  0xB5, 0xE5
        fm_set  0x39, 0x6C                      /* its third slot */
        fm_set  0x49, 0x55
        fm_set  0x59, 0x91
        fm_set  0x69, 0x87
        fm_set  0x79, 0x09
        fm_set  0x89, 0xA4
        moveq   #0, d6
idle:   wait_interrupt
        bra.s   idle

        .org    0x400
on_vint:
        addq.l  #1, d6                          /* 0x400 */
        move.l  d6, work_ram + 0x100            /* 0x402 */
        moveq   #-2, d0                         /* 0x408 */
        move.w  d0, 0xE00200                    /* 0x40A, a mirror of work RAM */
        move.b  work_ram + 0x300, d1            /* 0x410 */
        move.b  d1, work_ram + 0x301
        cmpi.w  #2, d6
        beq.s   done
        read_pad d1
        move.b  d1, work_ram + 0x400
done:   rte
