/*
 * Boots a ROM image on the emulated Genesis, then lets a test press buttons, run frames and look
 * at memory or a saved state. All of it works on the machine's global state, so start_genesis
 * comes before the rest.
 */
#include "support/machine.h"

#include <algorithm>
#include <mutex>

#include "base/text.h"
#include "cpu/m68k/m68k.h"
#include "machine/cartridge.h"
#include "machine/frame.h"
#include "machine/genesis_state.h"
#include "machine/system.h"

namespace kesh::test {

Bytes idle_rom(std::size_t size) {
    constexpr u32 stack = 0xFFFE00;
    constexpr u32 start = 0x200;
    constexpr u16 branch_to_self = 0x60FE;

    Bytes rom(size);
    store_be<u32>(&rom.at(0), stack);
    store_be<u32>(&rom.at(4), start);
    std::ranges::copy(text_as_bytes("SEGA GENESIS"), &rom.at(0x100));
    std::ranges::copy(text_as_bytes("JUE"), &rom.at(0x1F0));
    store_be<u16>(&rom.at(start), branch_to_self);
    return rom;
}

void start_genesis(ByteView rom) {
    // The core is set up once per process, however many tests start a ROM.
    static std::once_flag initialised;
    std::call_once(initialised, machine_init);

    rom_insert(rom);
    system_start_genesis();
    video_frame_count = video_lag_count = video_lag_count_total = 0;
}

void run_frames(int count, Drawing drawing) {
    for (int frame = 0; frame < count; ++frame) {
        ++video_frame_count;
        // Set before the frame runs, so a frame in which nothing clears it adds one to both lag
        // counters.
        io_lag_flag = true;
        (drawing == Drawing::drawn ? system_frame_routine : system_frame_routine_fast)();
        video_lag_count += io_lag_flag;
        video_lag_count_total += io_lag_flag;
    }
}

void hold_buttons(std::initializer_list<PadButton> buttons, int player) {
    io_pad(player).held = 0;
    for (const PadButton button : buttons)
        io_pad(player).set_pressed(button, true);
}

u8 ram_byte(u32 address) {
    // Work RAM keeps the two bytes of each 16-bit word swapped, hence the flipped low bit:
    // 0xFF0004 reads index 5 and 0xFF0005 index 4.
    return m68k_work_ram[(address & 0xFFFF) ^ 1];
}

u16 ram_word(u32 address) {
    return ram_byte(address) << 8 | ram_byte(address + 1);
}

u32 ram_long(u32 address) {
    return static_cast<u32>(ram_word(address)) << 16 | ram_word(address + 2);
}

Bytes genesis_state() {
    Bytes block(state_genesis_size);
    state_save_genesis(block);
    return block;
}

} // namespace kesh::test
