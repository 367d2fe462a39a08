/*
 * Sets up a console with a known VDP layout and gives the tests short ways to write registers and
 * memory and to run single lines. set_registers(), command() and poke() go through the ports, so
 * they change the access command; the other helpers touch VDP memory and state directly. pixels()
 * turns drawn colours back into palette indices, which works while the colours in CRAM differ.
 */
#include "vdp_fixture.h"

#include <algorithm>
#include <random>

#include "base/text.h"

namespace kesh::test {

void VdpFixture::start() {
    start_genesis(idle_rom());
    set_registers({{1, 0x54},
                   {2, plane_a >> 10},
                   {3, window >> 10},
                   {4, plane_b >> 13},
                   {5, sprite_table >> 9},
                   {12, 0x81},
                   {13, hscroll_table >> 10},
                   {15, 2},
                   {16, 0x01}});
    // Gives all 64 entries different colours, as the lookup in pixels() needs: entry 0x2F becomes
    // 0x6AE.
    for (int index = 0; index < 64; ++index)
        vdp_cram[index] = (index & 7) << 1 | (index >> 3) << 5 | 0x600;
}

void VdpFixture::set_registers(std::initializer_list<std::pair<int, int>> values) {
    // Nothing is masked, so a value above 0xFF would spill into the register number.
    for (const auto& [number, value] : values)
        vdp_write_control(0x8000 | number << 8 | value);
}

void VdpFixture::command(int code, u16 address) {
    // Code 0x21 at 0xC000 is sent as 0x4000, then 0x0083.
    vdp_write_control((code & 3) << 14 | (address & 0x3FFF));
    vdp_write_control((code >> 2) << 4 | address >> 14);
}

void VdpFixture::poke(u16 address, std::initializer_list<u16> words) {
    command(write_vram, address);
    for (const u16 word : words)
        vdp_write_data_word(word);
}

void VdpFixture::make_solid_tiles() {
    for (int tile = 1; tile < 16; ++tile)
        std::fill_n(&vdp_vram[tile * 16], 16, tile * 0x1111);
}

void VdpFixture::fill_with_noise(u32 seed) {
    std::minstd_rand random(seed);
    for (const std::span<u16> memory : {std::span<u16>(vdp_vram), {vdp_cram}, {vdp_vsram}}) {
        for (u16& word : memory)
            word = random() >> 8;
    }
    // The noise bypasses the ports, so the cached sprite list has to be marked as stale by hand.
    vdp_state.sprite_dirty = vdp_sprites_changed;
}

u16 VdpFixture::run_line(int line, void (*routine)()) {
    constexpr u16 bits = vdp_status_collision | vdp_status_overflow;
    vdp_state.current_line = line;
    vdp_state.status &= ~bits;
    routine();
    return vdp_state.status & bits;
}

std::string VdpFixture::pixels(int line, std::initializer_list<int> columns) {
    run_line(line);
    std::string text;
    for (const int x : columns) {
        const u16 code = vdp_line_buffer[line * vdp_screen_pitch + vdp_screen_left + x];
        // Finds the first entry with this colour; one that is not in CRAM comes out as 40.
        const int index = std::ranges::find(vdp_cram, code & 0xFFF) - vdp_cram.begin();
        text += text.empty() ? "" : " ";
        text += code & vdp_code_opaque ? text_format("%02X", index) : "..";
        text += std::array{"", "-", "+", ""}[code >> 12 & 3];
    }
    return text;
}

} // namespace kesh::test
