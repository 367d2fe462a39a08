/* A game that looks at all the things which drawing or sound could disturb, and never forgets them:
   the sprite bits, the counters, the FM timers, the pads and the bus request. */

        .include "cartridge.inc"

        .equ    digest,         work_ram + 0x00 /* long: everything seen so far */
        .equ    status_seen,    work_ram + 0x04 /* word: every status bit seen */
        .equ    timers_seen,    work_ram + 0x06 /* byte: likewise of the FM chip */
        .equ    z80_passes,     work_ram + 0x07 /* byte, written by the Z80 */
        .equ    player_x,       work_ram + 0x08
        .equ    frames,         work_ram + 0x0A
        .equ    history,        work_ram + 0x100
        .equ    sprite_table,   0xF000

        .macro  remember register
        move.l  digest, d6
        rol.l   #5, d6
        add.w   \register, d6
        move.l  d6, digest
        .endm

        cartridge vint=on_vint, hint=on_hint, name="PROBE"

        vdp_set 0, 0x14
        vdp_set 1, 0x74
        vdp_set 2, 0x30
        vdp_set 4, 0x07
        vdp_set 5, sprite_table >> 9
        vdp_set 10, 15
        vdp_set 12, 0x81
        vdp_set 13, 0x3F
        vdp_set 15, 2
        move.b  #0x40, pad1_control
        move.w  #128 + 40, player_x

        cram_write 0
        move.l  #0x040000EE, vdp_data
        vram_write 0x20
        moveq   #15, d0
1:      move.w  #0x1111, vdp_data
        dbra    d0, 1b

        /* Sprite 0 is the player and 1 is in its way. The rest crowd a line, without touching. */
        vram_write sprite_table + 8
        move.l  #0x00C00002, vdp_data
        move.l  #0x000100B4, vdp_data
        moveq   #3, d0
        move.w  #128, d1
1:      move.w  #0x100, vdp_data
        move.w  d0, vdp_data
        move.w  #1, vdp_data
        move.w  d1, vdp_data
        addq.w  #8, d1
        addq.w  #1, d0
        cmpi.w  #48, d0
        bne.s   1b

        z80_take_bus
        fm_set  0x24, 0xF0
        fm_set  0x26, 0xD0
        fm_set  0x27, 0x0F
        fm_set  0xB0, 0x07
        fm_set  0x50, 0x1F
        fm_set  0xA4, 0x22
        fm_set  0x28, 0x10
        z80_run z80_program, z80_program_end
        move.w  #0x2000, sr

main:   move.w  vdp_control, d0
        or.w    d0, status_seen
        remember d0
        move.w  vdp_counters, d0
        remember d0
        moveq   #20, d0
1:      dbra    d0, 1b
        bra.s   main

on_hint:
        movem.l d0/d6, -(sp)
        move.w  #0x100, z80_busreq
        move.w  z80_busreq, d0
        remember d0
        move.b  fm_address, d0
        or.b    d0, timers_seen
        remember d0
        move.b  z80_ram + 0x1000, d0
        remember d0
        z80_release_bus
        movem.l (sp)+, d0/d6
        rte

on_vint:
        movem.l d0-d7/a0, -(sp)
        addq.w  #1, frames

        /* Every eighth frame is a lag frame. */
        moveq   #7, d0
        and.w   frames, d0
        beq.s   2f
        read_pad d0
        remember d0
        addq.w  #1, player_x
        btst    #2, d0
        beq.s   2f
        subq.w  #2, player_x

2:      vram_write sprite_table
        move.l  #0x00C00001, vdp_data
        move.w  #1, vdp_data
        move.w  player_x, vdp_data

        /* Notes, battery RAM and a DMA that is still being paid for when the frame ends. */
        move.b  digest + 3, d0
        andi.b  #0x9F, d0
        move.b  d0, psg_port
        move.w  battery_ram, d0
        remember d0
        move.w  digest + 2, battery_ram
        vdp_set 19, 0x00
        vdp_set 20, 0x20
        vdp_set 23, 0x80
        vdp_open 0x21, 0x4000
        move.w  digest + 2, vdp_data

        moveq   #0, d0
        move.b  frames + 1, d0
        lsl.w   #2, d0
        lea     history, a0
        move.l  digest, (a0, d0.w)
        movem.l (sp)+, d0-d7/a0
        rte

z80_program:
        .incbin "probe_z80.bin"
z80_program_end:
