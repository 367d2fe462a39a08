// A Sega CD for tests and benchmarks. Everything in machine.h works on it too.
#pragma once

#include "support/machine.h"

namespace kesh::test {

// Powers on with a BIOS in file order, and with whatever disc is open. The main 68000 of
// idle_rom() spins, and the sub 68000 stays in reset.
void start_segacd(ByteView bios);

// The Genesis block of a state, and the Sega CD's after it.
Bytes segacd_state();
void load_segacd_state(ByteView state);

} // namespace kesh::test
