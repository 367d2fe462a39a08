/*
 * Turns Lua values on the stack into a block of bytes and back. After a signature, each value is a
 * tag and its data, and tables nest by recursion. The Encoder appends to one buffer and puts a
 * table's counts in once its contents are written. The Decoder reads the same layout, and the
 * state of its Record is the common stop signal: after a failed check the loops end and
 * push_values restores the stack. A change to tags, widths or order has to be made on both sides.
 */
#include "script/value_format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "base/record.h"
#include "base/text.h"
#include "script/context.h"

namespace kesh {
namespace {

constexpr std::string_view block_signature = "\x09\x01";

constexpr u8 tag_last_type = 10; // up to here, tags are Lua's type numbers
constexpr u8 tag_s32 = 0x1E;
constexpr u8 tag_u16 = 0x1F;
constexpr u8 tag_s16 = 0x20;
constexpr u8 tag_u8 = 0x21;
constexpr u8 tag_nil_run = 0x22;
constexpr u8 tag_table = 0x40;
// The low two bits are the width code of the array length, the next two that of the number of
// pairs.
constexpr u8 tag_table_widths = 0x0F;

// A run takes 5 bytes, a tag and a 32-bit count, and so saves nothing before the sixth nil.
constexpr u32 shortest_nil_run = 6;

// A table is written empty where the values below it and 4 for each table that it lies in would
// be more than this: so the format's depth is that of Lua's stack, and the C stack is spared.
constexpr int slots_for_a_table = 4;
constexpr int most_stack_values = 7996;

// type_identity_t prevents deduction from the argument, so each call has to name the stored width.
template <std::integral Stored>
void append(Bytes& bytes, std::type_identity_t<Stored> value) {
    bytes.resize(bytes.size() + sizeof value);
    store_le<Stored>(&bytes[bytes.size() - sizeof value], value);
}

// Returns the code of the width that it took.
u8 append_count(Bytes& bytes, u32 count) {
    const u8 code = count == 0 ? 0 : count <= 0xFF ? 1 : count <= 0xFFFF ? 2 : 3;
    // Codes 0 to 3 stand for 0, 1, 2 and 4 bytes, low byte first: 300 gets code 2 and the bytes
    // 0x2C, 0x01.
    for (int byte = 0; byte < (1 << code) / 2; ++byte)
        bytes.push_back(static_cast<u8>(count >> 8 * byte));
    return code;
}

class Encoder {
public:
    Encoder(lua_State* lua, Bytes& bytes) : lua_(lua), bytes_(bytes), base_(lua_gettop(lua)) {}

    // The index has to be absolute, since writing a table pushes more values.
    void write_value(int index) {
        const int type = lua_type(lua_, index);
        if (type == LUA_TNUMBER)
            return write_number(lua_tonumber(lua_, index));
        if (type == LUA_TTABLE)
            return write_table(index);

        bytes_.push_back(type);
        if (type == LUA_TBOOLEAN) {
            bytes_.push_back(lua_toboolean(lua_, index));
        } else if (type == LUA_TSTRING) {
            const std::string_view text = lua_tostring(lua_, index);
            bytes_.insert(bytes_.end(), text.begin(), text.end());
            bytes_.push_back(0);
        } else if (type != LUA_TNIL) {
            // The tag stays in the block without data, so the values after it keep their places;
            // the Decoder leaves such a value out.
            script_print_line(script_of(lua_),
                              text_format("values of type \"%s\" are not allowed to be returned "
                                          "from registered save functions.",
                                          lua_typename(lua_, type)));
        }
    }

private:
    template <std::integral Stored>
    bool write_if_fits(u8 tag, s32 value) {
        if (!std::in_range<Stored>(value))
            return false;
        bytes_.push_back(tag);
        append<Stored>(bytes_, value);
        return true;
    }

    void write_number(double number) {
        const s32 integer = script_narrow(number);
        // Whole numbers take the first width that fits: 200 is a u8, 300 a u16, -5 an s16 and
        // 70000 an s32. Others, such as 0.5, keep all 64 bits; so does NaN, which equals nothing.
        if (integer != number) {
            bytes_.push_back(LUA_TNUMBER);
            append<u64>(bytes_, std::bit_cast<u64>(number));
        } else if (!write_if_fits<u8>(tag_u8, integer) && !write_if_fits<u16>(tag_u16, integer) &&
                   !write_if_fits<s16>(tag_s16, integer)) {
            write_if_fits<s32>(tag_s32, integer);
        }
    }

    void write_nil_run(u32 count) {
        if (count < shortest_nil_run) {
            bytes_.insert(bytes_.end(), count, LUA_TNIL);
        } else {
            bytes_.push_back(tag_nil_run);
            append<u32>(bytes_, count);
        }
    }

