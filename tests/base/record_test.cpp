/*
 * Puts one field description through a writer and a reader and holds both against the same fixed
 * bytes, so that the two directions can't drift apart. Input that is cut short, has a wrong
 * signature or holds a value out of range must leave the reader not ok.
 */
#include <gmock/gmock.h>

#include "base/record.h"

namespace kesh {
namespace {

struct Sample {
    int offset = 0;
    bool running = false;
    std::array<int, 2> levels{};
    u32 address = 0;
    std::array<u8, 2> word{};
    std::string name;

    bool operator==(const Sample&) const = default;
};

void describe(Record& record, Sample& sample) {
    record.signature("KS");
    record.field<s16>(sample.offset);
    record.field<u8>(sample.running);
    record.reserved(1);
    record.field<u8>(sample.levels);
    record.field_be<u32>(sample.address);
    record.swapped_words(sample.word);
    record.text(sample.name, 3);
    record.require(sample.levels[0] < 16);
}

// The offset -2 lies here as FE FF, low byte first; the address 0xA130F1 lies high byte first, and
// the pair {5, 6} as 6, 5.
const Bytes stored{'K', 'S', 0xFE, 0xFF, 1, 0, 3, 4, 0, 0xA1, 0x30, 0xF1, 6, 5, 'a', 'b', 0};

bool readable(ByteView bytes) {
    Sample sample;
    Record record = Record::reader(bytes);
    describe(record, sample);
    return record.ok();
}

TEST(Record, OneDescriptionWritesAndReads) {
    Sample sample{-2, true, {3, 4}, 0xA130F1, {5, 6}, "ab"};
    // The filler shows any byte the writer leaves alone, the reserved one included.
    Bytes bytes(stored.size(), 0xEE);
    Record writer = Record::writer(bytes);
    describe(writer, sample);
    EXPECT_EQ(bytes, stored);

    Sample copy;
    Record reader = Record::reader(stored);
    describe(reader, copy);
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(copy, sample);
}

TEST(Record, RefusesShortForeignAndWildRecords) {
    for (std::size_t size = 0; size < stored.size(); ++size)
        EXPECT_FALSE(readable(Bytes(stored.begin(), stored.begin() + size))) << size;
    // Byte 1 breaks the signature; byte 6 makes levels[0] 127, past the limit of 16.
    for (const std::size_t offset : {1, 6}) {
        Bytes damaged = stored;
        damaged[offset] = 0x7F;
        EXPECT_FALSE(readable(damaged)) << offset;
    }
}

} // namespace
} // namespace kesh
