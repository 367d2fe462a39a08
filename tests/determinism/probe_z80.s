; The probe's Z80 counts its passes between overflows of the FM timers, and feeds the DAC.

fm_address      equ     0x4000
fm_data         equ     0x4001
bank            equ     0x6000
tally           equ     0x1000          ; the 68000 reads this
passes          equ     0x8007          ; work RAM, through the window

        ld      a, 1                    ; the window onto 0xFF0000
        ld      b, 8
        ld      hl, bank
        ld      (hl), 0
shift:  ld      (hl), a
        djnz    shift

        ld      hl, tally
wait:   inc     b
        ld      a, (fm_address)
        and     3
        jr      z, wait

        add     a, b
        add     a, (hl)
        ld      (hl), a
        ld      c, a
        ld      a, 0x2A
        ld      (fm_address), a
        ld      a, c
        ld      (fm_data), a
        ld      a, 0x27
        ld      (fm_address), a
        ld      a, 0x3F
        ld      (fm_data), a
        ld      a, (passes)
        inc     a
        ld      (passes), a
        jr      wait
