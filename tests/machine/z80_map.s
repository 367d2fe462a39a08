; Touches each area of the Z80's address space once.

        ld      sp, 0x1800
        ld      hl, 0x1234
        ld      (0x3FFF), hl            ; the RAM's mirror

        ld      hl, 0xC02A
        ld      (0x5FFC), hl            ; an FM register and its data in one word

        ld      a, 0x95
        ld      (0x7F11), a             ; the PSG
        ld      a, 0x91
        ld      (0x7F13), a             ; not the PSG
        ld      hl, 0xBEEF
        ld      (0x7F00), hl            ; VDP data
        ld      a, (0x7F04)
        ld      (0x1000), a

        xor     a
        call    fill_bank
        ld      de, (0x8100)            ; the cartridge's header
        inc     a
        call    fill_bank
        xor     a
        ld      (0x6100), a             ; not the bank register
        ld      (0x8010), de            ; work RAM
        halt

fill_bank:
        ld      b, 9
shift:  ld      (0x60FF), a
        djnz    shift
        ret
