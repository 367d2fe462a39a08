/*
 * Builds readable text from Lua values in a TextBuilder, which walks a value recursively and cuts
 * the text at a limit. add_value tries a value's __tostring first and otherwise goes by its type;
 * tables lead back to add_value for their keys and values. The paths of open tables and of running
 * __tostring results live in the ScriptContext, not in the builder, so a conversion started from
 * within a __tostring still sees the outer ones. Indexes have to be positive, since values are
 * pushed while they are in use.
 */
#include "script/value_text.h"

#include <algorithm>

#include "base/text.h"
#include "script/context.h"
#include "script/function_parameters.h"
#include "script/libraries/library.h"

namespace kesh {
namespace {

// With its "\r\n", a line has at most 65535 characters.
constexpr std::size_t longest_line = 65533;
constexpr std::string_view ellipsis = "...";

// For a table's key and value, and what is made of them.
constexpr int slots_for_a_value = 4;

// Deeper tables are shown by their address. Lua's own stack would allow some thousands of levels,
// which the C stack need not.
constexpr std::size_t deepest_nesting = 200;

// An entry of a path, which goes again when an error unwinds.
class PathStep {
public:
    PathStep(std::vector<const void*>& path, const void* identity) : path_(path) {
        path.push_back(identity);
    }
    PathStep(const PathStep&) = delete;
    PathStep& operator=(const PathStep&) = delete;
    ~PathStep() { path_.pop_back(); }

private:
    std::vector<const void*>& path_;
};

// An empty key counts as starting with a zero, so it is shown quoted, as ['']=.
bool starts_like_a_name(std::string_view key) {
    const char first = key.empty() ? '\0' : key.front();
    return first == '_' || (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
}

class TextBuilder {
public:
    TextBuilder(lua_State* lua, std::size_t limit)
        : lua_(lua), script_(script_of(lua)), limit_(limit) {}

    std::string take() { return std::move(text_); }

    // The text can't outgrow the limit, so the subtraction doesn't wrap and full() may test for
    // equality. A piece that doesn't fit is cut, and later ones add nothing.
    void add(std::string_view piece) { text_ += piece.substr(0, limit_ - text_.size()); }

    void add_value(int index) {
        // A full text ends the walk here, before any further __tostring of the script is run.
        if (full())
            return;
        // The two slots are for the metamethod and its argument. Without a __tostring nothing has
        // been pushed, so there is nothing to pop on this way out.
        if (!lua_checkstack(lua_, 2) || !luaL_callmeta(lua_, index, "__tostring"))
            return add_by_type(index);

        const void* const identity = lua_topointer(lua_, index);
        // A value met again within the result of its own __tostring is shown by its type.
        // Otherwise a __tostring that returns a table holding the value would recurse without end.
        if (std::ranges::count(script_.tostring_path, identity) > 0) {
            add_by_type(index);
        } else {
            const PathStep step(script_.tostring_path, identity);
            // The result is shown by its type, so its own __tostring isn't called; those of values
            // inside it are.
            add_by_type(lua_gettop(lua_));
        }
        lua_pop(lua_, 1);
    }

private:
    bool full() const { return text_.size() == limit_; }

    void add_by_type(int index) {
        switch (lua_type(lua_, index)) {
        case LUA_TNONE: break;
        case LUA_TNIL: add("nil"); break;
        case LUA_TBOOLEAN: add(lua_toboolean(lua_, index) ? "true" : "false"); break;
        case LUA_TNUMBER: add(text_format("%.12g", lua_tonumber(lua_, index))); break;
        case LUA_TSTRING: add_string("", index, ""); break;
        case LUA_TTABLE: add_table(index); break;
        case LUA_TFUNCTION: add_function(index); break;
        default: add_address(index);
        }
    }

    void add_string(std::string_view before, int index, std::string_view after) {
        add(before);
        add(script_to_string(lua_, index).value_or(""));
        add(after);
    }

    void add_address(int index) {
        add(text_format("%s:%p", luaL_typename(lua_, index), lua_topointer(lua_, index)));
    }

    void add_table(int index) {
        std::vector<const void*>& path = script_.table_path;
        if (path.size() >= deepest_nesting || !lua_checkstack(lua_, slots_for_a_value))
            return add_address(index);
        const void* const identity = lua_topointer(lua_, index);
        // The distance from the end of the path tells how far up the table is, and is 0 if it
        // isn't there. With t.a = {b = t} the path at b is t, a, so t is two levels up:
        // {a={b=table:parent^2}}.
        if (const auto levels = path.end() - std::ranges::find(path, identity); levels > 0)
            return add(levels == 1 ? "table:parent" : "table:parent^" + std::to_string(levels));

        const PathStep step(path, identity);
        add("{");
        add_entries(index);
        add("}");
    }

    void add_entries(int table) {
        // lua_next keeps the key in this slot and puts the value in the one above.
        const int key = lua_gettop(lua_) + 1;
        bool in_sequence = true;
        lua_pushnil(lua_);
        for (int position = 1; !full() && lua_next(lua_, table); ++position) {
            if (position > 1)
                add(", ");
            // Keys are left out as long as they count 1, 2, 3 in the order of traversal. Keys 1, 2
            // and 4 give {a, b, [4]=d}, and after the first gap all keys are shown. The type is
            // tested because lua_tonumber would take the string "1" for a number.
            in_sequence = in_sequence && lua_type(lua_, key) == LUA_TNUMBER &&
                          lua_tonumber(lua_, key) == position;
            if (!in_sequence)
                add_key(key);
            // Strings are quoted only inside a table, so that '1' and 1 can be told apart there.
            if (lua_type(lua_, key + 1) == LUA_TSTRING)
                add_string("'", key + 1, "'");
            else
                add_value(key + 1);
            lua_pop(lua_, 1);
        }
        // When the text filled up, the last key is still on the stack; when lua_next ended the
        // loop, it is gone. Both cases leave the stack as it was.
        lua_settop(lua_, key - 1);
    }

    void add_key(int index) {
        const std::optional<std::string_view> name = script_to_string(lua_, index);
        if (!name) {
            add("[");
            add_value(index);
            add("]=");
        } else if (starts_like_a_name(*name)) {
            add_string("", index, "=");
        } else {
            add_string("['", index, "']=");
        }
    }

    void add_function(int index) {
        if (!lua_checkstack(lua_, slots_for_a_value))
            return add_address(index);
        if (lua_iscfunction(lua_, index)) {
            const char* const arguments = script_argument_text(lua_, index);
            return arguments ? add(text_format("function(%s)", arguments)) : add_address(index);
        }

        FunctionParameters parameters = script_function_parameters(lua_, index);
        // Parameters without a known name are shown as "?", so the list still has the right
        // length: function(?,?).
        parameters.names.resize(parameters.count, "?");
        if (parameters.variadic)
            parameters.names.emplace_back("...");
        std::string list;
        for (const std::string& name : parameters.names)
            list += (list.empty() ? "" : ",") + name;
        add("function(" + list + ")");
    }

    lua_State* lua_;
    ScriptContext& script_;
    std::size_t limit_;
    std::string text_;
};

} // namespace

std::string script_value_to_text(lua_State* lua, int index, std::size_t limit) {
    TextBuilder builder(lua, limit);
    builder.add_value(index);
    return builder.take();
}

std::string script_join_values_text(lua_State* lua, int first, int last) {
    // One character more than a line may have, so that a text of exactly 65533 can be told from
    // one that was cut.
    TextBuilder builder(lua, longest_line + 1);
    for (int index = first; index <= last; ++index) {
        if (index > first)
            builder.add(" ");
        builder.add_value(index);
    }
    std::string text = builder.take();
    // Keeps 65530 characters and adds the three dots, which makes 65533 again.
    if (text.size() > longest_line)
        text.replace(longest_line - ellipsis.size(), text.size(), ellipsis);
    return text;
}

std::string script_args_to_string(lua_State* lua, int first, int last) {
    // This has to come before the push of the global, which would otherwise count as one of the
    // values.
    last = std::min(last, lua_gettop(lua));
    lua_getglobal(lua, "tostring");
    if (script_library_function(lua, -1) == script_tostring) {
        lua_pop(lua, 1);
        return script_join_values_text(lua, first, last);
    }

    TextBuilder builder(lua, longest_line);
    for (int index = first; index <= last; ++index) {
        // The call consumes the function, so a copy is called and the original stays on top for
        // the next round.
        lua_pushvalue(lua, -1);
        lua_pushvalue(lua, index);
        lua_call(lua, 1, 1);
        const std::optional<std::string> text = script_to_name(lua, -1);
        if (!text)
            script_raise(lua, "'tostring' must return a string to 'print'");
        builder.add(index > first ? " " + *text : *text);
        lua_pop(lua, 1);
    }
    lua_pop(lua, 1);
    return builder.take();
}

int script_tostring(lua_State* lua) {
    // All arguments are joined, so tostring(1, 2) gives "1 2", and no arguments give an empty
    // string.
    return script_return(lua, script_join_values_text(lua, 1, lua_gettop(lua)));
}

} // namespace kesh
