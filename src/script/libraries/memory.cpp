// memory: the machine's memories as the RAM tools see them, the 68000s' registers, and hooks.
#include "base/text.h"
#include "cpu/m68k/m68k.h"
#include "machine/cartridge.h"
#include "script/libraries/library.h"
#include "script/memory_hooks.h"
#include "tools/memory_access.h"

namespace kesh {
namespace {

// Addresses below rom_size count as readable here whatever ramsearch_is_valid_address says of
// them.
bool readable(u32 address) {
    return address < rom_size || ramsearch_is_valid_address(address);
}

// Value sets both the width of the read and the sign of the result: a byte of 0xFF is 255 as u8
// and -1 as s8.
template <std::integral Value>
int read_value(lua_State* lua) {
    const u32 bits = ramsearch_read_address(script_check_integer(lua, 1), sizeof(Value));
    return script_return(lua, static_cast<Value>(bits));
}

template <std::integral Value>
int write_value(lua_State* lua) {
    const u32 address = script_check_integer(lua, 1);
    // The result is ignored, so a write that is refused raises no error.
    ramsearch_write_address(address, script_check_integer(lua, 2), sizeof(Value));
    return 0;
}

int read_byte_range(lua_State* lua) {
    const auto [first, count] = script_check_range(lua, 2, script_check_integer(lua, 1));
    lua_createtable(lua, static_cast<int>(count), 0);
    for (u32 offset = 0; offset < count; ++offset) {
        // An unreadable address leaves a gap and doesn't move the later bytes up: entry n is the
        // byte at first + n - 1.
        if (readable(first + offset)) {
            lua_pushinteger(lua, ramsearch_read_address(first + offset, 1));
            lua_rawseti(lua, -2, static_cast<int>(offset + 1));
        }
    }
    return 1;
}

// Returns false when the table has no such entry. This is the one way for a script into the ROM.
bool write_entry(lua_State* lua, int table, u32 position, u32 address) {
    lua_rawgeti(lua, table, static_cast<int>(position));
    const bool present = !lua_isnil(lua, -1);
    if (present && !lua_isnumber(lua, -1))
        luaL_argerror(lua, table,
                      lua_pushfstring(lua, "number expected, got %s", luaL_typename(lua, -1)));
    // The low eight bits are kept, so 256 is written as 0 and -1 as 255. For a missing entry the
    // value isn't used.
    const auto byte = static_cast<u8>(script_to_integer(lua, -1));
    lua_pop(lua, 1);
    // The ordinary write is tried first, and the ROM image is changed when that was refused. The
    // image holds the two bytes of each word swapped, so address 0x100 lies at index 0x101 and
    // 0x101 at 0x100.
    if (present && !ramsearch_write_address(address, byte, 1) && address < rom_size)
        rom_image[address ^ 1] = byte;
    return present;
}

int write_byte_range(lua_State* lua) {
    const u32 address = script_check_integer(lua, 1);
    const bool sized = lua_isnumber(lua, 2);
    ScriptRange range = sized ? script_check_range(lua, 2, address) : ScriptRange{};
    const int table = sized ? 3 : 2;
    luaL_checktype(lua, table, LUA_TTABLE);

    // Without a length it goes on to the first missing entry, or the end of the address space.
    const bool open_ended = range.count == 0;
    if (open_ended) {
        range.first = ramsearch_normalise_address(address);
        // The minimum keeps the unsigned difference from wrapping to a huge count; a start at or
        // beyond the end gives zero.
        range.count = script_largest_range - std::min(range.first, script_largest_range);
    }
    int written = 0;
    // The entry and the address advance together, so an unreadable address uses up its entry. When
    // a length was given, a missing entry leaves its byte unchanged and the loop goes on; it isn't
    // counted in `written`.
    for (u32 offset = 0; offset < range.count; ++offset) {
        if (!readable(range.first + offset))
            continue;
        if (write_entry(lua, table, offset + 1, range.first + offset))
            ++written;
        else if (open_ended)
            break;
    }
    return script_return(lua, written);
}

int is_valid(lua_State* lua) {
    return script_return(lua, readable(script_check_integer(lua, 1)));
}

// Callers take any other name for the main processor.
bool names_sub_processor(std::string_view name) {
    return text_equal_nocase(name, "sub") || text_equal_nocase(name, "s68k");
}

struct Register {
    bool of_sub_processor = false;
    std::string name; // in lower case, and without the processor's

    M68kContext& context() const { return of_sub_processor ? m68k_sub_context : m68k_main_context; }

