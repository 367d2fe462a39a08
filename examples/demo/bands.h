// The lines at which the picture's bands begin. Each band scrolls at its own speed.
#pragma once

enum {
    screen_width = 320,
    screen_height = 224,
    plane_width = 512,

    // Plane B, which opens with stars and high clouds.
    band_sunset = 72,
    band_lake = 160,

    // Plane A, which opens with the title.
    band_clouds = 80,
    band_islands = 104,
    band_reflections = 168,
    band_shore = 184,
};
