/* Sleeps, and tells of each interrupt by a write to an unmapped address that ends in its level. */

        .include "cartridge.inc"
        cartridge vint=on_vint, hint=on_hint

sleep:  wait_interrupt
        bra.s   sleep

on_hint:
        move.b  d0, 0xB00004
        rte

on_vint:
        move.b  d0, 0xB00006
        rte
