// One description of a stored record serves for writing it and for reading it back:
//
//     void describe(Record& record, Timer& timer) {
//         record.field<u16>(timer.period);
//         record.field<u8>(timer.running);
//         record.require(timer.period != 0);
//     }
//
// Nothing is touched outside the buffer. Read into a copy, test ok(), and only then commit it.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "base/byte_order.h"

namespace kesh {

// Told of the place and width of each number that a record read takes, for the tests that damage
// stored records one field at a time.
inline void (*record_field_listener)(const u8* field, std::size_t width) = nullptr;

class Record {
public:
    static Record reader(ByteView from) { return {from.data(), nullptr, from.size()}; }
    static Record writer(std::span<u8> to) { return {nullptr, to.data(), to.size()}; }

    bool reading() const { return to_ == nullptr; }
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return size_ - position_; }

    // False once a field lay beyond the end or a requirement failed.
    bool ok() const { return ok_; }

    // What a record that is read must fulfil. Writing checks nothing.
    void require(bool condition) { ok_ = ok_ && (condition || !reading()); }

    // An integer, flag or enumerator, stored little-endian as a `Stored`.
    template <std::integral Stored, typename T>
    void field(T& value) {
        if (!advance(sizeof(Stored)))
            return;
        const std::size_t at = position_ - sizeof(Stored);
        if (reading() && record_field_listener) [[unlikely]]
            record_field_listener(from_ + at, sizeof(Stored));
        if (reading())
            value = static_cast<T>(load_le<Stored>(from_ + at));
        else
            store_le<Stored>(to_ + at, static_cast<Stored>(value));
    }

    // An array of those, of any rank.
    template <std::integral Stored, typename T, std::size_t size>
    void field(std::array<T, size>& values) {
        if constexpr (std::is_same_v<T, Stored>) {
            if (reading() && record_field_listener && sizeof values <= remaining()) [[unlikely]] {
                for (std::size_t index = 0; index < size; ++index)
                    record_field_listener(from_ + position_ + index * sizeof(Stored),
                                          sizeof(Stored));
            }
            bytes({reinterpret_cast<u8*>(values.data()), sizeof values});
        } else {
            for (T& value : values)
                field<Stored>(value);
        }
    }

    // A number that a record read must find no greater than `highest`: one too wide for its
    // variable is refused rather than cut.
    template <std::integral Stored, typename T>
    void field_at_most(T& value, u32 highest) {
        auto stored = static_cast<Stored>(value);
        field<Stored>(stored);
        require(stored <= highest);
        value = static_cast<T>(stored);
    }

    template <std::integral Stored, typename T>
    void field_be(T& value) {
        Stored swapped = swap_bytes(static_cast<Stored>(value));
        field<Stored>(swapped);
        if (reading())
            value = static_cast<T>(swap_bytes(swapped));
    }

    void bytes(std::span<u8> data);

    // A memory held whole, or passed over as though reserved when only the rest is wanted.
    template <typename Range>
    void memory(Range&& range, bool included) {
        const auto data = std::as_writable_bytes(std::span(range));
        if (included)
            bytes({reinterpret_cast<u8*>(data.data()), data.size()});
        else
            reserved(data.size());
    }

    // A memory kept as host words and stored in the 68000's byte order.
    void swapped_words(std::span<u8> data);

    // A text padded with zeros to `width` bytes, and cut there.
    void text(std::string& value, std::size_t width);

    // Bytes that are written as they stand and must be found so.
    void signature(std::string_view expected);

    // Bytes that are written as zeros and ignored.
    void reserved(std::size_t size);

    // Moves to an offset from the start, leaving what lies between as it is.
    void seek(std::size_t offset);

private:
    Record(const u8* from, u8* to, std::size_t size) : from_(from), to_(to), size_(size) {}

    bool advance(std::size_t size) {
        if (size > remaining()) {
            position_ = size_;
            ok_ = false;
            return false;
        }
        position_ += size;
        return true;
    }

    const u8* from_;
    u8* to_;
    std::size_t size_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

} // namespace kesh