    // Nils are only counted until a value or the end follows, so seven in a row become one run.
    void write_array(int table, u32 length) {
        u32 nils = 0;
        for (u32 position = 1; position <= length; ++position) {
            lua_rawgeti(lua_, table, static_cast<int>(position));
            if (lua_isnil(lua_, -1)) {
                ++nils;
            } else {
                write_nil_run(std::exchange(nils, 0));
                write_value(lua_gettop(lua_));
            }
            lua_pop(lua_, 1);
        }
        write_nil_run(nils);
    }

    u32 write_pairs(int table, u32 array_length) {
        u32 count = 0;
        for (lua_pushnil(lua_); lua_next(lua_, table); lua_pop(lua_, 1)) {
            const int key = lua_gettop(lua_) - 1;
            // The type is checked because lua_tonumber also converts strings: the key "2" would
            // otherwise pass for position 2 and be lost. With an array length of 3, the keys 2.5,
            // 4 and "2" are pairs.
            const double number = lua_type(lua_, key) == LUA_TNUMBER ? lua_tonumber(lua_, key) : 0;
            if (number >= 1 && number <= array_length && number == std::floor(number))
                continue;
            // The key keeps its type here, as lua_next needs: lua_tostring, which converts numbers
            // in place, is called on strings only.
            write_value(key);
            write_value(key + 1);
            ++count;
        }
        return count;
    }

    void write_table(int table) {
        bytes_.push_back(tag_table);
        const void* const identity = lua_topointer(lua_, table);
        const auto stack = base_ + slots_for_a_table * std::ssize(path_);
        // Returning here leaves a tag with both width codes 0, an empty table. That ends a cycle;
        // a table met twice side by side isn't on the path, and is written twice. With base_ at 1,
        // a table inside 1998 others gives 7993 and is written, one inside 1999 gives 7997 and is
        // left empty.
        if (std::ranges::count(path_, identity) > 0 || stack > most_stack_values ||
            !lua_checkstack(lua_, slots_for_a_table))
            return;

        // A position, not a pointer, because the buffer may move as the contents are appended.
        const auto after_tag = std::ssize(bytes_);
        const auto length = static_cast<u32>(lua_objlen(lua_, table));
        path_.push_back(identity);
        write_array(table, length);
        const u32 pairs = write_pairs(table, length);
        path_.pop_back();

        Bytes counts;
        // For {5, 6, x = 1} the length 2 and the single pair make the tag 0x45, followed by the
        // counts 2 and 1, in the order push_table reads them.
        bytes_[after_tag - 1] |= append_count(counts, length);
        bytes_[after_tag - 1] |= append_count(counts, pairs) << 2;
        bytes_.insert(bytes_.begin() + after_tag, counts.begin(), counts.end());
    }

    lua_State* lua_;
    Bytes& bytes_;
    int base_;
    std::vector<const void*> path_; // the tables that are being written
};

// Nothing in a block is trusted. Lua's stack bounds the nesting, and a count that is too large runs
// into the end of the block.
class Decoder {
public:
    Decoder(lua_State* lua, ByteView block)
        : lua_(lua), block_(block), record_(Record::reader(block)),
          spare_entries_(block.size() + entries_for_nil_runs) {}

    void push_values(int count) {
        // A block with another signature pushes nothing and isn't reported.
        record_.signature(block_signature);
        if (!record_.ok())
            return;
        for (; count > 0 && record_.remaining() > 0; --count) {
            const int top = lua_gettop(lua_);
            // Drops a refused value or a half-built table. A refused value still uses up one of
            // `count`, so fewer values than asked for may be pushed.
            if (!push_value() || !record_.ok())
                lua_settop(lua_, top);
            if (!record_.ok())
                return script_report_corrupted_data(lua_);
        }
    }

private:
    // An entry that is written out takes at least a byte, but a nil run covers many in 5. This
    // allowance is for all the tables of a block together; beyond it they start smaller and grow
    // as they are filled.
    static constexpr std::size_t entries_for_nil_runs = 1 << 20;

    template <std::integral Stored>
    Stored read() {
        Stored value = 0;
        record_.field<Stored>(value);
        return value;
    }

    u32 read_count(int code) {
        return code == 0 ? 0 : code == 1 ? read<u8>() : code == 2 ? read<u16>() : read<u32>();
    }

    // A table with holes keeps its length only if it is made at its full size.
    int room_for(u32 entries) {
        // With 100 entries left, requests for 70 and 50 get 70 and 30.
        const std::size_t granted = std::min<std::size_t>(entries, spare_entries_);
        spare_entries_ -= granted;
        return static_cast<int>(granted);
    }

