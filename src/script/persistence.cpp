/*
 * Keeps chosen global variables between runs of a script and carries out the last step of a run.
 * Declaring reads the two files, picks the stored value or the new default for each variable, sets
 * the global and notes its name and default in the script's context. The exit step runs the exit
 * function, then serializes the noted globals and writes both lists. Its steps are caught one by
 * one, and had_error, which a failing step sets, makes write_list keep earlier records.
 */
#include "script/persistence.h"

#include <utility>

#include "base/text.h"
#include "media/directories.h"
#include "script/value_format.h"
#include "script/value_text.h"

namespace kesh {
namespace {

enum class DataFile : char { defaults = 'd', values = 'e' };

// Defaults are compared by so much of their text.
constexpr std::size_t compared_length = 8192;

// With the explicit save key 0x1F the values are in "e.1F.luasav". Scripts with the same explicit
// key, or without one the same file name, share their files.
Path script_data_file_name(const ScriptContext& script, DataFile file) {
    const std::string name = script.key_explicit
                                 ? text_format("%X", script.save_key)
                                 : std::string(member_file_name(script.script_path));
    return program_path(state_directory) /
           text_format("%c.%s.luasav", static_cast<char>(file), name.c_str());
}

// A file that can't be read counts as an empty list, so a first run finds nothing stored.
ScriptDataList read_list(lua_State* lua, DataFile file) {
    const Result<Bytes> data = file_read(script_data_file_name(script_of(lua), file));
    return data ? script_data_list_read(lua, *data) : ScriptDataList();
}

void write_list(lua_State* lua, DataFile file, ScriptDataList list) {
    const ScriptContext& script = script_of(lua);
    // A run that was cut short may not have come to declare all its variables.
    if (script.had_error) {
        // This run's records win: an earlier one is added only where the list has none with its
        // key.
        for (ScriptDataRecord& earlier : read_list(lua, file)) {
            if (!script_find_record(list, earlier.key))
                list.push_back(std::move(earlier));
        }
    }

    const Path path = script_data_file_name(script, file);
    // An empty list leaves no file behind: none is created, and an existing one is removed.
    if (list.empty() && !file_exists(path))
        return;
    std::error_code shows_when_writing;
    std::filesystem::create_directory(path.parent_path(), shows_when_writing);
    const Status written =
        list.empty() ? file_remove(path) : file_replace(path, script_data_list_write(list));
    if (!written)
        script_warn(lua, "Warning: " + written.error().message);
}

// Pushes the record's value. Without one it pushes nothing and returns false.
bool push_recorded(lua_State* lua, const ScriptDataList& list, u32 key) {
    // The height of the stack decides, not the record: a record whose block can't be decoded
    // pushes nothing either.
    const int top = lua_gettop(lua);
    if (const ScriptDataRecord* record = script_find_record(list, key))
        script_load_record_values(lua, record->block, 1);
    return lua_gettop(lua) > top;
}

// Of the entry whose key and value are on top of the stack. Its default is left in the value's
// place.
std::string take_declared_name(lua_State* lua) {
    // Two forms are taken: {lives = 3} declares "lives" with the default 3, and {"lives"}, whose
    // key is the number 1, declares it with the default nil.
    const int key = lua_type(lua, -2);
    const int value = lua_type(lua, -1);
    if (key == LUA_TSTRING && (value == LUA_TBOOLEAN || value == LUA_TNUMBER ||
                               value == LUA_TSTRING || value == LUA_TTABLE))
        return lua_tostring(lua, -2);
    if (key != LUA_TNUMBER || value != LUA_TSTRING) {
        script_raise(lua, text_format("'%s' = '%s' entries are not allowed in the table passed to "
                                      "kesh.persistglobalvariables()",
                                      lua_typename(lua, key), lua_typename(lua, value)));
    }
    // The name is copied before the pop, after which Lua may free the string. The nil then fills
    // the value's slot, so that the caller's loop still finds the key beneath one value.
    std::string name = lua_tostring(lua, -1);
    lua_pop(lua, 1);
    lua_pushnil(lua);
    return name;
}

// The default is on top of the stack, and stays there.
void declare(lua_State* lua, const std::string& name, const ScriptDataList& defaults,
             const ScriptDataList& values) {
    // A stored value counts only while the default stays as it was. If 3 was declared and 7
    // stored, declaring 3 again gives 7, but declaring 5 gives 5.
    const int declared = lua_gettop(lua);
    const u32 key = script_data_key(name);
    if (!push_recorded(lua, defaults, key))
        lua_pushnil(lua);
    const bool unchanged = script_value_to_text(lua, declared, compared_length) ==
                           script_value_to_text(lua, declared + 1, compared_length);
    // The recorded default has to go first, since script_serialize_stack writes everything from
    // `declared` to the top.
    lua_settop(lua, declared);
    Bytes block = script_serialize_stack(lua, declared);

    if (!unchanged || !push_recorded(lua, values, key))
        lua_pushvalue(lua, declared);
    lua_setglobal(lua, name.c_str());

    // Only now, or a failure above would have nil written over the variable's value.
    ScriptContext& script = script_of(lua);
    script.persisted_names.push_back(name);
    script.persisted_defaults.push_back({key, std::move(block)});
}

// An error ends only this body: the caller goes on with its next step.
void try_and_report(ScriptContext& script, const ScriptBody& body) {
    script_withdraw_interruption(script);
    if (const std::optional<std::string> error = script_try(script, body)) {
        script.had_error = true;
        script_print_line(script, *error);
    }
}

} // namespace

int script_persist_global_variables(lua_State* lua) {
    const ScriptDataList values = read_list(lua, DataFile::values);
    const ScriptDataList defaults = read_list(lua, DataFile::defaults);
    // The count is taken before the loop pushes anything. Tables are handled in turn, so an error
    // in the second leaves the variables of the first declared.
    for (int table = 1, count = lua_gettop(lua); table <= count; ++table) {
        luaL_checktype(lua, table, LUA_TTABLE);
        for (lua_pushnil(lua); lua_next(lua, table); lua_pop(lua, 1))
            declare(lua, take_declared_name(lua), defaults, values);
    }
    return 0;
}

void script_before_exit(ScriptContext& script) {
    // Marked as done before any script code runs, so an exit function that leads back here doesn't
    // start a second round.
    if (!script.lua || std::exchange(script.exit_done, true))
        return;
    script_clear_busy(script);
    try_and_report(script, [](lua_State* lua) {
        script_push_callback(lua, ScriptCallbackKind::before_exit);
        if (lua_isfunction(lua, 1))
            lua_call(lua, 0, 0);
    });

    // One by one: fetching a global can run the script's code, and fail.
    ScriptDataList values;
    // The names are moved out first: code that runs during a fetch may declare more variables,
    // which would change the list being walked.
    for (const std::string& name : std::exchange(script.persisted_names, {})) {
        try_and_report(script, [&](lua_State* lua) {
            lua_getglobal(lua, name.c_str());
            // The global is the only value on the stack here. If this step fails, the variable
            // gets no new record, and write_list keeps the earlier one because had_error is set.
            values.push_back({script_data_key(name), script_serialize_stack(lua, 1)});
        });
    }
    try_and_report(script, [&](lua_State* lua) {
        write_list(lua, DataFile::defaults, script.persisted_defaults);
        write_list(lua, DataFile::values, values);
    });
}

} // namespace kesh
