// A 32X for tests and benchmarks, on the boot ROMs of tests/32x/boot. Everything in machine.h works
// on it too. The test cartridge is fixture("32x_test.bin"), from tests/32x/cartridge.
#pragma once

#include "support/machine.h"

namespace kesh::test {

// As start_genesis.
void start_32x(ByteView rom);

// The Genesis block of a state, and the 32X's after it.
Bytes sega32x_state();
void load_sega32x_state(ByteView state);

} // namespace kesh::test
