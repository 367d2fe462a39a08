/* A game's object loop in small: moves, arithmetic, memory operands, calls and branches. */

objects = 0xFF1000
sprites = 0xFF4000
total   = 0xFFFF8000

        .long   0xFFFE00, frame

frame:  lea     objects, a0
        lea     sprites, a1
        moveq   #63, d7
        moveq   #0, d6
object: bsr.w   move
        jsr     draw(pc)
        lea     16(a0), a0
        dbf     d7, object
        add.l   d6, total:w
        bra.s   frame

move:   move.w  4(a0), d0
        addq.w  #3, d0
        cmpi.w  #0x200, d0
        blt.s   1f
        neg.w   d0
1:      move.w  d0, 4(a0)
        ext.l   d0
        lsl.l   #8, d0
        add.l   d0, (a0)
        move.w  d7, d1
        andi.w  #7, d1
        move.b  waves(pc,d1.w), d2
        add.b   d2, 8(a0)
        rts

draw:   move.l  d7, -(sp)
        move.l  (a0), d0
        swap    d0
        subi.w  #128, d0
        move.w  d0, (a1)+
        btst    #0, d7
        beq.s   1f
        eori.b  #0x80, 9(a0)
1:      tst.b   9(a0)
        bpl.s   2f
        or.w    d1, d0
2:      move.w  d0, (a1)+
        add.l   d0, d6
        move.l  (sp)+, d7
        rts

waves:  .byte   0, 3, 5, 3, 0, -3, -5, -3
        .space  16
