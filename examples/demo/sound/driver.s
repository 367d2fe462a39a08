; Plays song.s on six FM channels and the PSG. The FM chip's timer B sets the pace, so the tempo is
; the same on every console.

fm_ports        = 0x4000        ; address and data of channels 1-3, then of channels 4-6
psg_port        = 0x7F11

fm_lfo          = 0x22
fm_timer_b      = 0x26
fm_timers       = 0x27
fm_key          = 0x28
fm_operators    = 0x30
fm_note_low     = 0xA0
fm_note_high    = 0xA4
fm_algorithm    = 0xB0
fm_outputs      = 0xB4

tick_length     = 168           ; in units of 0.3 ms
ticks_per_step  = 6
psg_silent      = 15
psg_noise       = 0xE0

; A track is a run of pairs: a note (octave * 16 + semitone) or a rest, and its length in steps.
rest            = 0
jump            = 0xFF          ; in place of a pair, followed by an address

; The record of a channel, to which IX points.
position        = 0             ; in its track
steps_left      = 2
hardware        = 3             ; FM: 0-2 and 4-6. PSG: the channel's bits of a command.
voice           = 4             ; FM only: the address of its voice
outputs         = 6             ; FM only: left, right and vibrato
attack_level    = 4             ; PSG only: the attenuation with which a note begins
fade            = 5             ; PSG only: what each tick adds to it
level           = 6             ; PSG only: where it stands
channel_size    = 7

        .macro  fm_channel number, track, sound, placing
        .word   \track
        .byte   1, \number
        .word   \sound
        .byte   \placing
        .endm

        .macro  psg_channel number, track, attenuation, fading
        .word   \track
        .byte   1, 0x80 + \number * 0x20, \attenuation, \fading, psg_silent
        .endm

; Calls a routine for each channel of a table.
        .macro  for_each table, count, routine
        ld      ix, \table
        ld      b, \count
        ld      hl, \routine
        call    visit_channels
        .endm

        .text
        di
        ld      sp, 0x2000
        ld      de, fm_lfo * 256 + 0x0A
        call    fm_write_global
        ld      de, fm_timer_b * 256 + 256 - tick_length
        call    fm_write_global
        for_each fm_channels, 6, fm_load_voice

step:   for_each fm_channels, 6, fm_step
        for_each psg_channels, 4, psg_step
        ld      c, ticks_per_step
tick:   for_each psg_channels, 4, psg_fade
        ld      de, fm_timers * 256 + 0x2A      ; run timer B and clear its flag
        call    fm_write_global
wait:   ld      a, (fm_ports)
        and     0x02
        jr      z, wait
        dec     c
        jr      nz, tick
        jr      step

; Calls HL for B channels from IX on. Keeps C.
visit_channels:
        push    bc
        push    hl
        call    call_hl
        pop     hl
        pop     bc
        ld      de, channel_size
        add     ix, de
        djnz    visit_channels
        ret
call_hl:
        jp      (hl)

; Moves a channel on by a step. Returns NZ while its note lasts, else Z and the next note in C.
next_note:
        dec     (ix + steps_left)
        ret     nz
        ld      l, (ix + position)
        ld      h, (ix + position + 1)
        ld      a, (hl)
        cp      jump
        jr      nz, take_note
        inc     hl
        ld      a, (hl)
        inc     hl
        ld      h, (hl)
        ld      l, a
take_note:
        ld      c, (hl)
        inc     hl
        ld      a, (hl)
        inc     hl
        ld      (ix + steps_left), a
        ld      (ix + position), l
        ld      (ix + position + 1), h
        xor     a
        ret

; Looks up the semitone of note C in the table at HL. Returns its word in HL and the octave in A.
look_up_note:
        ld      a, c
        and     0x0F
        ld      e, a
        ld      d, 0
        add     hl, de
        add     hl, de
        ld      a, (hl)
        inc     hl
        ld      h, (hl)
        ld      l, a
        ld      a, c
        .rept   4
        srl     a
        .endr
        ret

; Writes E to register D of the channel, or of the chip. Both change only A and IY.
fm_write:
        ld      a, (ix + hardware)
        ld      iy, fm_ports
        bit     2, a
        jr      z, fm_add_channel
        ld      iy, fm_ports + 2
fm_add_channel:
        and     3
        add     a, d
        jr      fm_send
fm_write_global:
        ld      iy, fm_ports
        ld      a, d
fm_send:
        push    af
fm_busy:
        ld      a, (fm_ports)
        rla
        jr      c, fm_busy
        pop     af
        ld      (iy + 0), a
        ld      (iy + 1), e
        ret

fm_load_voice:
        ld      l, (ix + voice)
        ld      h, (ix + voice + 1)
        ld      d, fm_operators
        ld      b, 6 * 4
fm_load_operator:
        ld      e, (hl)
        inc     hl
        call    fm_write
        .rept   4
        inc     d
        .endr
        djnz    fm_load_operator
        ld      d, fm_algorithm
        ld      e, (hl)
        call    fm_write
        ld      d, fm_outputs
        ld      e, (ix + outputs)
        jr      fm_write

fm_step:
        call    next_note
        ret     nz
        ld      d, fm_key
        ld      e, (ix + hardware)      ; release the note before
        call    fm_write_global
        ld      a, c
        cp      rest
        ret     z
        ld      hl, fm_frequencies
        call    look_up_note
        add     a, a                    ; the octave goes above the frequency's top three bits
        add     a, a
        add     a, a
        or      h
        ld      d, fm_note_high
        ld      e, a
        call    fm_write
        ld      d, fm_note_low
        ld      e, l
        call    fm_write
        ld      a, (ix + hardware)
        or      0xF0                    ; press all four operators
        ld      d, fm_key
        ld      e, a
        jp      fm_write_global

psg_step:
        call    next_note
        ret     nz
        ld      a, c
        cp      rest
        ret     z
        ld      a, (ix + attack_level)
        ld      (ix + level), a
        ld      a, (ix + hardware)
        cp      psg_noise
        jr      nz, psg_tone
        or      c                       ; its notes are kinds of noise
        ld      (psg_port), a
        ret
psg_tone:
        ld      hl, psg_periods
        call    look_up_note
        sub     2
        ld      b, a
psg_octave_up:
        srl     h
        rr      l
        djnz    psg_octave_up
        ld      a, l                    ; the period's low four bits, then its high six
        and     0x0F
        or      (ix + hardware)
        ld      (psg_port), a
        .rept   4
        add     hl, hl
        .endr
        ld      a, h
        ld      (psg_port), a
        ret

; The PSG has no envelopes, so its notes are faded by hand.
psg_fade:
        ld      a, (ix + level)
        or      (ix + hardware)
        or      0x10
        ld      (psg_port), a
        ld      a, (ix + level)
        add     a, (ix + fade)
        cp      psg_silent
        jr      c, psg_faded
        ld      a, psg_silent
psg_faded:
        ld      (ix + level), a
        ret

; From C to B: for any octave, and for octave 2. The PSG can play from octave 3 up.
fm_frequencies:
        .word   644, 682, 723, 766, 811, 859, 910, 965, 1022, 1083, 1147, 1215
psg_periods:
        .word   1710, 1614, 1524, 1438, 1357, 1281, 1209, 1141, 1077, 1017, 960, 906

        .include "song.s"
