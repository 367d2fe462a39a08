// Makes the test disc's other forms out of its ISO image: the data track in raw sectors, the audio
// of tracks 2 and 3 (the latter for an MP3 encoder), and sheets for one file and for one per track,
// and one for the busy disc beside it.
//
//     segacd_make_disc <disc.iso> <folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t data_size = 2048;
constexpr std::size_t raw_size = 2352;
constexpr int frames_per_second = 75;
constexpr int sample_rate = 44100;
constexpr int audio_seconds = 4;

Bytes read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

std::uint8_t bcd(int value) {
    return static_cast<std::uint8_t>(value / 10 << 4 | value % 10);
}

// Mode 1 sectors: sync, the time of the block, the mode, the data, and no error codes.
Bytes raw_data_track(const Bytes& iso) {
    const std::size_t blocks = iso.size() / data_size;
    Bytes raw(blocks * raw_size);
    for (std::size_t block = 0; block < blocks; ++block) {
        std::uint8_t* sector = &raw[block * raw_size];
        std::fill(sector + 1, sector + 11, 0xFF);
        const int time = static_cast<int>(block) + 2 * frames_per_second;
        sector[12] = bcd(time / (60 * frames_per_second));
        sector[13] = bcd(time / frames_per_second % 60);
        sector[14] = bcd(time % frames_per_second);
        sector[15] = 1;
        std::copy_n(&iso[block * data_size], data_size, sector + 16);
    }
    return raw;
}

// Stereo 16-bit samples, little-endian: a tone that doubles its pitch halfway.
Bytes tone(double frequency) {
    const int samples = audio_seconds * sample_rate;
    Bytes audio;
    audio.reserve(samples * 4);
    double phase = 0;
    for (int i = 0; i < samples; ++i) {
        const double step = (i < samples / 2 ? frequency : 2 * frequency) / sample_rate;
        phase += step;
        const auto value =
            static_cast<std::int16_t>(std::lround(8000 * std::sin(2 * M_PI * phase)));
        for (int channel = 0; channel < 2; ++channel) {
            audio.push_back(static_cast<std::uint8_t>(value));
            audio.push_back(static_cast<std::uint8_t>(value >> 8));
        }
    }
    return audio;
}

std::string msf(std::size_t blocks) {
    const auto pair = [](std::size_t value) {
        return std::string{static_cast<char>('0' + value / 10 % 10),
                           static_cast<char>('0' + value % 10)};
    };
    return pair(blocks / (60 * frames_per_second)) + ':' + pair(blocks / frames_per_second % 60) +
           ':' + pair(blocks % frames_per_second);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: segacd_make_disc <disc.iso> <folder>\n";
        return 2;
    }
    const std::string folder = argv[2];
    const Bytes iso = read_file(argv[1]);
    if (iso.empty() || iso.size() % data_size != 0) {
        std::cerr << "not an image of 2048-byte sectors: " << argv[1] << '\n';
        return 1;
    }

    const Bytes data = raw_data_track(iso);
    const Bytes binary = tone(441);
    write_file(folder + "/disc.bin", data);
    write_file(folder + "/track02.bin", binary);
    write_file(folder + "/track03.raw", tone(630));

    Bytes all = data;
    all.insert(all.end(), binary.begin(), binary.end());
    write_file(folder + "/all.bin", all);

    const std::size_t data_blocks = iso.size() / data_size;
    const std::string mp3_track = "FILE \"track03.mp3\" MP3\n"
                                  "  TRACK 03 AUDIO\n"
                                  "    INDEX 01 00:00:00\n";
    // The data track in a file of its own, and each audio track in one of its own.
    const auto split_sheet = [&](const std::string& image, const std::string& mode) {
        return "FILE \"" + image + "\" BINARY\n" + "  TRACK 01 " + mode +
               "\n"
               "    INDEX 01 00:00:00\n"
               "FILE \"track02.bin\" BINARY\n"
               "  TRACK 02 AUDIO\n"
               "    INDEX 01 00:00:00\n" +
               mp3_track;
    };
    write_text(folder + "/all.cue", "FILE \"all.bin\" BINARY\n"
                                    "  TRACK 01 MODE1/2352\n"
                                    "    INDEX 01 00:00:00\n"
                                    "  TRACK 02 AUDIO\n"
                                    "    INDEX 01 " +
                                        msf(data_blocks) + "\n" + mp3_track);
    write_text(folder + "/split.cue", split_sheet("disc.bin", "MODE1/2352"));
    write_text(folder + "/busy.cue", split_sheet("busy.iso", "MODE1/2048"));
    return 0;
}
