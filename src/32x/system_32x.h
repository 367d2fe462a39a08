// Starting a 32X game. From then on it is run, reset, redrawn and stopped like any other.
#pragma once

#include "machine/system.h"

namespace kesh {

// The contents of the three BIOS files. Each is cut to its ROM's size, or filled up with zeros.
struct Sys32xBios {
    Bytes m68k;
    Bytes master;
    Bytes slave;
};

// Powers on with the image that rom_insert placed.
void system_start_32x(const Sys32xBios& bios, BatteryRam battery = BatteryRam::present);

void system_emulate_32x_frame(bool skip_drawing);

} // namespace kesh