    // Pushes one value. For one that can't be kept that is nil, and the result false.
    bool push_value() {
        const u8 tag = read<u8>();
        // Nesting that exhausts Lua's stack fails the record here. Nothing is pushed in that case,
        // so callers check ok() before they use the top of the stack.
        record_.require(lua_checkstack(lua_, 1));
        if (!record_.ok())
            return false;
        switch (tag) {
        case LUA_TNIL: lua_pushnil(lua_); break;
        case LUA_TBOOLEAN: lua_pushboolean(lua_, read<u8>()); break;
        case LUA_TNUMBER: lua_pushnumber(lua_, std::bit_cast<double>(read<u64>())); break;
        case LUA_TSTRING: push_string(); break;
        case tag_s32: lua_pushinteger(lua_, read<s32>()); break;
        case tag_u16: lua_pushinteger(lua_, read<u16>()); break;
        case tag_s16: lua_pushinteger(lua_, read<s16>()); break;
        case tag_u8: lua_pushinteger(lua_, read<u8>()); break;
        default:
            if ((tag & ~tag_table_widths) != tag_table)
                return refuse(tag);
            push_table(tag);
        }
        return true;
    }

    bool refuse(u8 tag) {
        // Tags of types that can't be kept, such as functions, are skipped with a message. A bare
        // LUA_TTABLE or a tag above 10 that push_value doesn't know fails the whole block.
        record_.require(tag <= tag_last_type && tag != LUA_TTABLE);
        if (record_.ok()) {
            script_print_line(
                script_of(lua_),
                text_format("values of type \"%s\" are not allowed to be loaded into registered "
                            "load functions. The save state's Lua save data file might be "
                            "corrupted.",
                            lua_typename(lua_, tag)));
        }
        lua_pushnil(lua_);
        return false;
    }

    void push_string() {
        const std::string_view rest = bytes_as_text(block_.subspan(record_.position()));
        const std::string_view text = rest.substr(0, rest.find('\0'));
        // Without a closing zero the text is all that remains, and this asks for one byte more
        // than there is.
        record_.reserved(text.size() + 1);
        script_return(lua_, text);
    }

    void push_table(u8 tag) {
        const u32 length = read_count(tag & 3);
        const u32 pairs = read_count(tag >> 2 & 3);
        // A pair takes at least two bytes, so more pairs than bytes can't be right. The length has
        // no such bound, because of nil runs, but has to fit the int that Lua takes.
        record_.require(std::in_range<int>(length) && pairs <= record_.remaining());
        if (!record_.ok())
            return;
        lua_createtable(lua_, room_for(length), room_for(pairs));
        read_array(length);
        for (u32 pair = 0; pair < pairs && record_.ok(); ++pair)
            read_pair();
    }

    void read_array(u32 length) {
        for (u64 position = 1; position <= length && record_.ok();) {
            // The tag is looked at without being consumed. Runs are known only here; push_value
            // would fail the block on one.
            if (record_.remaining() > 0 && block_[record_.position()] == tag_nil_run) {
                record_.reserved(1);
                // The skipped entries are nil already. At position 2 a run of 7 leads to 9, and
                // one that passes the length ends the loop; 64 bits keep the sum from wrapping.
                position += read<u32>();
                continue;
            }
            // The result doesn't matter: a refused value is nil on the stack and still takes its
            // position.
            push_value();
            if (record_.ok())
                lua_rawseti(lua_, -2, static_cast<int>(position++));
        }
    }

    void read_pair() {
        const bool has_key = push_value();
        // lua_rawset raises an error for a nil or NaN key, so these fail the record first.
        if (has_key && record_.ok())
            record_.require(!lua_isnil(lua_, -1) && lua_rawequal(lua_, -1, -1)); // nor NaN
        // Read even if the key was refused, to get past its bytes to the next pair.
        push_value();
        if (!record_.ok())
            return;
        if (has_key)
            lua_rawset(lua_, -3);
        else
            lua_pop(lua_, 2);
    }

    lua_State* lua_;
    ByteView block_;
    Record record_;
    std::size_t spare_entries_;
};

} // namespace

Bytes script_serialize_stack(lua_State* lua, int first) {
    Bytes block(block_signature.begin(), block_signature.end());
    // Made once the values are on the stack, so that its base counts them towards the depth limit.
    Encoder encoder(lua, block);
    for (int index = first; index <= lua_gettop(lua); ++index)
        encoder.write_value(index);
    return block;
}

void script_load_record_values(lua_State* lua, ByteView block, int count) {
    Decoder(lua, block).push_values(count);
}

} // namespace kesh
