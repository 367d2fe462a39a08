/* The main 68000's half, loaded from sector 8 on to word RAM and run from work RAM. */
ENTRY(_start)

SECTIONS {
    .text 0xFF0000 : {
        text_start = .;
        *(.entry)
        *(.text .text.* .rodata .rodata.*)
        . = ALIGN(2);
    }
    ASSERT(SIZEOF(.text) <= 0x4000, "The program outgrows sectors 8 to 15")

    .bss 0xFF4000 (NOLOAD) : {
        bss_start = .;
        *(.bss .bss.* COMMON)
        . = ALIGN(2);
        bss_end = .;
    }

    .data : { *(.data .data.*) }
    ASSERT(SIZEOF(.data) == 0, "A variable has an initial value")

    /DISCARD/ : { *(.comment .eh_frame .note.*) }
}
