! The 32X test cartridge, as the SH-2s run it. The master draws and the slave plays a square wave of
! 441 Hz on the left and 882 Hz on the right. In the time that is left, both churn through SDRAM.

        .equ    results,        0x06020000      ! in R14; longs:
        .equ    v_count,        0x00
        .equ    h_count,        0x04
        .equ    master_commands, 0x08
        .equ    slave_commands, 0x0C
        .equ    pwm_count,      0x10
        .equ    dma_count,      0x14
        .equ    scroll,         0x18
        .equ    wave_phase,     0x1C
        .equ    dreq_words,     0x06020100      ! as the 68000 sent them
        .equ    dma_copy,       0x06020200      ! and copied from there

        .equ    interrupt_mask, 0x01            ! system registers, from GBR
        .equ    h_interval,     0x04
        .equ    master_port,    0x20
        .equ    slave_port,     0x24
        .equ    pad_port,       0x2C
        .equ    pwm_control,    0x30
        .equ    pwm_cycle,      0x32
        .equ    pwm_left,       0x34
        .equ    pwm_right,      0x36
        .equ    bitmap_mode,    0x100
        .equ    fill_length,    0x104
        .equ    fill_address,   0x106
        .equ    fill_data,      0x108
        .equ    frame_control,  0x10A
        .equ    palette,        0x20004200
        .equ    frame_buffer,   0x24000000

        .equ    ipra,           0xFFFFFEE2      ! on-chip registers
        .equ    dma_channel0,   0xFFFFFF80
        .equ    dma_channel1,   0xFFFFFF90
        .equ    dma_vector1,    0xFFFFFFA8
        .equ    dma_operation,  0xFFFFFFB0

        .equ    pad_right,      0x08
        .equ    pad_b,          0x10
        .equ    pad_c,          0x20
        .equ    pad_a,          0x40

! Loads a constant from beside the code.
        .macro  load value, register
        mov.l   .Lvalue\@, \register
        bra     .Lafter\@
        nop
        .balign 4
.Lvalue\@:
        .long   \value
.Lafter\@:
        .endm

        .macro  set_word port, value
        load    \value, r0
        mov.w   r0, @(\port, gbr)
        .endm

! Changes R0 and R1.
        .macro  start_dma channel, from, to, count, control
        load    \channel, r1
        load    \from, r0
        mov.l   r0, @r1
        load    \to, r0
        mov.l   r0, @(4, r1)
        mov     #\count, r0
        mov.l   r0, @(8, r1)
        load    \control, r0
        mov.l   r0, @(12, r1)
        .endm

! A handler counts its calls, and may use R0 and R1.
        .macro  begin_handler counter
        mov.l   r0, @-r15
        mov.l   r1, @-r15
        mov.l   @(\counter, r14), r0
        add     #1, r0
        mov.l   r0, @(\counter, r14)
        .endm

        .macro  end_handler
        mov.l   @r15+, r1
        mov.l   @r15+, r0
        rte
        nop
        .endm

! Waits until the 68000 has taken note of the boot ROM's word.
        .macro  await_start port
        load    results, r14
.Lwait\@:
        mov.l   @(\port, gbr), r0
        tst     r0, r0
        bf      .Lwait\@
        .endm

        .macro  report_ready port, interrupts
        mov     #\interrupts, r0
        mov.b   r0, @(interrupt_mask, gbr)
        mov     #0, r0
        ldc     r0, sr
        set_word \port, 1
        .endm

        .text
        .org    0x000 + 4 * 68
        .long   on_master_command, on_h, on_v, 0, on_dma_end
        .org    0x200 + 4 * 67
        .long   on_pwm, on_slave_command
        .org    0x400
        bra     master
        nop
        bra     slave
        nop

! Stirs the 16 longs at R13, with the usual mix of loads, stores, arithmetic and branches.
churn:  mov     r13, r4
        mov     #16, r5