    // Null for the status register, which is narrower, and for a name that means nothing.
    u32* field() const {
        if (name == "pc")
            return &context().pc;
        // Lets through a letter with a digit from 0 to 7: "a7" is addr_regs[7], while "d8" gives
        // null, and so does "sr", whose second character is no digit.
        if (name.size() != 2 || name[1] < '0' || name[1] > '7')
            return nullptr;
        const int number = name[1] - '0';
        return name[0] == 'a'   ? &context().addr_regs[number]
               : name[0] == 'd' ? &context().data_regs[number]
                                : nullptr;
    }
};

// "Sub.D3" becomes the sub processor's "d3", and "d3" alone is the main processor's. The dot
// belongs to the comparison, so a name that merely begins like a processor isn't cut.
Register check_register(lua_State* lua) {
    const std::string name = text_lower(luaL_checkstring(lua, 1));
    for (const std::string processor : {"m68k", "main", "s68k", "sub"}) {
        if (name.starts_with(processor + '.'))
            return {names_sub_processor(processor), name.substr(processor.size() + 1)};
    }
    return {false, name};
}

int get_register(lua_State* lua) {
    const Register chosen = check_register(lua);
    // Handled before field(), which has no pointer of the right width for it.
    if (chosen.name == "sr")
        return script_return(lua, chosen.context().sr);
    if (const u32* const field = chosen.field()) {
        // script_hooked_pc takes precedence where it has a value; otherwise the context's pc is
        // read.
        const u32 value = chosen.name == "pc"
                              ? script_hooked_pc(chosen.of_sub_processor).value_or(*field)
                              : *field;
        // Registers are given as signed numbers, so 0xFFFFFFFF reads as -1.
        return script_return(lua, static_cast<s32>(value));
    }
    lua_pushnil(lua);
    return 1;
}

// A negative number keeps its bit pattern, so a value from get_register can be written back
// unchanged. An unknown name is ignored here, where get_register returns nil.
int set_register(lua_State* lua) {
    const Register chosen = check_register(lua);
    const u32 value = script_check_integer(lua, 2);
    if (chosen.name == "sr")
        chosen.context().sr = static_cast<u16>(value);
    else if (u32* const field = chosen.field())
        *field = value;
    return 0;
}

template <MemoryHookKind main_kind, MemoryHookKind sub_kind, u32 default_size>
int register_hook(lua_State* lua) {
    MemoryHookKind kind = main_kind;
    // The first of these places that holds a text is taken off the stack. The arguments after it
    // move down by one, and script_register_memory_hook gets them without the processor. The loop
    // must stop there, since the indices no longer fit.
    for (const int index : {2, 3}) {
        if (const std::optional<std::string_view> processor = script_to_string(lua, index)) {
            kind = names_sub_processor(*processor) ? sub_kind : main_kind;
            lua_remove(lua, index);
            break;
        }
    }
    script_register_memory_hook(lua, kind, default_size);
    return 0;
}

using enum MemoryHookKind;

// Each template instance is a function with its own address, which keeps the rows apart when they
// are registered. Execution hooks cover two bytes by default because 68000 instructions are made
// of 16-bit words.
constexpr auto functions = std::to_array<ScriptFunction>({
    {"readbyte", read_value<u8>, "address", "readbyteunsigned"},
    {"readbytesigned", read_value<s8>, "address"},
    {"readword", read_value<u16>, "address", "readwordunsigned readshort readshortunsigned"},
    {"readwordsigned", read_value<s16>, "address", "readshortsigned"},
    {"readdword", read_value<u32>, "address", "readdwordunsigned readlong readlongunsigned"},
    {"readdwordsigned", read_value<s32>, "address", "readlongsigned"},
    {"readbyterange", read_byte_range, "address,length"},
    {"writebyte", write_value<u8>, "address,value"},
    {"writeword", write_value<u16>, "address,value", "writeshort"},
    {"writedword", write_value<u32>, "address,value", "writelong"},
    {"writebyterange", write_byte_range, "address,[length,]data"},
    {"isvalid", is_valid, "address"},
    {"getregister", get_register, "cpu_dot_registername_string"},
    {"setregister", set_register, "cpu_dot_registername_string,value"},
    {"registerwrite", register_hook<main_write, sub_write, 1>,
     R"(address,[size=1,][cpuname="main",]func)", "register"},
    {"registerread", register_hook<main_read, sub_read, 1>,
     R"(address,[size=1,][cpuname="main",]func)"},
    {"registerexec", register_hook<main_execute, sub_execute, 2>,
     R"(address,[size=2,][cpuname="main",]func)", "registerrun registerexecute"},
});

} // namespace

constinit const ScriptLibrary script_memory_library = functions;

} // namespace kesh
