// The control port, the data port and the status word.

#include "machine/vdp/dma.h"
#include "machine/vdp/memory.h"
#include "machine/vdp/vdp.h"

namespace kesh {

namespace {

struct Command {
    VdpAccess access = VdpAccess::none;
    bool dma = false;
    VdpAccess dma_target = VdpAccess::none;
};

// By the six code bits of a command.
constexpr std::array<Command, 64> commands = [] {
    using enum VdpAccess;
    std::array<Command, 64> table{};
    table[0x00] = table[0x10] = table[0x20] = {read_vram};
    table[0x04] = table[0x14] = table[0x24] = {read_vsram};
    table[0x08] = table[0x18] = table[0x28] = {read_cram};
    for (const auto& [code, target] :
         {std::pair{0x01, write_vram}, {0x03, write_cram}, {0x05, write_vsram}}) {
        table[code] = table[0x10 | code] = {target};
        table[0x20 | code] = {target, true, target};
        table[0x30 | code] = {none, true, target};
    }
    table[0x30] = {none, true, none};
    return table;
}();

// Takes the address and the access from the latched words. After a first word, that is with the
// second word of the command before.
const Command& apply_latch() {
    const u16 first = vdp_state.latch_first_word;
    const u16 second = vdp_state.latch_second_word;
    const Command& command = commands[first >> 14 | (second >> 2 & 0x3C)];
    vdp_state.access_address = (first & 0x3FFF) | (second & 3) << 14;
    vdp_state.access_code = command.access;
    return command;
}

u16 next_address() {
    const u16 address = vdp_state.access_address;
    vdp_state.access_address += vdp_state.registers[vdp_reg_increment];
    return address;
}

} // namespace

void vdp_write_control(u16 word) {
    if (vdp_state.latch_pending) {
        vdp_state.latch_pending = false;
        vdp_state.latch_second_word = word;
        if (const Command& command = apply_latch(); command.dma)
            vdp_dma_start(command.dma_target);
    } else if ((word & 0xC000) == 0x8000) {
        vdp_state.access_code = VdpAccess::read_vram;
        vdp_state.access_address = 0;
        vdp_set_register(word >> 8, word & 0xFF);
    } else {
        vdp_state.latch_pending = true;
        vdp_state.latch_first_word = word;
        apply_latch();
    }
}

void vdp_write_data_word(u16 word) {
    vdp_state.latch_pending = false;
    if (vdp_state.dma_fill_armed)
        vdp_dma_fill(word);
    else
        vdp_store_words(vdp_state.access_code, {&word, 1});
}

void vdp_write_data_byte(u8 byte) {
    vdp_write_data_word(byte << 8 | byte);
}

u16 vdp_read_data() {
    vdp_state.latch_pending = false;
    switch (vdp_state.access_code) {
    case VdpAccess::read_vram: return vdp_vram_word(next_address());
    case VdpAccess::read_cram: return vdp_cram_word(next_address());
    case VdpAccess::read_vsram: return vdp_vsram_word(next_address());
    default: return 0;
    }
}

u16 vdp_peek_status() {
    const bool displaying = vdp_state.registers[vdp_reg_mode2] & vdp_mode2_display;
    return vdp_state.status | (displaying ? 0 : vdp_status_vblank);
}

u16 vdp_read_status() {
    const u16 shown = vdp_peek_status();
    const u16 status = vdp_state.status;
    u16 cleared = vdp_status_collision | vdp_status_overflow;
    if (!(status & vdp_status_vblank))
        cleared |= vdp_status_vint;
    // There is no FIFO. Its flags alternate, so that a game which waits for either goes on.
    vdp_state.status = (status ^ 0xFF00) & ~cleared;
    return shown;
}

} // namespace kesh
