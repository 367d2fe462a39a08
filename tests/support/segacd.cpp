/*
 * Starts a Genesis and then the Sega CD beside it, and saves and loads both as one run of bytes,
 * split at state_genesis_size.
 */
#include "support/segacd.h"

#include <stdexcept>

#include "machine/genesis_state.h"
#include "segacd/state_segacd.h"
#include "segacd/system_segacd.h"

namespace kesh::test {

void start_segacd(ByteView bios) {
    start_genesis(idle_rom());
    system_start_segacd(bios);
}

Bytes segacd_state() {
    Bytes state = genesis_state();
    state.resize(state_genesis_size + state_segacd_size(state_current_version));
    state_save_segacd(std::span(state).subspan(state_genesis_size));
    return state;
}

void load_segacd_state(ByteView state) {
    const ByteView block = state.subspan(state_genesis_size);
    // Neither block is loaded until both have passed, so no half-loaded machine is left behind the
    // exception.
    if (!state_check_genesis(state) || !state_check_segacd(block, state_current_version))
        throw std::runtime_error("The state was refused");
    state_load_genesis(state);
    state_load_segacd(block, state_current_version);
}

} // namespace kesh::test
