/* A cartridge of 64 KB. Variables start as zeros, so there is no data to copy from ROM. */
ENTRY(reset)

SECTIONS {
    .text 0 : {
        *(.vectors)
        *(.text .text.* .rodata .rodata.*)
        . = 0x10000;
    } = 0xFFFFFFFF

    /* The first 256 bytes are kept for the variables of demo_ram.h. */
    .bss 0xFF0000 (NOLOAD) : {
        variables_start = .;
        . += 0x100;
        *(.bss .bss.* COMMON)
        . = ALIGN(4);
        variables_end = .;
    }

    .data : { *(.data .data.*) }
    ASSERT(SIZEOF(.data) == 0, "A variable has an initial value")

    /DISCARD/ : { *(.comment .eh_frame .note.*) }
}
