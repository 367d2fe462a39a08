! The master's boot ROM: loads the cartridge's SH-2 program into SDRAM and starts it.

        .include "boot.inc"

        begin_boot_rom 0x06040000

! Clearing SDRAM takes a little over a frame. Programs count on some such delay: after releasing the
! SH-2s, a cartridge's start-up code goes on to wipe the 32X's registers, frame buffers and palette.
        mov.l   .Lsdram, r3
        mov.l   .Lsdram_size, r4
        mov     r3, r1
        add     r4, r1
        mov     #0, r0
1:      mov.l   r0, @-r1
        cmp/eq  r3, r1
        bf      1b

! Only the low bits of the two offsets count, so whole addresses do as well.
        mov.l   @(source, r8), r1
        mov.l   .Lcartridge_mask, r0
        and     r0, r1
        mov.l   .Lcartridge, r0
        or      r0, r1
        mov.l   @(destination, r8), r2
        add     #-1, r4
        and     r4, r2
        or      r3, r2
        mov.l   @(size, r8), r4
        bra     2f
        cmp/pl  r4
1:      mov.l   r0, @r2
        add     #4, r2
        add     #-4, r4
        cmp/pl  r4
2:      bt/s    1b
        mov.l   @r1+, r0

! The start-up code compares the checksum with the header's, unless that is 0.
        mov.l   .Lchecksum, r0
        mov.w   @r0, r0
        mov.w   r0, @(checksum_port, gbr)
        mov.l   .Lmaster_ok, r0
        mov.l   r0, @(master_status, gbr)

! The slave gets time to see that, before the program can use the port for something else.
        mov.w   .Lpause, r0
1:      dt      r0
        bf      1b

        enter_program master_entry, master_vbr

.Lpause:
        .word   256
        .balign 4
.Lsdram:
        .long   0x26000000
.Lsdram_size:
        .long   0x40000
.Lcartridge:
        .long   cartridge
.Lcartridge_mask:
        .long   0x3FFFFF
.Lchecksum:
        .long   cartridge + 0x18E
.Lmaster_ok:
        .long   master_ok

! Kesh copies the cartridge's start-up code over 0x36C-0x76B, so nothing of ours may lie there.
        end_boot_rom 0x36C
        .org    0x800
