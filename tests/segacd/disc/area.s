/* The disc that checks the machine, and then plays its sounds. */
        .set    scenario, 0
        .include "area.inc"
