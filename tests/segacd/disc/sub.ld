/* The sub 68000's half, loaded from sector 1 on to program RAM at 0x6800. */
ENTRY(_start)

SECTIONS {
    .text 0x6800 : {
        *(.entry)
        *(.text .text.* .rodata .rodata.*)
        . = ALIGN(2);
    }
    ASSERT(SIZEOF(.text) <= 0x3800, "The program outgrows sectors 1 to 7")

    .bss 0x20000 (NOLOAD) : {
        bss_start = .;
        *(.bss .bss.* COMMON)
        . = ALIGN(2);
        bss_end = .;
    }

    .data : { *(.data .data.*) }
    ASSERT(SIZEOF(.data) == 0, "A variable has an initial value")

    /DISCARD/ : { *(.comment .eh_frame .note.*) }
}
