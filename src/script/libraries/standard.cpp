// The libraries that come with Lua, and LuaBitOp, as scripts find them here.
#include <cstdlib>
#include <map>
#include <utility>

#include "media/directories.h"
#include "script/context.h"
#include "script/libraries/library.h"
#include "script/persistence.h"

extern "C" {
#include <lua-bitop.h>
}

namespace kesh {
namespace {

// The text that describes one library function's arguments. The library is the name of a global
// table, or LUA_FILEHANDLE for the methods of files.
struct ArgumentText {
    const char* library;
    const char* function;
    const char* arguments;
};

// Where two names are one function, the later text holds.
constexpr auto script_stdlib_arg_texts = std::to_array<ArgumentText>({
    {"_G", "module", "name[,...]"},
    {"_G", "require", "modname"},
    {"_G", "assert", "cond[,message]"},
    {"_G", "collectgarbage", "opt[,arg]"},
    {"_G", "dofile", "filename"},
    {"_G", "error", "message[,level]"},
    {"_G", "getfenv", "[level_or_func]"},
    {"_G", "getmetatable", "object"},
    {"_G", "ipairs", "arraytable"},
    {"_G", "load", "func[,chunkname]"},
    {"_G", "loadfile", "[filename]"},
    {"_G", "loadstring", "str[,chunkname]"},
    {"_G", "next", "table[,index]"},
    {"_G", "pairs", "table"},
    {"_G", "pcall", "func,arg1,..."},
    {"_G", "rawequal", "v1,v2"},
    {"_G", "rawget", "table,index"},
    {"_G", "rawset", "table,index,value"},
    {"_G", "select", "index,..."},
    {"_G", "setfenv", "level_or_func,envtable"},
    {"_G", "setmetatable", "table,metatable"},
    {"_G", "tonumber", "str_or_num[,base]"},
    {"_G", "type", "obj"},
    {"_G", "unpack", "list[,i=1[,j=#list]]"},
    {"_G", "xpcall", "func,errhandler"},
    {"_G", "newproxy", "hasmeta"},
    {"string", "byte", "str[,start[,end]]"},
    {"string", "char", "...[bytes]"},
    {"string", "dump", "func"},
    {"string", "find", "str,pattern[,init[,plain]]"},
    {"string", "format", "formatstring,..."},
    {"string", "gfind", "!deprecated!"},
    {"string", "gmatch", "str,pattern"},
    {"string", "gsub", "str,pattern,repl[,n]"},
    {"string", "len", "str"},
    {"string", "lower", "str"},
    {"string", "match", "str,pattern[,init]"},
    {"string", "rep", "str,n"},
    {"string", "reverse", "str"},
    {"string", "sub", "str,start[,end]"},
    {"string", "upper", "str"},
    {"package", "loadlib", "libname,funcname"},
    {"package", "seeall", "module"},
    {"coroutine", "create", "func"},
    {"coroutine", "resume", "co[,val1,...]"},
    {"coroutine", "status", "co"},
    {"coroutine", "wrap", "func"},
    {"coroutine", "yield", "..."},
    {"math", "atan2", "y,x"},
    {"math", "cos", "rads"},
    {"math", "deg", "rads"},
    {"math", "fmod", "x,y"},
    {"math", "ldexp", "m,e"},
    {"math", "max", "x,..."},
    {"math", "min", "x,..."},
    {"math", "pow", "x,y"},
    {"math", "rad", "degs"},
    {"math", "random", "[m[,n]]"},
    {"math", "sin", "rads"},
    {"math", "tan", "rads"},
    {"io", "close", "[file]"},
    {"io", "input", "[file]"},
    {"io", "lines", "[filename]"},
    {"io", "open", R"(filename[,mode="r"])"},
    {"io", "output", "[file]"},
    {"io", "popen", "prog,[model]"},
    {"io", "read", "..."},
    {"io", "type", "obj"},
    {"io", "write", "..."},
    {"FILE*", "setvbuf", "mode[,size]"},
    {"FILE*", "read", "..."},
    {"FILE*", "seek", "[whence][,offset]"},
    {"FILE*", "write", "..."},
    {"FILE*", "__tostring", "obj"},
    {"os", "date", "[format[,time]]"},
    {"os", "difftime", "t2,t1"},
    {"os", "execute", "[command]"},
    {"os", "exit", "[code]"},
    {"os", "getenv", "varname"},
    {"os", "remove", "filename"},
    {"os", "rename", "oldname,newname"},
    {"os", "setlocale", "locale[,category]"},
    {"os", "time", "[timetable]"},
    {"debug", "gethook", "[thread]"},
    {"debug", "getinfo", "[thread,]function[,what]"},
    {"debug", "getlocal", "[thread,]level,local"},
    {"debug", "getmetatable", "[object]"},
    {"debug", "getupvalue", "func,up"},
    {"debug", "setfenv", "object,table"},
    {"debug", "sethook", "[thread,]hook,mask[,count]"},
    {"debug", "setlocal", "[thread,]level,local,value"},
    {"debug", "setmetatable", "object,table"},
    {"debug", "setupvalue", "func,up,value"},
    {"debug", "traceback", "[thread,][message][,level]"},
    {"table", "concat", "table[,sep[,i[,j]]]"},
    {"table", "insert", "table,[pos,]value"},
    {"table", "maxn", "table"},
    {"table", "remove", "table[,pos]"},
    {"table", "sort", "table[,comp]"},
    {"table", "foreach", "table,func"},
    {"table", "foreachi", "table,func"},
    {"table", "getn", "table"},
    {"table", "setn", "table,value"},
    {"bit", "tobit", "x"},
    {"bit", "bnot", "x"},
    {"bit", "bswap", "x"},
    {"bit", "band", "x1 [,x2...]"},
    {"bit", "bor", "x1 [,x2...]"},
    {"bit", "bxor", "x1 [,x2...]"},
    {"bit", "lshift", "x, n"},
    {"bit", "rshift", "x, n"},
    {"bit", "arshift", "x, n"},
    {"bit", "rol", "x, n"},
    {"bit", "ror", "x, n"},
    {"bit", "tohex", "x [,n]"},
});

// Keyed by the C function itself, so a function is found under whatever name a script reaches it.
// It is filled once and serves all Lua states.
std::map<lua_CFunction, const char*> script_arg_texts;

// Takes the value off the stack whatever it is. A name that this Lua lacks gives nil, and a
// function written in Lua has no C function, so neither gets an entry.
void pop_into_texts(lua_State* lua, const char* arguments) {
    if (const lua_CFunction function = lua_tocfunction(lua, -1))
        script_arg_texts[function] = arguments;
    lua_pop(lua, 1);
}

// Needs every library in the table to be open, since looking up a field of a nil library raises an
// error. It leaves tables on the stack, which the caller clears.
void collect_argument_texts(lua_State* lua) {
    for (const ArgumentText& text : script_stdlib_arg_texts) {
        // The methods of files are in a metatable that Lua keeps in the registry, not among the
        // globals. Making one side a string_view compares the characters and not the pointers.
        const bool of_files = text.library == std::string_view(LUA_FILEHANDLE);
        lua_getfield(lua, of_files ? LUA_REGISTRYINDEX : LUA_GLOBALSINDEX, text.library);
        lua_getfield(lua, -1, text.function);
        pop_into_texts(lua, text.arguments);
        lua_pop(lua, 1);
    }
    lua_getglobal(lua, LUA_LOADLIBNAME);
    lua_getfield(lua, -1, "loaders");
    // The loaders have no names to look up, so the list is walked. lua_next needs the key left on
    // the stack, and pop_into_texts removes just the value above it.
    for (lua_pushnil(lua); lua_next(lua, -2);)
        pop_into_texts(lua, "name");
}

// Puts ours around the system's, unless the environment has a path of its own.
void widen_search_path(lua_State* lua, const char* field, const char* variable,
                       const std::string& before, const char* after) {
    if (std::getenv(variable))
        return;
    lua_getglobal(lua, LUA_LOADLIBNAME);
    lua_getfield(lua, -1, field);
    // Copied into a string before the pop, because Lua owns the text that lua_tostring returns.
    // The pop then uncovers the package table for the new field.
    const std::string path = before + lua_tostring(lua, -1) + after;
    lua_pop(lua, 1);
    script_set_field(lua, field, path);
}

void set_search_paths(lua_State* lua) {
    // Ends each pattern with a semicolon, so that the system's path can follow directly. The
    // module path becomes "./?.lua;", the four patterns of the program's directory, the system's
    // path and then ";?;?.lua".
    const auto in_program_dir = [](std::initializer_list<const char*> patterns) {
        std::string list;
        for (const char* const pattern : patterns)
            list += (gui_program_dir / pattern).native() + ";";
        return list;
    };
    widen_search_path(lua, "path", LUA_PATH,
                      "./?.lua;" +
                          in_program_dir({"lua/?.lua", "lua/?/init.lua", "?.lua", "?/init.lua"}),
                      ";?;?.lua");
    widen_search_path(lua, "cpath", LUA_CPATH, "./?.so;" + in_program_dir({"?.so", "loadall.so"}),
                      ";?;?.so");
}

// The functions that load a chunk from a file, which note its name. Each has a function of its own,
// which its argument text is found by.
constexpr std::array<const char*, 2> file_loaders{"dofile", "loadfile"};

// Its argument is checked here, where the error can name the function that the script called.
template <std::size_t loader>
int load_noting_the_file(lua_State* lua) {
    // Nil or no argument is allowed and notes nothing; the loader then gets it unchanged.
    if (const char* const file = luaL_optstring(lua, 1, nullptr))
        script_note_file(lua, file);
    // The upvalue is Lua's own loader. It goes beneath the arguments, where lua_call expects the
    // function, and all of them are passed on.
    lua_pushvalue(lua, lua_upvalueindex(1));
    lua_insert(lua, 1);
    lua_call(lua, lua_gettop(lua) - 1, LUA_MULTRET);
    // The call has consumed the function and its arguments, so what is left on the stack is
    // exactly the loader's results, however many there are.
    return lua_gettop(lua);
}

// Unfolds the indices into one instance of the wrapper for each loader. The index has to be a
// template argument, which the variable of an ordinary loop could not be.
template <std::size_t... loader>
void note_the_files_loaded(lua_State* lua, std::index_sequence<loader...>) {
    for (const auto& [name, function] :
         {std::pair(file_loaders[loader], &load_noting_the_file<loader>)...}) {
        // The original is pushed and becomes the closure's upvalue before the global is
        // overwritten. Running this twice in one state would wrap the wrapper and note each file
        // twice.
        lua_getglobal(lua, name);
        lua_pushcclosure(lua, function, 1);
        lua_setglobal(lua, name);
    }
}

// The front end saves its own files at exit. The scripts must have had their last word by then.
int exit_program(lua_State* lua) {
    // Read before anything is shut down: an argument that is no number raises an error here, and
    // the scripts keep running with their callbacks in place.
    const int code = luaL_optint(lua, 1, EXIT_SUCCESS);
    // A pass of its own, so that each script's exit callbacks run while the others still have all
    // of theirs.
    script_for_each(script_before_exit);
    // They are never closed, since their code may be running, but no more is to be heard of them.
    script_for_each([](ScriptContext& script) {
        script.registered = {};
        script.hooked = {};
        script.deferred_gui = {};
    });
    // Does not return to Lua. It still runs exit handlers and the destructors of static objects,
    // and these find the scripts with no callbacks or hooks left.
    std::exit(code);
}

} // namespace

// Prepares a new Lua state. The libraries come first, since the later steps change their tables,
// and the argument texts come last, so that they are found for the replaced functions. The steps
// may leave values on the stack, which is cut back to its old height at the end.
void script_open_standard_libraries(lua_State* lua) {
    const int top = lua_gettop(lua);
    luaL_openlibs(lua);
    set_search_paths(lua);
    note_the_files_loaded(lua, std::make_index_sequence<file_loaders.size()>());

    // Replaces the library's own exit before the texts are collected, so the text for os.exit
    // belongs to exit_program.
    lua_getglobal(lua, LUA_OSLIBNAME);
    lua_pushcfunction(lua, exit_program);
    lua_setfield(lua, -2, "exit");

    // Called through Lua, as a library's opening function expects. It sets the global bit and
    // returns the same table, which the loop reads.
    lua_pushcfunction(lua, luaopen_bit);
    lua_call(lua, 0, 1);
    for (const auto& [global, function] :
         {std::pair("AND", "band"), std::pair("OR", "bor"), std::pair("XOR", "bxor")}) {
        // The global is the same C function as the one in the table, so AND shares the argument
        // text of bit.band.
        lua_getfield(lua, -1, function);
        lua_setglobal(lua, global);
    }

    // The first state fills the map for all later ones, as the C functions have the same addresses
    // in each.
    if (script_arg_texts.empty())
        collect_argument_texts(lua);
    lua_settop(lua, top);
}

// Returns null for a function that has no text, which includes all functions written in Lua. The
// text is a literal and stays valid.
const char* script_standard_argument_text(lua_CFunction function) {
    const auto found = script_arg_texts.find(function);
    return found == script_arg_texts.end() ? nullptr : found->second;
}

} // namespace kesh
