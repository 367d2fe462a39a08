#include "script/function_parameters.h"

#include <lua.hpp>

#include "base/record.h"
#include "base/text.h"

namespace kesh {
namespace {

constexpr std::size_t dump_header_size = 12;
constexpr std::size_t instruction_size = 4;

// A dump is in the host's own sizes and byte order.
class DumpReader {
public:
    explicit DumpReader(ByteView dump) : dump_(dump), record_(Record::reader(dump)) {
        record_.reserved(dump_header_size);
    }

    FunctionParameters read_function() {
        FunctionParameters function;
        read_string();                         // the source's name
        record_.reserved(2 * sizeof(int) + 1); // the first and last line, the number of upvalues
        function.count = read<u8>();
        function.variadic = read<u8>() != 0;
        record_.reserved(1); // the stack size
        record_.reserved(read<u32>() * instruction_size);
        read_list([&] { read_constant(); });
        read_list([&] { read_function(); });
        record_.reserved(read<u32>() * sizeof(int)); // line numbers

        // The parameters are the first of the local variables.
        read_list([&] {
            const std::string_view name = read_string();
            if (std::ssize(function.names) < function.count)
                function.names.emplace_back(name);
            record_.reserved(2 * sizeof(int));
        });
        read_list([&] { read_string(); }); // the upvalues' names
        return function;
    }

private:
    template <std::integral Stored>
    Stored read() {
        Stored value = 0;
        record_.field<Stored>(value);
        return value;
    }

    template <typename ReadItem>
    void read_list(ReadItem read_item) {
        for (u32 left = read<u32>(); left > 0 && record_.ok(); --left)
            read_item();
    }

    // Its size counts the zero at its end.
    std::string_view read_string() {
        const auto size = read<std::size_t>();
        const std::size_t start = record_.position();
        record_.reserved(size);
        return size > 0 && record_.ok() ? bytes_as_text(dump_.subspan(start, size - 1)) : "";
    }

    void read_constant() {
        switch (read<u8>()) {
        case LUA_TBOOLEAN: record_.reserved(1); break;
        case LUA_TNUMBER: record_.reserved(sizeof(lua_Number)); break;
        case LUA_TSTRING: read_string(); break;
        default: break;
        }
    }

    ByteView dump_;
    Record record_;
};

int collect(lua_State*, const void* piece, std::size_t size, void* dump) {
    static_cast<std::string*>(dump)->append(static_cast<const char*>(piece), size);
    return 0;
}

} // namespace

FunctionParameters script_function_parameters(lua_State* lua, int index) {
    std::string dump;
    lua_pushvalue(lua, index);
    lua_dump(lua, collect, &dump);
    lua_pop(lua, 1);
    return DumpReader(text_as_bytes(dump)).read_function();
}

} // namespace kesh
