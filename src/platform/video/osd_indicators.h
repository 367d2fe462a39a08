// The part of the on-screen display that tells the state of the run: the counters, the pads, the
// recording dot and the drive's lights.
#pragma once

namespace kesh {

void osd_draw_indicators();

} // namespace kesh
