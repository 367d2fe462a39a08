! The slave's boot ROM: waits until the master has loaded the program, and starts its own part.

        .include "boot.inc"

        begin_boot_rom 0x0603F800

        mov.l   .Lmaster_ok, r1
1:      mov.l   @(master_status, gbr), r0
        cmp/eq  r0, r1
        bf      1b

        mov.l   .Lslave_ok, r0
        mov.l   r0, @(slave_status, gbr)
        enter_program slave_entry, slave_vbr

        .balign 4
.Lmaster_ok:
        .long   master_ok
.Lslave_ok:
        .long   slave_ok

        end_boot_rom 0x400
