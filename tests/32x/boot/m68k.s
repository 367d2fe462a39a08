/* The 68000's boot ROM: the vectors that replace the cartridge's while the adapter is enabled.
   Vector n leads to entry n - 1 of the cartridge's table of six-byte jumps. */

        .equ    jump_table,     0x880200

        .text
        .long   0                       /* the stack starts at the top of work RAM */
        .set    entry, 0
        .rept   63
        .long   jump_table + 6 * entry
        .set    entry, entry + 1
        .endr
