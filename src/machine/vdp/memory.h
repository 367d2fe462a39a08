// Word access to the VDP's memories, for the ports, the DMA and the renderer.
#pragma once

#include "base/byte_order.h"
#include "machine/vdp/vdp.h"

namespace kesh {

// Addresses wrap at the end of each memory, and their lowest bit is ignored.
inline u16& vdp_vram_word(u32 address) {
    return vdp_vram[address / 2 % vdp_vram.size()];
}

inline u16& vdp_cram_word(u32 address) {
    return vdp_cram[address / 2 % vdp_cram.size()];
}

inline u16& vdp_vsram_word(u32 address) {
    return vdp_vsram[address / 2 % vdp_vsram.size()];
}

// Writes the words from `access_address` on, which moves by the auto-increment after each. Does
// nothing when `target` is not one of the writing kinds.
inline void vdp_store_words(VdpAccess target, std::span<const u16> words) {
    const auto for_each_word = [words](auto store) {
        const u16 increment = vdp_state.registers[vdp_reg_increment];
        u16 address = vdp_state.access_address;
        for (const u16 word : words) {
            store(address, word);
            address += increment;
        }
        vdp_state.access_address = address;
    };
    switch (target) {
    case VdpAccess::write_vram:
        for_each_word([](u16 address, u16 word) {
            vdp_vram_word(address) = address & 1 ? swap_bytes(word) : word;
        });
        vdp_state.sprite_dirty = vdp_sprites_changed;
        break;
    case VdpAccess::write_cram:
        for_each_word([](u16 address, u16 word) { vdp_cram_word(address) = word; });
        break;
    case VdpAccess::write_vsram:
        for_each_word([](u16 address, u16 word) { vdp_vsram_word(address) = word; });
        break;
    default: break;
    }
}

} // namespace kesh
