// What the processor offers beyond the plain instructions, found out once at start-up.
#pragma once

namespace kesh {

// The filters, the blur and the sound conversion have forms written for the packed integer
// instructions (MMX) and plain forms, which round a little differently here and there. The plain
// ones serve a processor without them. Until the probe has run, the packed forms are taken, as
// every processor of the 64-bit x86 line has the instructions.
inline bool blit_mmx = true;

// Sets blit_mmx. Called before the configuration is read, since the render mode that it holds is
// corrected by what the processor can do.
void blit_detect_cpu_features();

} // namespace kesh
