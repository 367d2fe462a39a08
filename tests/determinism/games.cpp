#include <stdexcept>

#include "cpu/m68k/m68k.h"
#include "determinism/determinism.h"
#include "machine/bus_z80.h"
#include "machine/country.h"
#include "machine/genesis_state.h"
#include "machine/sram.h"
#include "media/game.h"
#include "support/game_folder.h"

namespace kesh::test {
namespace {

Bytes joined(std::initializer_list<ByteView> memories) {
    Bytes all;
    for (const ByteView memory : memories)
        all.insert(all.end(), memory.begin(), memory.end());
    return all;
}

Bytes genesis_ram() {
    return joined({m68k_work_ram, z80_ram, sram_buffer});
}

void load_genesis(ByteView state) {
    if (const auto checked = state_check_genesis(state); !checked)
        throw std::runtime_error(checked.error().message);
    state_load_genesis(state);
}

void start_demo() {
    start_genesis(fixture("demo.bin"));
}

void start_probe() {
    start_genesis(fixture("probe.bin"));
}

void start_probe_in_europe() {
    const Override country(system_country, 2);
    start_probe();
}

void open_demo() {
    require(rom_load(fixture_path("demo.bin").native()));
}

void open_probe() {
    require(rom_load(fixture_path("probe.bin").native()));
}

void open_probe_in_europe() {
    system_country = 2;
    open_probe();
}

} // namespace

const std::vector<Game>& determinism_games() {
    static const std::vector<Game> games{
        {"Demo", start_demo, genesis_ram, genesis_state, load_genesis, open_demo},
        {"Probe", start_probe, genesis_ram, genesis_state, load_genesis, open_probe},
        {"ProbeInEurope", start_probe_in_europe, genesis_ram, genesis_state, load_genesis,
         open_probe_in_europe},
    };
    return games;
}

} // namespace kesh::test
