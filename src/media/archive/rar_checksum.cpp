// An archive is a signature and a chain of blocks, each a header and perhaps data. Version 5
// changed the layout of both.
#include "media/archive/rar_checksum.h"

#include <array>

#include "base/record.h"

namespace kesh {

namespace {

struct Block {
    u64 size = 0; // with its data
    bool is_file = false;
    std::optional<u32> checksum{};
};

template <typename T>
T take(Record& record) {
    T value = 0;
    record.field<T>(value);
    return value;
}

// Seven bits a byte, the lowest first, for as long as the top bit is set.
u64 take_number(Record& record) {
    u64 value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        const u8 byte = take<u8>(record);
        value |= u64{byte & 0x7FU} << shift;
        if (byte < 0x80)
            break;
    }
    return value;
}

Block read_old_block(Record& record) {
    constexpr u8 file_type = 0x74;
    constexpr u16 has_data = 0x8000;

    record.reserved(2); // the header's own checksum
    Block block{.is_file = take<u8>(record) == file_type};
    const u16 flags = take<u16>(record);
    block.size = take<u16>(record);
    if (block.is_file || flags & has_data)
        block.size += take<u32>(record);
    record.reserved(5); // unpacked size and system
    block.checksum = take<u32>(record);
    return block;
}

Block read_new_block(Record& record) {
    constexpr u64 file_type = 2;
    constexpr u64 has_extra = 1, has_data = 2;
    constexpr u64 has_time = 2, has_checksum = 4;

    record.reserved(4); // the header's own checksum
    Block block{.size = take_number(record)};
    block.size += record.position();
    block.is_file = take_number(record) == file_type;
    const u64 flags = take_number(record);
    if (flags & has_extra)
        take_number(record);
    if (flags & has_data)
        block.size += take_number(record);

    const u64 file_flags = take_number(record);
    take_number(record); // unpacked size
    take_number(record); // attributes
    record.reserved(file_flags & has_time ? 4 : 0);
    if (file_flags & has_checksum)
        block.checksum = take<u32>(record);
    return block;
}

} // namespace

std::optional<u32> rar_member_checksum(const File& archive, std::size_t n) {
    constexpr std::size_t version_at = 6;
    std::array<u8, 96> header{};
    if (!archive.read_at(0, header))
        return std::nullopt;
    const bool is_new = header[version_at] != 0;

    const u64 end = archive.size();
    for (u64 offset = is_new ? 8 : 7; offset < end && archive.read_at(offset, header);) {
        Record record = Record::reader(header);
        const Block block = is_new ? read_new_block(record) : read_old_block(record);
        if (block.is_file && n-- == 0)
            return block.checksum;
        if (block.size == 0 || block.size > end)
            break;
        offset += block.size;
    }
    return std::nullopt;
}

} // namespace kesh
