/*
 * Keeps a sound dump as a PCM file whose header is rewritten after each block of samples, so that
 * its sizes keep up with the data. `dump` holds the open file together with its base name, which
 * wav_write needs to carry on in a new file. Closing, or moving on to another file, writes the
 * header a last time and syncs.
 */
#include "media/capture/wav.h"

#include <optional>

#include "base/record.h"
#include "media/capture/numbered_file.h"

namespace kesh {

namespace {

constexpr u32 header_size = 56;
// Keeps the whole file, header included, within what 32 bits can count.
constexpr u64 most_data = 0xFFFFFFFF - header_size;

// What the "fact" chunk holds until the file is closed, and afterwards. PCM needs no count.
constexpr u32 fact_while_open = 0xFFFFFFFF;
constexpr u32 fact_when_closed = 0;

struct WavHeader {
    int rate;
    int channels;
    u32 data_size = 0;
    u32 fact = fact_while_open;
};

struct WavDumpState {
    Path base;
    File file;
    WavHeader header;
};

std::optional<WavDumpState> dump;

std::array<u8, header_size> encode(const WavHeader& header) {
    std::array<u8, header_size> bytes{};
    Record record = Record::writer(bytes);
    const auto put16 = [&](u16 value) { record.field<u16>(value); };
    const auto put32 = [&](u32 value) { record.field<u32>(value); };
    // One sample of each channel: 4 bytes in stereo, so 44100 Hz gives 176400 bytes a second.
    const u16 block_size = header.channels * sizeof(s16);

    record.signature("RIFF");
    // Leaves out the first 8 bytes, the tag and this size: 400 bytes of samples give 448.
    put32(header_size - 8 + header.data_size);
    record.signature("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(header.channels);
    put32(header.rate);
    put32(header.rate * block_size);
    put16(block_size);
    put16(16); // bits
    record.signature("fact");
    put32(4);
    put32(header.fact);
    record.signature("data");
    put32(header.data_size);
    return bytes;
}

Status finish(WavDumpState& ended) {
    ended.header.fact = fact_when_closed;
    if (Status written = ended.file.write_at(0, encode(ended.header)); !written)
        return written;
    return ended.file.sync();
}

} // namespace

Status wav_open_numbered(const Path& base, int rate, int channels) {
    const WavHeader header{rate, channels};
    // Created before `dump` is touched, so a failure here leaves the previous dump going.
    Result<NumberedFile> created = numbered_file_create(base, "wav", encode(header));
    if (!created)
        return created.error();
    std::optional<WavDumpState> previous =
        std::exchange(dump, WavDumpState{base, std::move(created->file), header});
    return previous ? finish(*previous) : Status();
}

Status wav_write(const SoundFrame& sound) {
    if (!dump)
        return Error{"No WAV file is open"};
    const ByteView data(reinterpret_cast<const u8*>(sound.samples.data()),
                        sound.samples.size_bytes());
    // Refers into `dump`, which wav_open_numbered assigns in place. After a change of file this is
    // therefore the new file's header, with a data size of 0.
    WavHeader& header = dump->header;
    if (sound.rate != header.rate || sound.channels != header.channels ||
        header.data_size + data.size() > most_data) {
        if (Status opened = wav_open_numbered(dump->base, sound.rate, sound.channels); !opened)
            return opened;
    }

    // The data goes in before the header that counts it, so a failed append leaves the counts as
    // they were.
    if (Status written = append_whole(dump->file, header_size + header.data_size, data); !written)
        return written;
    header.data_size += data.size();
    return dump->file.write_at(0, encode(header));
}

Status wav_close() {
    std::optional<WavDumpState> ended = std::exchange(dump, std::nullopt);
    return ended ? finish(*ended) : Status();
}

} // namespace kesh
