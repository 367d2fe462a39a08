// The lake at dusk: its scrolling bands, the lanterns and the crane.
#pragma once

#include "hardware.h"

// Loads the pictures and scatters the lanterns.
void scene_init(void);

// Works out the next frame in RAM. The wind is -1, 0 or 1.
void scene_advance(s16 wind);
void scene_place_crane(s16 x, s16 y);

// Hands that frame to the VDP. For vertical blanking.
void scene_show(void);
