; "Lantern Lake": sixteen bars in D major. A step is a quaver.

        .irp    n, 2, 3, 4, 5, 6
C\n     = \n * 16
Cs\n    = C\n + 1
D\n     = C\n + 2
E\n     = C\n + 4
Fs\n    = C\n + 6
G\n     = C\n + 7
A\n     = C\n + 9
B\n     = C\n + 11
        .endr
octave  = 16

left    = 0x80
right   = 0x40
vibrato = 0x02

fm_channels:
        fm_channel 0, melody, flute, left + right + vibrato
        fm_channel 1, ripples, harp, left + right
        fm_channel 2, bass_line, bass, left + right
        fm_channel 4, chords_low, strings, left + vibrato
        fm_channel 5, chords_middle, strings, left + right
        fm_channel 6, chords_high, strings, right + vibrato
psg_channels:
        psg_channel 0, melody_echo, 6, 1
        psg_channel 1, first_chimes, 5, 1
        psg_channel 2, second_chimes, 6, 1
        psg_channel 3, shaker, 7, 3

; Each voice is two modulators and the two carriers that they drive, a column each. The rows are
; detune and multiple, attenuation, attack, decay, second decay, sustain and release; then feedback
; and algorithm.
flute:  .byte   0x02, 0x01, 0x01, 0x31
        .byte     44,   40,   14,   22
        .byte     20,   18,   17,   15
        .byte      6,    4,    4,    4
        .byte      0,    0,    3,    3
        .byte   0x26, 0x16, 0x17, 0x17
        .byte   5 * 8 + 4

harp:   .byte   0x03, 0x01, 0x01, 0x31
        .byte     38,   32,   24,   24
        .byte     31,   31,   28,   28
        .byte     14,   10,   10,    9
        .byte      8,    6,    7,    7
        .byte   0x65, 0x45, 0x45, 0x45
        .byte   3 * 8 + 4

bass:   .byte   0x01, 0x02, 0x01, 0x01
        .byte     30,   42,   18,   24
        .byte     31,   31,   26,   26
        .byte      9,   12,    6,    6
        .byte      3,    3,    4,    4
        .byte   0x36, 0x56, 0x27, 0x27
        .byte   4 * 8 + 4

strings:
        .byte   0x31, 0x71, 0x71, 0x31
        .byte     34,   38,   33,   33
        .byte     14,   14,   11,   11
        .byte      0,    0,    3,    3
        .byte      0,    0,    1,    1
        .byte   0x04, 0x04, 0x15, 0x15
        .byte   5 * 8 + 4

        .macro  again track
        .byte   jump
        .word   \track
        .endm

melody_echo:
        .byte   rest, 1
melody: .byte   B4, 3,  D5, 1,  E5, 2,  Fs5, 2
        .byte   E5, 3,  D5, 1,  Cs5, 2, A4, 2
        .byte   Cs5, 2, E5, 2,  A5, 3,  Fs5, 1
        .byte   Fs5, 2, E5, 1,  D5, 1,  B4, 4
        .byte   G4, 1,  B4, 1,  E5, 2,  G5, 2,  Fs5, 1, E5, 1
        .byte   E5, 3,  Cs5, 1, A4, 2,  Cs5, 2
        .byte   D5, 6,  E5, 1,  Fs5, 1
        .byte   D5, 4,  rest, 2, Fs5, 1, A5, 1
        .byte   B5, 3,  A5, 1,  G5, 2,  Fs5, 1, G5, 1
        .byte   A5, 3,  E5, 1,  E5, 2,  Fs5, 1, G5, 1
        .byte   A5, 2,  Fs5, 2, E5, 2,  Cs5, 2
        .byte   D5, 1,  E5, 1,  Fs5, 6
        .byte   G5, 3,  Fs5, 1, E5, 2,  B4, 2
        .byte   Cs5, 2, E5, 2,  Fs5, 2, A5, 2
        .byte   B5, 2,  A5, 1,  Fs5, 1, G5, 2,  D5, 2
        .byte   E5, 6,  rest, 2
        again   melody

; Makes a track of the accompaniment from the figure that it plays over each bar's chord.
        .macro  accompany track, figure
\track:
        \figure G2, B3, D4, G4
        \figure A2, Cs4, E4, A4
        \figure Fs2, Cs4, Fs4, A4
        \figure B2, B3, D4, Fs4
        \figure E2, B3, E4, G4
        \figure A2, A3, Cs4, E4
        \figure D2, A3, D4, Fs4
        \figure D3, A3, D4, Fs4
        \figure G2, B3, D4, G4
        \figure A2, Cs4, E4, A4
        \figure Fs2, Cs4, Fs4, A4
        \figure B2, B3, D4, Fs4
        \figure E2, B3, E4, G4
        \figure Fs2, Cs4, Fs4, A4
        \figure G2, B3, D4, G4
        \figure A2, Cs4, E4, A4
        again   \track
        .endm

        .macro  arpeggio root, low, middle, high
        .byte   \root + octave, 1, \low, 1, \middle, 1, \high, 1
        .byte   \low + octave, 1, \high, 1, \middle, 1, \low, 1
        .endm

        .macro  pulse root, low, middle, high
        .byte   \root, 3, \root, 3, \root + octave, 2
        .endm

        .macro  hold_low root, low, middle, high
        .byte   \low, 8
        .endm

        .macro  hold_middle root, low, middle, high
        .byte   \middle, 8
        .endm

        .macro  hold_high root, low, middle, high
        .byte   \high, 8
        .endm

        .macro  first_chime root, low, middle, high
        .byte   rest, 6, \high + 2 * octave, 2
        .endm

        .macro  second_chime root, low, middle, high
        .byte   rest, 7, \middle + 2 * octave, 1
        .endm

        accompany ripples, arpeggio
        accompany bass_line, pulse
        accompany chords_low, hold_low
        accompany chords_middle, hold_middle
        accompany chords_high, hold_high
        accompany first_chimes, first_chime
        accompany second_chimes, second_chime

hiss    = 4
brush   = 5
shaker: .byte   rest, 1, hiss, 1, brush, 2, hiss, 1, hiss, 1, brush, 1, hiss, 1
        again   shaker
