// sound: how the FM channels are programmed.
#include <algorithm>

#include "platform/audio/sound_output.h"
#include "script/libraries/library.h"
#include "sound/ym2612.h"

namespace kesh {
namespace {

constexpr int channel_count = 6;
constexpr int channels_per_part = 3;
constexpr int slot_count = 4;
// The registers of one slot lie together for a part's channels, and the next slot's begin 4
// addresses on.
constexpr int registers_between_slots = 4;

// Bits of a register, at the address that it has for a part's first channel and first slot.
struct Parameter {
    const char* name;
    int address;
    int shift;
    // Applied after the shift, so it is as wide as the value and not placed where the bits lie in
    // the register.
    int mask;
};

constexpr auto channel_parameters = std::to_array<Parameter>({
    {"AL", 0xB0, 0, 7},
    {"AMS", 0xB4, 4, 3},
    {"PMS", 0xB4, 0, 7},
});

constexpr auto slot_parameters = std::to_array<Parameter>({
    {"DT", 0x30, 4, 7},
    {"ML", 0x30, 0, 15},
    {"TL", 0x40, 0, 127},
    {"KS", 0x50, 6, 3},
    {"AR", 0x50, 0, 31},
    {"AME", 0x60, 7, 1},
    {"DR", 0x60, 0, 31},
    {"SR", 0x70, 0, 31},
    {"SL", 0x80, 4, 15},
    {"RR", 0x80, 0, 15},
});

// Pushes a table with one field for each parameter. Channel 4 and slot 2 give part 4 / 3 = 1 and
// offset 4 % 3 + 2 * 4 = 9, so TL is read from 0x40 + 9 = 0x49 of part 1.
void push_parameters(lua_State* lua, std::span<const Parameter> parameters, int channel, int slot) {
    const auto& registers = ym2612_chip.registers[channel / channels_per_part];
    const int offset = channel % channels_per_part + slot * registers_between_slots;
    lua_newtable(lua);
    for (const Parameter& parameter : parameters) {
        // A negative entry is read as 0. Shifted and masked as it is, -1 would give every
        // parameter its highest value.
        const s32 value = std::max(registers[parameter.address + offset], 0);
        // The shift binds tighter than the mask: a register of 0x35 at DT and ML gives DT 3 and ML
        // 5.
        script_set_field(lua, parameter.name, value >> parameter.shift & parameter.mask);
    }
}

void push_channel(lua_State* lua, int channel) {
    // Slot 0 adds nothing to the offset, as these registers belong to the whole channel.
    push_parameters(lua, channel_parameters, channel, 0);
    // Scripts are used to this one as the chip keeps it, which is 9 less the register's field.
    script_set_field(lua, "FB", ym2612_chip.channels[channel].feedback_shift);
    lua_newtable(lua);
    for (int slot = 0; slot < slot_count; ++slot) {
        push_parameters(lua, slot_parameters, channel, slot);
        lua_rawseti(lua, -2, slot + 1);
    }
    lua_setfield(lua, -2, "slot");
}

int get(lua_State* lua) {
    lua_newtable(lua);
    // Makes the nested tables ym2612 and channel inside the result and pushes the inner one.
    // Popping that at the end leaves the outer table as the return value, with the channels at 1
    // to 6.
    luaL_findtable(lua, -1, "ym2612.channel", channel_count);
    for (int channel = 0; channel < channel_count; ++channel) {
        push_channel(lua, channel);
        lua_rawseti(lua, -2, channel + 1);
    }
    lua_pop(lua, 1);
    return 1;
}

int clear(lua_State*) {
    sound_clear_buffer();
    return 0;
}

constexpr auto functions = std::to_array<ScriptFunction>({
    {"get", get},
    {"clear", clear},
});

} // namespace

constinit const ScriptLibrary script_sound_library = functions;

} // namespace kesh