1:      mov.l   @r4, r0
        add     r12, r0
        mov     r0, r1
        shlr2   r1
        xor     r1, r0
        rotl    r0
        mov.l   r0, @r4
        extu.w  r0, r1
        cmp/pz  r0
        bt      2f
        neg     r1, r1
2:      addc    r1, r12
        add     #3, r12
        dt      r5
        bf/s    1b
        add     #4, r4
        rts
        nop

slave:  await_start slave_port
        load    0x06030100, r13
        set_word pwm_cycle, 1045                ! 22050 samples a second
        set_word pwm_control, 0x0105
        report_ready slave_port, 0x03
1:      bsr     churn
        nop
        bra     1b
        nop

on_slave_command:
        begin_handler slave_commands
        mov.w   @(slave_port, gbr), r0
        not     r0, r0
        mov.w   r0, @(slave_port + 2, gbr)
        end_handler

! Sends 0x280 if R1 is below the limit, and else 0x1C0, which is as loud.
        .macro  send_square port, limit
        mov     #\limit, r0
        cmp/hs  r0, r1
        mov     #0x280 >> 4, r0
        bf      .Lsend\@
        mov     #0x1C0 >> 4, r0
.Lsend\@:
        shll2   r0
        shll2   r0
        mov.w   r0, @(\port, gbr)
        .endm

on_pwm: begin_handler pwm_count
        mov.l   @(wave_phase, r14), r0
        add     #1, r0
        cmp/eq  #50, r0
        bf      1f
        mov     #0, r0
1:      mov.l   r0, @(wave_phase, r14)
        mov     r0, r1
        send_square pwm_left, 25
        bf      1f
        add     #-25, r1
1:      send_square pwm_right, 12
        end_handler

on_v:   begin_handler v_count
        end_handler

on_h:   begin_handler h_count
        end_handler

on_dma_end:
        begin_handler dma_count
        end_handler

on_master_command:
        begin_handler master_commands
        start_dma dma_channel0, 0x20004012, dreq_words, 32, 0x44E1
        end_handler

master: await_start master_port
        load    0x06030000, r13
        mov     #-0x80, r0                      ! FM: the VDP is ours
        mov.b   r0, @(0, gbr)
        set_word h_interval, 15
        load    ipra, r1
        load    0x0300, r0
        mov.w   r0, @r1
        load    dma_vector1, r1
        mov     #72, r0
        mov.l   r0, @r1
        load    dma_channel0, r1                ! a reset leaves the end of the last transfer
        mov     #0, r0
        mov.l   r0, @(12, r1)
        load    dma_operation, r1
        mov     #1, r0
        mov.l   r0, @r1
        report_ready master_port, 0x0E

        load    dma_channel0, r1                ! until the transfer from the 68000 has ended
1:      mov.l   @(12, r1), r0
        tst     #2, r0
        bt      1b
        start_dma dma_channel1, dreq_words, dma_copy, 16, 0x5A05
        load    dma_copy, r1
        mov     #32, r2
        mov     #0, r0
1:      mov.w   @r1+, r3
        dt      r2
        bf/s    1b
        add     r3, r0
        mov.w   r0, @(master_port + 2, gbr)

! Colour i has red i % 32, green i / 32 * 4 and blue 8, and from 128 on the priority bit.
        load    palette, r1
        load    0x2000, r4
        mov     #0, r2
1:      mov     r2, r0
        and     #0x1F, r0
        mov     r0, r3
        mov     r2, r0
        and     #0xE0, r0
        shll2   r0
        or      r0, r3
        mov     r2, r0
        and     #0x80, r0
        shll8   r0
        or      r3, r0
        or      r4, r0
        mov.w   r0, @r1
        add     #2, r1
        add     #1, r2
        extu.b  r2, r2
        tst     r2, r2
        bf      1b

