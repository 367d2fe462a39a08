/*
 * Starts a Genesis and then the 32X on top of it, and saves and loads both as one run of bytes, in
 * which state_genesis_size marks where the 32X's block begins.
 */
#include "support/sega32x.h"

#include <stdexcept>

#include "32x/state_32x.h"
#include "32x/system_32x.h"
#include "machine/genesis_state.h"
#include "support/files.h"

namespace kesh::test {

void start_32x(ByteView rom) {
    start_genesis(rom);
    system_start_32x({.m68k = fixture("32x_m68k.bin"),
                      .master = fixture("32x_master.bin"),
                      .slave = fixture("32x_slave.bin")});
}

Bytes sega32x_state() {
    Bytes state = genesis_state();
    state.resize(state_genesis_size + state_32x_size(state_current_version));
    state_save_32x(std::span(state).subspan(state_genesis_size));
    return state;
}

void load_sega32x_state(ByteView state) {
    const ByteView block = state.subspan(state_genesis_size);
    // Both blocks are checked before either is loaded, so a refused state throws with the machine
    // as it was.
    if (!state_check_genesis(state) || !state_check_32x(block, state_current_version))
        throw std::runtime_error("The state was refused");
    state_load_genesis(state);
    state_load_32x(block, state_current_version);
}

} // namespace kesh::test
