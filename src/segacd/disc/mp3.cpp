#include "segacd/disc/mp3.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>

#include <mpg123.h>

#include "base/byte_order.h"
#include "base/text.h"
#include "segacd/disc/toc.h"

namespace kesh {

namespace {

constexpr u32 output_rate = 44100;

// In kilobits a second, by bit-rate index, for MPEG 1 and for the two later versions.
constexpr std::array<u16, 15> mpeg1_rates{0,   32,  40,  48,  56,  64,  80, 96,
                                          112, 128, 160, 192, 224, 256, 320};
constexpr std::array<u16, 15> mpeg2_rates{0,  8,  16, 24,  32,  40,  48, 56,
                                          64, 80, 96, 112, 128, 144, 160};

constexpr std::size_t id3_header_size = 10;

// The whole of an ID3 tag that starts here, or 0 when none does.
u64 id3_tag_size(ByteView start) {
    if (start.size() < id3_header_size || start[0] != 'I' || start[1] != 'D' || start[2] != '3')
        return 0;
    const u64 body = (start[6] & 0x7F) << 21 | (start[7] & 0x7F) << 14 | (start[8] & 0x7F) << 7 |
                     (start[9] & 0x7F);
    const bool footer = start[5] & 0x10;
    return id3_header_size + body + (footer ? id3_header_size : 0);
}

// How far past a tag the first frame is looked for.
constexpr std::size_t frame_search = 0x10000;

// How far into a tag that runs past the end of its file the first frame is looked for: as far as a
// cover picture may reach.
constexpr std::size_t damaged_tag_search = 0x1000000;

// In hertz, by sampling-rate index, for MPEG 1; MPEG 2 has half of each, and MPEG 2.5 a quarter.
constexpr std::array<u32, 3> mpeg1_sampling_rates{44100, 48000, 32000};

constexpr u32 mpeg1 = 3;

// A Layer III header with a bit rate and a sampling rate that the tables know.
std::optional<u32> header_bit_rate(const u8* header) {
    if (header[0] != 0xFF || (header[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const u32 version = header[1] >> 3 & 3; // 3 MPEG 1, 2 MPEG 2, 0 MPEG 2.5
    const u32 layer = header[1] >> 1 & 3;   // 1 is Layer III
    const u32 rate_index = header[2] >> 4;
    const u32 sampling_index = header[2] >> 2 & 3;
    if (version == 1 || layer != 1 || rate_index == 0 || rate_index == 15 || sampling_index == 3)
        return std::nullopt;
    return (version == mpeg1 ? mpeg1_rates : mpeg2_rates)[rate_index] * 1000u;
}

// As far as the tag of a frame of information can lie: a header, the most side information, and
// the tag.
constexpr std::size_t info_frame_start = 4 + 32 + 4;

// The length of the frame that a header of header_bit_rate starts, in bytes, when it is the frame
// of information that an encoder puts first: its tag, "Xing" or "Info" after the side information
// or "VBRI" 32 bytes after the header, tells the length and other things of the file, and the frame
// holds no audio. Encoders place "Xing" and "Info" as if the frame had no check word, also where
// it has one: 2 bytes short of the end of its side information.
std::optional<u32> info_frame_length(std::span<const u8, info_frame_start> frame, u32 bit_rate) {
    const u32 version = frame[1] >> 3 & 3;
    const bool mono = (frame[3] >> 6) == 3;
    const u32 side_information = version == mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const auto tag_at = [&](std::size_t at, std::string_view tag) {
        return std::ranges::equal(frame.subspan(at, 4), text_as_bytes(tag));
    };
    const std::size_t tag = 4 + side_information;
    if (!tag_at(tag, "Xing") && !tag_at(tag, "Info") && !tag_at(4 + 32, "VBRI"))
        return std::nullopt;
    const u32 halved = version == mpeg1 ? 0 : version == 2 ? 1 : 2;
    const u32 sampling_rate = mpeg1_sampling_rates[frame[2] >> 2 & 3] >> halved;
    const u32 padding = frame[2] >> 1 & 1;
    return (version == mpeg1 ? 144 : 72) * bit_rate / sampling_rate + padding;
}

// Turns the decoder's output into 44100 Hz stereo by linear interpolation, in integers so that it
// comes out the same everywhere.
class RateConverter {
public:
    void set_format(u32 rate, u32 channels) {
        if (rate == rate_ && channels == channels_)
            return;
        rate_ = rate;
        channels_ = channels;
        pending_.clear();
        first_ = 0;
        next_ = 0;
    }

    void convert(ByteView samples, Bytes& out) {
        const std::size_t frame_bytes = 2 * channels_;
        for (std::size_t at = 0; at + frame_bytes <= samples.size(); at += frame_bytes) {
            const s16 left = static_cast<s16>(load_le<u16>(&samples[at]));
            const s16 right =
                channels_ == 2 ? static_cast<s16>(load_le<u16>(&samples[at + 2])) : left;
            pending_.push_back({left, right});
        }
        if (rate_ == output_rate) {
            for (const Frame& frame : pending_)
                append(out, frame);
            pending_.clear();
            return;
        }
        // Output sample k lies at k * rate / 44100 in the input.
        while (true) {
            const u64 position = next_ * rate_;
            const u64 index = position / output_rate - first_;
            if (index + 1 >= pending_.size())
                break;
            const s64 fraction = static_cast<s64>(position % output_rate);
            const Frame& a = pending_[index];
            const Frame& b = pending_[index + 1];
            append(out, {interpolate(a.left, b.left, fraction),
                         interpolate(a.right, b.right, fraction)});
            ++next_;
        }
        const u64 keep_from = next_ * rate_ / output_rate - first_;
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(keep_from));
        first_ += keep_from;
    }

private:
    struct Frame {
        s16 left;
        s16 right;
    };

    static s16 interpolate(s16 a, s16 b, s64 fraction) {
        return static_cast<s16>(a + (b - a) * fraction / static_cast<s64>(output_rate));
    }

    static void append(Bytes& out, Frame frame) {
        std::array<u8, 4> bytes{};
        store_le<u16>(&bytes[0], static_cast<u16>(frame.left));
        store_le<u16>(&bytes[2], static_cast<u16>(frame.right));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }

    u32 rate_ = output_rate;
    u32 channels_ = 2;
    std::vector<Frame> pending_;
    u64 first_ = 0; // the input index of pending_[0]
    u64 next_ = 0;  // the next output sample
};

} // namespace

std::optional<Mp3Start> mp3_find_start(const File& file) {
    // Tags can follow one another, and each can be of any size: a cover picture often makes one
    // larger than the search.
    u64 offset = 0;
    std::size_t search = frame_search;
    std::array<u8, id3_header_size> header{};
    while (true) {
        const Result<std::size_t> count = file.read_at(offset, header);
        if (!count)
            return std::nullopt;
        const u64 tag = id3_tag_size(ByteView(header).first(*count));
        if (tag == 0)
            break;
        // A damaged size, or a file cut short: where the tag really ends is not known, so the
        // frames are looked for from its start, byte by byte.
        if (tag > file.size() - offset) {
            search = damaged_tag_search;
            break;
        }
        offset += tag;
    }
    Bytes start(search);
    const Result<std::size_t> count = file.read_at(offset, start);
    if (!count)
        return std::nullopt;
    for (std::size_t at = 0; at + 4 <= *count; ++at) {
        if (const std::optional<u32> rate = header_bit_rate(&start[at]))
            return Mp3Start{offset + at, *rate};
    }
    return std::nullopt;
}

s32 mp3_estimated_sectors(u64 file_size, u32 bit_rate) {
    const float bytes_per_second = static_cast<float>(bit_rate) / 8.0f;
    const float sectors =
        static_cast<float>(file_size) / bytes_per_second * static_cast<float>(cd_frames_per_second);
    // Far longer than any disc, or no rate at all: the most that the result can say.
    if (!(sectors < 2147483648.0f))
        return std::numeric_limits<s32>::max();
    return static_cast<s32>(sectors);
}

// The decoder's output was once taken in pieces of this size, and where the rate or the channels
// change, what it gave since the last piece is converted as of the new ones. Recorded sound and the
// sectors that games read rely on where each sample falls.
constexpr std::size_t output_piece = 0x4000;

// Stereo frames of MPEG 1 Layer II at up to 48 kbit/s a channel have 8 subbands at 44.1 and 48 kHz
// and 12 at 32 kHz; all others have 27 or 30. Joint stereo's bound is 4, 8, 12 or 16 subbands.
bool bound_beyond_subbands(const mpg123_frameinfo2& info) {
    if (info.version != MPG123_1_0 || info.layer != 2 || info.mode != MPG123_M_JOINT ||
        info.bitrate < 32 || info.bitrate > 96)
        return false;
    const int subbands = info.rate == 32000 ? 12 : 8;
    return (info.mode_ext + 1) * 4 > subbands;
}

struct Mp3Decoder::State {
    mpg123_handle* handle = nullptr;
    RateConverter converter;
    u32 channels = 2;
    Bytes decoded; // since the last piece was converted
    std::optional<u64> last_frame;

    ~State() { mpg123_delete(handle); }

    void convert(std::size_t size, Bytes& out) {
        converter.convert(ByteView(decoded).first(size), out);
        decoded.erase(decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(size));
    }

    // The decoder of Layer II writes to the terminal, however quiet it is told to be, of a frame in
    // joint stereo whose bound lies beyond the frame's subbands, as only a damaged file or junk
    // that looks like a frame has. Such a frame is silence of its length instead, which keeps the
    // samples after it in their places; every other frame, of Layer II too, is decoded.
    Status decode_frame() {
        mpg123_frameinfo2 info{};
        if (mpg123_info2(handle, &info) != MPG123_OK)
            return damaged();
        const auto offset = static_cast<u64>(std::max<off_t>(mpg123_framepos(handle), 0));
        if (bound_beyond_subbands(info)) {
            const int samples = mpg123_spf(handle);
            decoded.resize(decoded.size() +
                           static_cast<std::size_t>(std::max(samples, 0)) * channels * sizeof(s16));
            if (samples > 0)
                last_frame = offset;
            return {};
        }
        u8* audio = nullptr;
        std::size_t size = 0;
        if (mpg123_framebyframe_decode(handle, nullptr, &audio, &size) != MPG123_OK)
            return damaged();
        if (audio && size > 0) {
            decoded.insert(decoded.end(), audio, audio + size);
            last_frame = offset;
        }
        return {};
    }

    Error damaged() const {
        return {text_format("The MP3 data is damaged: %s", mpg123_strerror(handle))};
    }
};

Result<Mp3Decoder> Mp3Decoder::create() {
    static const int initialised = mpg123_init();
    const Error cannot_start{"The MP3 decoder cannot start."};
    if (initialised != MPG123_OK)
        return cannot_start;
    // Set before the decoder is made, so that it says nothing from the first. Every frame as it
    // is, from the first: the encoder's delay and padding are not cut, and a frame of information
    // that an encoder leaves at the start plays as the silence it holds. Recorded sound and the
    // sectors that games read rely on where each sample falls.
    int error = MPG123_OK;
    const std::unique_ptr<mpg123_pars, void (*)(mpg123_pars*)> settings(mpg123_new_pars(&error),
                                                                        mpg123_delete_pars);
    if (!settings ||
        mpg123_par(settings.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_IGNORE_INFOFRAME, 0) !=
            MPG123_OK ||
        mpg123_par(settings.get(), MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0) != MPG123_OK ||
        mpg123_fmt_none(settings.get()) != MPG123_OK)
        return cannot_start;
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i) {
        if (mpg123_fmt(settings.get(), rates[i], MPG123_MONO | MPG123_STEREO,
                       MPG123_ENC_SIGNED_16) != MPG123_OK)
            return cannot_start;
    }
    auto state = std::make_unique<State>();
    // Other decoders give other samples on other processors.
    state->handle = mpg123_parnew(settings.get(), "generic", &error);
    if (!state->handle)
        return Error{text_format("The MP3 decoder cannot start: %s", mpg123_plain_strerror(error))};
    if (mpg123_open_feed(state->handle) != MPG123_OK)
        return cannot_start;
    return Mp3Decoder(std::move(state));
}

Mp3Decoder::Mp3Decoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
Mp3Decoder::Mp3Decoder(Mp3Decoder&&) noexcept = default;
Mp3Decoder& Mp3Decoder::operator=(Mp3Decoder&&) noexcept = default;
Mp3Decoder::~Mp3Decoder() = default;

// Frame by frame, so that each is seen before it is decoded.
Status Mp3Decoder::decode(ByteView input, Bytes& out) {
    State& state = *state_;
    if (!input.empty() && mpg123_feed(state.handle, input.data(), input.size()) != MPG123_OK)
        return state.damaged();
    while (true) {
        const int next = mpg123_framebyframe_next(state.handle);
        if (next == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(state.handle, &rate, &channels, &encoding);
            state.channels = static_cast<u32>(channels);
            state.converter.set_format(static_cast<u32>(rate), state.channels);
            state.convert(state.decoded.size(), out);
        } else if (next != MPG123_OK) {
            state.convert(state.decoded.size(), out);
            if (next == MPG123_NEED_MORE || next == MPG123_DONE)
                return {};
            return state.damaged();
        }
        if (Status decoded = state.decode_frame(); !decoded) {
            state.convert(state.decoded.size(), out);
            return decoded;
        }
        while (state.decoded.size() >= output_piece)
            state.convert(output_piece, out);
    }
}

std::optional<u64> Mp3Decoder::last_frame_offset() const {
    return state_->last_frame;
}

Result<Mp3Playback> Mp3Playback::create(const File& file, const std::optional<Mp3Start>& start) {
    Result<Mp3Decoder> decoder = Mp3Decoder::create();
    if (!decoder)
        return decoder.error();
    // The frame of information is decoded and played as the silence that it holds, but a file
    // that holds nothing after it, such as one cut short within the frame after, has no audio.
    u64 audio_offset = 0;
    if (start) {
        std::array<u8, info_frame_start> first{};
        const Result<std::size_t> count = file.read_at(start->offset, first);
        if (count && *count == first.size()) {
            if (const std::optional<u32> length = info_frame_length(first, start->bit_rate))
                audio_offset = *length;
        }
    }
    return Mp3Playback(file, std::move(*decoder), start ? start->offset : 0, audio_offset);
}

Mp3Playback::Mp3Playback(const File& file, Mp3Decoder decoder, u64 first_byte, u64 audio_offset)
    : file_(&file), decoder_(std::move(decoder)), next_byte_(first_byte),
      audio_offset_(audio_offset) {}

Result<bool> Mp3Playback::next(Bytes& out) {
    std::array<u8, cd_raw_sector_size> piece{};
    const Result<std::size_t> count = file_->read_at(next_byte_, piece);
    if (!count)
        return count.error();
    next_byte_ += piece.size();
    const std::size_t before = out.size();
    if (const Status decoded = decoder_.decode(ByteView(piece).first(*count), out); !decoded) {
        out.resize(before);
        return decoded.error();
    }
    // The decoder hands on all that it decoded once the piece runs out, so the frame is heard.
    if (const std::optional<u64> frame = decoder_.last_frame_offset();
        frame && *frame >= audio_offset_)
        audio_heard_ = true;
    return *count == piece.size();
}

bool mp3_plays_audio(const File& file, const Mp3Start& start) {
    Result<Mp3Playback> playback = Mp3Playback::create(file, start);
    if (!playback)
        return false;
    // A file of another kind can decode to nothing to its end: the frames of audio are looked for
    // as far as a cover picture in a damaged tag reaches, within which the first frame can be.
    Bytes samples;
    for (u64 at = 0; !playback->audio_heard() && at < damaged_tag_search;
         at += cd_raw_sector_size) {
        samples.clear();
        const Result<bool> more = playback->next(samples);
        if (!more || !*more)
            break;
    }
    return playback->audio_heard();
}

} // namespace kesh
