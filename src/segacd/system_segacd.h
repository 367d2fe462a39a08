// Starting and resetting the Sega CD. It is run, redrawn and stopped like any other machine.
#pragma once

#include "machine/system.h"

namespace kesh {

// The setting "Perfect synchro between main and sub CPU (Sega CD)". It holds from the next frame.
inline bool segacd_perfect_synchro = true;

// The region that the open disc was made for.
Region segacd_disc_region();

// Powers on with a BIOS in file order, and with whatever disc is open.
void system_start_segacd(ByteView bios);

// The hard reset, with the BIOS read anew.
void system_reset_segacd(ByteView bios);

// The processors take turns twice a line, or in slices of a few instructions.
void system_emulate_segacd_frame(bool skip_drawing);
void system_emulate_segacd_frame_interleaved(bool skip_drawing);

} // namespace kesh
