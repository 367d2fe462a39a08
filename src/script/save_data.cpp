/*
 * Turns lists of keyed blocks into the bytes of a file and back. One function, describe, handles a
 * record in either direction, so that reading and writing share one layout. The writer makes room
 * for a record first; the reader stops at the first that doesn't fit.
 */
#include "script/save_data.h"

#include <algorithm>

#include <zlib.h>

#include "base/record.h"
#include "base/text.h"
#include "script/context.h"

namespace kesh {
namespace {

constexpr std::size_t record_header_size = 8;

void describe(Record& file, ScriptDataRecord& record) {
    std::size_t length = record.block.size();
    file.field<u32>(record.key);
    file.field<u32>(length);
    // Checked before the resize, so that a length of 1000 with 20 bytes left allocates nothing.
    file.require(length <= file.remaining());
    record.block.resize(file.ok() ? length : 0);
    if (!record.block.empty())
        file.bytes(record.block);
}

} // namespace

u32 script_data_key(std::string_view name) {
    return crc32_z(0, text_as_bytes(name).data(), name.size());
}

const ScriptDataRecord* script_find_record(const ScriptDataList& list, u32 key) {
    const auto found = std::ranges::find(list, key, &ScriptDataRecord::key);
    return found == list.end() ? nullptr : &*found;
}

Bytes script_data_list_write(const ScriptDataList& list) {
    Bytes data;
    for (ScriptDataRecord record : list) {
        const std::size_t start = data.size();
        // A block of 5 bytes grows the data by 13, exactly what describe fills.
        data.resize(start + record_header_size + record.block.size());
        Record file = Record::writer(std::span(data).subspan(start));
        describe(file, record);
    }
    return data;
}

ScriptDataList script_data_list_read(lua_State* lua, ByteView data) {
    ScriptDataList list;
    Record file = Record::reader(data);
    while (file.ok() && file.remaining() > 0)
        describe(file, list.emplace_back());
    if (!file.ok()) {
        // The loop ends at the first failure, so the broken record is the last one.
        list.pop_back();
        script_report_corrupted_data(lua);
    }
    return list;
}

void script_report_corrupted_data(lua_State* lua) {
    script_print_line(script_of(lua), "The save state's Lua save data file seems to be corrupted.");
}

} // namespace kesh
