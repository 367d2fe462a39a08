/* The 32X test cartridge, as the 68000 runs it. It starts the adapter in the customary way, talks
   to the SH-2s once by each means, and then hands the pad to the master in every frame.

   The picture is in packed pixels, in direct colour while A is held, and in run lengths while B is.
   C inverts its priority and Right scrolls it. A white bar of the Genesis stands at x 144 to 175.

   The program is assembled at 0 and runs at 0x880000, so it refers to itself relative to the PC. */

        .include "cartridge.inc"

        .equ    progress,       work_ram + 0x00 /* word: the last step completed, of 5 */
        .equ    echo,           work_ram + 0x02 /* word: the slave's answer */
        .equ    dreq_sum,       work_ram + 0x04 /* word: the master's sum of what it was sent */
        .equ    banked,         work_ram + 0x06 /* word: read through the ROM window */
        .equ    frames,         work_ram + 0x08 /* word */
        .equ    ram_code,       work_ram + 0x100

        .equ    rom,            0x880000
        .equ    signature,      0xA130EC
        .equ    adapter,        0xA15100        /* in a5 */
        .equ    control,        0x01
        .equ    interrupts,     0x03
        .equ    dreq_control,   0x07
        .equ    dreq_length,    0x10
        .equ    dreq_fifo,      0x12
        .equ    master_port,    0x20
        .equ    slave_port,     0x24
        .equ    checksum_port,  0x28
        .equ    pad_port,       0x2C

        .text
        .long   0xFFFE00
        .rept   63
        .long   power_on
        .endr
        .ascii  "SEGA 32X"
        .org    0x120, ' '
        .ascii  "32X TEST"
        .org    0x150, ' '
        .ascii  "32X TEST"
        .org    0x18E, ' '
checksum:
        .word   0x32C5
        .org    0x1F0, ' '
        .ascii  "JUE"
        .org    0x200, ' '

/* The adapter's vectors lead here, from the first. */
        .rept   29
        jmp     (rom + hang).l
        .endr
        jmp     (rom + on_vint).l

        .org    0x3D4
        .long   sh2_program, 0, sh2_program_end - sh2_program
        .long   0x06000400, 0x06000404, 0x06000000, 0x06000200

power_on:
        move.w  #0x2700, sr
        cmpi.l  #0x4D415253, signature
        bne     hang
        lea     adapter, a5
1:      btst    #7, control(a5)
        beq.s   1b

/* Enabling the adapter takes the cartridge away from under the program, so it is done from RAM. */
        lea     enable(pc), a0
        lea     ram_code, a1
        moveq   #(enabled - enable) / 2 - 1, d0
1:      move.w  (a0)+, (a1)+
        dbra    d0, 1b
        jmp     ram_code
enable: move.b  #1, control(a5)
        jmp     (rom + enabled).l
enabled:
        move.w  #1, progress
        move.w  0x900000 + checksum, banked

        move.b  #3, control(a5)
1:      move.w  checksum_port(a5), d0
        beq.s   1b
        cmp.w   checksum(pc), d0
        bne     hang
1:      cmpi.l  #0x4D5F4F4B, master_port(a5)
        bne.s   1b
1:      cmpi.l  #0x535F4F4B, slave_port(a5)
        bne.s   1b
        clr.l   master_port(a5)
        clr.l   slave_port(a5)
        move.w  #2, progress

/* The slave answers a command with the word's complement. Each SH-2 writes 1 when it is ready. */
1:      cmpi.w  #1, slave_port(a5)
        bne.s   1b
        move.w  #0x1234, slave_port(a5)
        move.b  #2, interrupts(a5)
1:      move.w  slave_port + 2(a5), d0
        beq.s   1b
        move.w  d0, echo
        move.w  #3, progress

/* The master arms its DMA on a command, and answers with the sum of the words 1 to 32. */
1:      cmpi.w  #1, master_port(a5)
        bne.s   1b
        move.w  #32, dreq_length(a5)
        move.b  #4, dreq_control(a5)
        move.b  #1, interrupts(a5)
        moveq   #1, d0
1:      btst    #7, dreq_control(a5)
        bne.s   1b
        move.w  d0, dreq_fifo(a5)
        addq.w  #1, d0
        cmpi.w  #32, d0
        bls.s   1b
1:      move.w  master_port + 2(a5), d0
        beq.s   1b
        move.w  d0, dreq_sum
        move.w  #4, progress

        vdp_set 2, 0x30
        vdp_set 4, 0x07
        vdp_set 5, 0x78
        vdp_set 12, 0x81
        vdp_set 13, 0x3F
        vdp_set 15, 2
        vdp_set 16, 0x01
        cram_write 0
        move.l  #0x04000EEE, vdp_data
        vram_write 0x20
        moveq   #15, d0
1:      move.w  #0x1111, vdp_data
        dbra    d0, 1b
        vram_write 0xC000
        moveq   #27, d0
1:      moveq   #0, d1
2:      move.w  d1, d2
        subi.w  #18, d2
        cmpi.w  #4, d2
        scs     d2
        andi.w  #1, d2
        move.w  d2, vdp_data
        addq.w  #1, d1
        cmpi.w  #64, d1
        bne.s   2b
        dbra    d0, 1b
        vdp_set 1, 0x64
        move.b  #0x40, pad1_control
        move.w  #5, progress
        move.w  #0x2000, sr
hang:   bra.s   hang

on_vint:
        addq.w  #1, frames
        read_pad d0
        move.b  d0, pad_port + 1(a5)
        rte

        .balign 4
sh2_program:
        .incbin "32x_test_sh2.bin"
        .balign 4
sh2_program_end:
