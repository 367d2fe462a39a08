/*
 * Calls script functions when the main or sub 68000 accesses addresses that they have hooked, or
 * when a tool writes to memory. A hook is kept in two places under its first address: the range in
 * the script's hooked map and the function in a table in the Lua registry, and both must change
 * together. An access first passes a filter of its kind that all scripts share, and then each
 * script's ranges are searched. The registry tables have to be created in a Lua state before it
 * registers a hook, and the filters rebuilt when ranges go away by other means.
 */
#include "script/memory_hooks.h"

#include <bitset>
#include <limits>
#include <utility>

#include "cpu/m68k/m68k.h"
#include "cpu/m68k/m68k_hooks.h"
#include "script/context.h"
#include "tools/memory_access.h"
#include "tools/trace/cpu_hooks.h"

namespace kesh {
namespace {

constexpr u32 widest_access = 4;
constexpr u32 work_ram_page = 0xFF0000;

// Indexed by MemoryHookKind, so the order has to follow that type, with the sub processor's kinds
// last, as is_of_sub_processor also expects.
constexpr std::array<const char*, memory_hook_kind_count> registry_keys{
    "MEMHOOK_WRITE",     "MEMHOOK_READ",     "MEMHOOK_EXEC",
    "MEMHOOK_WRITE_SUB", "MEMHOOK_READ_SUB", "MEMHOOK_EXEC_SUB"};

// Turns nearly every access away with the test of one bit, however many hooks there are. It goes by
// the low 16 bits of an address, which the mirrors of work RAM have in common.
class MemoryHookRegistry {
public:
    // A hit is only a possibility, since addresses 0x10000 apart share a bit. The ranges
    // themselves decide.
    bool may_hit(u32 address) const { return near_a_hook_[static_cast<u16>(address)]; }

    void add(u32 first, u32 last) {
        // Also marks the 3 addresses before the range, as a wide access that begins there reaches
        // into it: a hook on 0x1000 alone marks 0x0FFD to 0x1000. The sum is in 64 bits because a
        // range over all addresses would overflow 32, and beyond 65536 steps every bit is set.
        const u64 count = std::min<u64>(u64{last - first} + widest_access, near_a_hook_.size());
        for (u32 back = 0; back < count; ++back)
            near_a_hook_[static_cast<u16>(last - back)] = true;
    }

private:
    std::bitset<0x10000> near_a_hook_;
};

std::array<MemoryHookRegistry, memory_hook_kind_count> script_memory_hooks;

// Whether a hook holds up the main and the sub 68000.
std::array<bool, 2> held_up{};

int index_of(MemoryHookKind kind) {
    return static_cast<int>(kind);
}

bool is_of_sub_processor(MemoryHookKind kind) {
    return kind >= MemoryHookKind::sub_write;
}

void rebuild(MemoryHookKind kind) {
    MemoryHookRegistry& registry = script_memory_hooks[index_of(kind)];
    // Several hooks can share a bit, so removing one cannot simply clear its bits. The filter is
    // made anew from the ranges of all scripts.
    registry = {};
    bool any = false;
    for (const auto& [id, script] : script_contexts) {
        for (const auto& [first, last] : script->hooked[index_of(kind)]) {
            registry.add(first, last);
            any = true;
        }
    }
    trace_report_to_scripts(kind, any);
}

// The first range that has the address or lies above it.
HookedRanges::iterator first_reaching(HookedRanges& ranges, u32 address) {
    // Ranges of one script and kind never overlap, so only the last one that starts at or below
    // the address can hold it. With 0x100-0x1FF and 0x300-0x3FF, address 0x180 finds the first and
    // 0x250 the second.
    const auto above = ranges.upper_bound(address);
    return above != ranges.begin() && std::prev(above)->second >= address ? std::prev(above)
                                                                          : above;
}

// A script's hooks of one kind, with their table pushed.
class HookTable {
public:
    HookTable(lua_State* lua, MemoryHookKind kind)
        : lua_(lua), kind_(kind), ranges_(script_of(lua).hooked[index_of(kind)]) {
        lua_getfield(lua, LUA_REGISTRYINDEX, registry_keys[index_of(kind)]);
        table_ = lua_gettop(lua);
        // Raises a Lua error if the tables were not created in this state. The table stays on the
        // stack after the object is gone.
        luaL_checktype(lua, table_, LUA_TTABLE);
    }

    // Addresses from 0x80000000 up become negative keys. Storing converts them in the same way, so
    // they are found again.
    void push_function(u32 first) { lua_rawgeti(lua_, table_, static_cast<s32>(first)); }

    // The value at the index is a function, or nil.
    void assign(u32 first, u32 last, int index) {
        // The range runs past the highest address and is split in two. From 0xFFFFFFFE to 1 gives
        // one piece up to 0xFFFFFFFF and another from 0 to 1, with the function stored for both.
        if (last < first) {
            assign(first, std::numeric_limits<u32>::max(), index);
            first = 0;
        }
        // Whatever was hooked here gives way first, which keeps the ranges apart. With nil that is
        // the whole task, apart from rebuilding the filter.
        erase(first, last);
        if (lua_isnil(lua_, index))
            return rebuild(kind_);
        lua_pushvalue(lua_, index);
        pop_function(first);
        ranges_[first] = last;
        script_memory_hooks[index_of(kind_)].add(first, last);
        trace_report_to_scripts(kind_, true);
    }

private:
    void pop_function(u32 first) { lua_rawseti(lua_, table_, static_cast<s32>(first)); }

    void erase(u32 first, u32 last) {
        auto range = first_reaching(ranges_, first);
        while (range != ranges_.end() && range->first <= last) {
            // The part beyond the cut becomes a range of its own with the same function. This has
            // to come before the old entry is shortened or removed: cutting 0x140-0x14F from
            // 0x100-0x1FF first adds 0x150-0x1FF, then shortens the old range to end at 0x13F.
            if (range->second > last) {
                push_function(range->first);
                pop_function(last + 1);
                ranges_[last + 1] = range->second;
            }
            if (range->first < first) {
                range++->second = first - 1;
            } else {
                lua_pushnil(lua_);
                pop_function(range->first);
                range = ranges_.erase(range);
            }
        }
    }

    lua_State* lua_;
    MemoryHookKind kind_;
    HookedRanges& ranges_;
    int table_;
};

void call_hook(ScriptContext& script, u32 address, MemoryHookKind kind, u32 size) {
    HookedRanges& ranges = script.hooked[index_of(kind)];
    const auto range = first_reaching(ranges, address);
    // The range found may lie wholly above the access, so its start is compared with the end, in
    // 64 bits to avoid wrapping. Just this one range is called, even if a wide access touches two.
    if (range == ranges.end() || range->first >= u64{address} + size || script.interrupted())
        return;
    // The start is captured by value, as the function may change the hooks while it runs.
    script_call(script, [first = range->first, address, kind, size](lua_State* lua) {
        HookTable(lua, kind).push_function(first);
        lua_call(lua, script_return(lua, address, size), 0);
    });
}

[[gnu::noinline]] void script_call_memory_hooks(u32 address, MemoryHookKind kind, u32 size) {
    // Brings the mirrors of work RAM to one page, so 0xE01234 becomes 0xFF1234. The low 16 bits do
    // not change, which lets the filter be asked beforehand.
    if (!is_of_sub_processor(kind) && address >= m68k_work_ram_start)
        address |= work_ram_page;
    script_for_each([&](ScriptContext& script) { call_hook(script, address, kind, size); });
}

void on_processor_access(u32 address, MemoryHookKind kind, u32 size) {
    if (!script_memory_hooks[index_of(kind)].may_hit(address))
        return;
    bool& held = held_up[is_of_sub_processor(kind)];
    // The old value is restored, not simply cleared, since a hook's function can cause another
    // access and the outer hook is still running when the inner one ends.
    const bool before = std::exchange(held, true);
    script_call_memory_hooks(address, kind, size);
    held = before;
}

} // namespace

void script_connect_memory_hooks() {
    tools_hooks.memory_accessed = on_processor_access;
    // These writes come from a tool and not a processor, so held_up is left alone and
    // script_hooked_pc has no answer on their account.
    tools_hooks.memory_written = [](u32 address, u32 count) {
        script_memory_hook_check(address, MemoryHookKind::main_write, count);
    };
}

void script_create_memory_hook_tables(lua_State* lua) {
    for (const char* const key : registry_keys) {
        lua_newtable(lua);
        lua_setfield(lua, LUA_REGISTRYINDEX, key);
    }
}

// The arguments are the address, an optional size and the function, which moves to second place if
// there is no size. A nil function removes the hooks in the range.
void script_register_memory_hook(lua_State* lua, MemoryHookKind kind, u32 default_size) {
    const u32 address = ramsearch_normalise_address(script_check_integer(lua, 1));
    const bool sized = lua_isnumber(lua, 2);
    const auto [first, count] =
        sized ? script_check_range(lua, 2, address) : ScriptRange{address, default_size};
    const int function = sized ? 3 : 2;
    script_check_function_or_nil(lua, function);

    // An empty range changes nothing. Without this test, first + count - 1 would lie before first
    // and be taken for a range that wraps around.
    if (count > 0)
        HookTable(lua, kind).assign(first, first + count - 1, function);
    script_check_finished(script_of(lua));
}

void script_memory_hook_check(u32 address, MemoryHookKind kind, u32 size) {
    if (script_memory_hooks[index_of(kind)].may_hit(address))
        script_call_memory_hooks(address, kind, size);
}

void script_rebuild_memory_hooks() {
    for (u8 kind = 0; kind < memory_hook_kind_count; ++kind)
        rebuild(MemoryHookKind{kind});
}

// Has a value only while that processor waits for a hook's function, as the stored address means
// nothing at other times.
std::optional<u32> script_hooked_pc(bool sub_processor) {
    if (!held_up[sub_processor])
        return std::nullopt;
    return sub_processor ? m68k_sub_hook_pc : m68k_main_hook_pc;
}

} // namespace kesh
