/* The disc that keeps both processors, the drive and the graphics co-processor busy at once. */
        .set    scenario, 1
        .include "area.inc"