! R9 is the mode, R10 the pad and R11 the scroll.
next_frame:
        mov.w   @(pad_port, gbr), r0
        mov     r0, r10
        mov.l   @(scroll, r14), r11
        tst     #pad_right, r0
        bt      1f
        add     #1, r11
        mov.l   r11, @(scroll, r14)
1:      load    draw_packed, r1
        mov     #1, r9
        tst     #pad_a, r0
        bt      1f
        load    draw_direct, r1
        mov     #2, r9
1:      tst     #pad_b, r0
        bt      1f
        load    draw_runs, r1
        mov     #3, r9
1:      jsr     @r1
        nop

        mov.w   @(frame_control, gbr), r0
        and     #1, r0
        xor     #1, r0
        mov.w   r0, @(frame_control, gbr)
        mov.l   @(v_count, r14), r8
1:      bsr     churn
        nop
        mov.l   @(v_count, r14), r0
        cmp/eq  r0, r8
        bt      1b

        mov     r10, r0
        and     #pad_c, r0
        shll2   r0
        or      r9, r0
        mov.w   r0, @(bitmap_mode, gbr)
        bra     next_frame
        nop

! Every scene has 28 rows, each shown on 8 lines. Row R6 starts at word 512 * (R6 + 1), which is at
! the address in R7.
        .macro  begin_rows
        mov     #0, r6
9:      mov     r6, r7
        add     #1, r7
        shll8   r7
        shll    r7
        mov     r6, r0
        shll2   r0
        shll2   r0
        load    frame_buffer, r1
        .rept   8
        mov.w   r7, @(r0, r1)
        add     #2, r0
        .endr
        shll    r7
        add     r1, r7
        .endm

        .macro  end_rows
        add     #1, r6
        mov     r6, r0
        cmp/eq  #28, r0
        bf      9b
        .endm

! Pixel x has the colour 32 * (row / 4) + (x / 2 + scroll) % 32. A fill then covers x 32 to 95 of
! rows 2 and 3 with the colours 255 and 31 in turn.
draw_packed:
        begin_rows
        mov     r6, r0
        and     #0x1C, r0
        shll2   r0
        shll    r0
        mov     r0, r3
        mov     r11, r4
        load    160, r5
1:      mov     r4, r0
        and     #0x1F, r0
        or      r3, r0
        mov.b   r0, @r7
        mov.b   r0, @(1, r7)
        add     #2, r7
        dt      r5
        bf/s    1b
        add     #1, r4
        end_rows

        set_word fill_length, 31
        .irp    row, 2, 3
        set_word fill_address, 512 * (\row + 1) + 16
        set_word fill_data, 0xFF1F
1:      mov.w   @(frame_control, gbr), r0
        tst     #2, r0
        bf      1b
        .endr
        rts
        nop

! Pixel x has red (x / 8 + scroll) % 32 and blue `row`, and from row 16 on the priority bit.
draw_direct:
        begin_rows
        mov     r6, r0
        and     #0x10, r0
        shll    r0
        or      r6, r0
        shll8   r0
        shll2   r0
        mov     r0, r3
        mov     #0, r4
        load    320, r5
1:      mov     r4, r0
        shlr2   r0
        shlr    r0
        add     r11, r0
        and     #0x1F, r0
        or      r3, r0
        mov.w   r0, @r7
        add     #2, r7
        dt      r5
        bf/s    1b
        add     #1, r4
        end_rows
        rts
        nop

! Run n is row + 4 pixels long, in the colour 32 * (row / 4) + (8 * n + scroll) % 32.
draw_runs:
        begin_rows
        mov     r6, r3
        add     #3, r3
        shll8   r3
        mov     r6, r0
        and     #0x1C, r0
        shll2   r0
        shll    r0
        or      r0, r3
        mov     r11, r4
        mov     #80, r5
1:      mov     r4, r0
        and     #0x1F, r0
        or      r3, r0
        mov.w   r0, @r7
        add     #2, r7
        dt      r5
        bf/s    1b
        add     #8, r4
        end_rows
        rts
        nop
