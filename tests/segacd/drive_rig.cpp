/*
 * Makes disc contents and sound from formulas, so that a test can work out the bytes it expects,
 * and measures the pitch of decoded sound. data_track strings together the same sectors that
 * data_sector returns singly. sine_wave's samples can go through encode_mp3 into a file, while
 * measured_frequency turns stereo samples back into a number.
 */
#include "segacd/drive_rig.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/byte_order.h"
#include "base/text.h"
#include "support/files.h"

namespace kesh::test {

Bytes data_sector(s32 lba) {
    Bytes sector(cd_data_sector_size);
    // i >> 8 keeps the 256-byte blocks of a sector apart, which i * 3 alone would repeat, and the
    // odd factor 7 tells sectors less than 256 apart from each other.
    for (std::size_t i = 0; i < sector.size(); ++i)
        sector[i] = static_cast<u8>(lba * 7 + i * 3 + (i >> 8));
    if (lba == 0)
        std::ranges::copy(std::string_view("SEGADISCSYSTEM  KESH TEST DISC"), sector.begin());
    return sector;
}

Bytes data_track(s32 sectors, u32 sector_size) {
    Bytes track;
    for (s32 lba = 0; lba < sectors; ++lba) {
        // A raw sector is 16 bytes of 0xFF, the 2048 of user data and 288 zeros, 2352 in all.
        if (sector_size == cd_raw_sector_size)
            track.insert(track.end(), 16, static_cast<u8>(0xFF));
        const Bytes sector = data_sector(lba);
        track.insert(track.end(), sector.begin(), sector.end());
        if (sector_size == cd_raw_sector_size)
            track.insert(track.end(), cd_raw_sector_size - cd_data_sector_size - 16, 0);
    }
    return track;
}

Bytes audio_track(s32 sectors, u8 seed) {
    Bytes track(static_cast<std::size_t>(sectors) * cd_raw_sector_size);
    for (std::size_t i = 0; i < track.size(); ++i)
        track[i] = static_cast<u8>(seed + i / cd_raw_sector_size + i * 5);
    return track;
}

Bytes sine_wave(double seconds, u32 rate, u32 channels, double frequency) {
    const auto count = static_cast<std::size_t>(seconds * rate);
    Bytes samples(count * channels * 2);
    for (std::size_t i = 0; i < count; ++i) {
        const double phase = 2 * std::numbers::pi * frequency * static_cast<double>(i) / rate;
        const auto value = static_cast<s16>(std::lround(12000 * std::sin(phase)));
        for (u32 c = 0; c < channels; ++c)
            store_le<u16>(&samples[(i * channels + c) * 2], static_cast<u16>(value));
    }
    return samples;
}

Path encode_mp3(const Path& mp3, ByteView samples, u32 rate, u32 channels, InfoFrame info) {
    Path raw = mp3;
    raw.replace_extension(".raw");
    Result<File> file = File::open(raw, File::Mode::create);
    if (!file || !file->append(samples))
        throw std::runtime_error("Cannot write " + raw.string());
    // lame takes rates in kHz, 44.1 for 44100, and naming the same rate for the output keeps it
    // from resampling.
    const double khz = rate / 1000.0;
    run_tool(text_format("lame --quiet -r -s %g --resample %g --bitwidth 16 --signed "
                         "--little-endian -m %s -b 128 %s '%s' '%s'",
                         khz, khz, channels == 1 ? "m" : "j", info == InfoFrame::kept ? "" : "-t",
                         raw.c_str(), mp3.c_str()));
    std::filesystem::remove(raw);
    return mp3;
}

double measured_frequency(ByteView samples, u32 channel) {
    // The faint noise where the tone starts and ends doesn't count.
    constexpr s16 faint = 1000;
    std::vector<std::size_t> crossings;
    bool below = false;
    for (std::size_t i = 0; i + 4 <= samples.size(); i += 4) {
        const auto value = static_cast<s16>(load_le<u16>(&samples[i + 2 * channel]));
        // A crossing counts only after a sample under -1000, so faint noise around zero adds none.
        if (below && value >= 0) {
            crossings.push_back(i / 4);
            below = false;
        }
        below |= value < -faint;
    }
    if (crossings.size() < 2)
        return 0;
    // n crossings enclose n - 1 periods: at samples 100, 200 and 300 that is 2 * 44100 / 200 = 441
    // Hz.
    return (crossings.size() - 1) * 44100.0 /
           static_cast<double>(crossings.back() - crossings.front());
}

} // namespace kesh::test
