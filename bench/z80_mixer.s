; A sound driver that is never idle: it mixes two voices from the bank window, feeds the DAC, and
; now and then steps through its tracks.

        .text
        ld      sp,0x2000
        ld      de,0x8000
frame:  ld      hl,0xC000
        ld      b,64
sample: ld      a,(de)
        inc     e
        srl     a
        ld      c,a
        ld      a,(hl)
        inc     hl
        and     0xFE
        rrca
        add     a,c
        ld      (0x4001),a
        ld      a,(0x4000)
        bit     0,a
        call    nz,tracks
        djnz    sample
        call    tracks
        jp      frame

tracks: push    bc
        push    de
        push    hl
        ld      ix,0x1000
        ld      de,16
        ld      b,9
track:  dec     (ix+0)
        ld      l,(ix+2)
        ld      h,(ix+3)
        add     hl,de
        ld      (ix+2),l
        ld      (ix+3),h
        ld      a,l
        cp      0x80
        jr      c,quiet
        set     1,(ix+1)
quiet:  add     ix,de
        djnz    track
        ld      hl,0x1000
        ld      de,0x1100
        ld      bc,16
        ldir
        pop     hl
        pop     de
        pop     bc
        ret
