/*
 * Turns pictures and sound into an AVI with libav's encoders and its AVI muxer. A picture goes
 * through fill_frame() and the encoder to write_packet(), while sound goes there directly as PCM.
 * The muxer's bytes come back through Output, which gathers the header in memory until open() has
 * adjusted it and put it on the disk. From then on Output writes to the file and shifts positions
 * where the header moved. The first failed write stays in Output::status, and later calls return
 * it. finish() comes last.
 */
#include "host/avi_file.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/byte_order.h"
#include "base/text.h"
#include "host/libav.h"

namespace kesh {

namespace {

struct Compressor {
    const char* name;
    AVCodecID codec;
    AVPixelFormat pixels;
};

// The order matters: AviFormat::compressor is an index into this table, and avi_compressor_names()
// lists it in the same order.
constexpr std::array<Compressor, 4> compressors{{
    {"FFV1 (lossless, smallest)", AV_CODEC_ID_FFV1, AV_PIX_FMT_BGR0},
    {"Ut Video (lossless, fast)", AV_CODEC_ID_UTVIDEO, AV_PIX_FMT_GBRP},
    {"Huffyuv (lossless)", AV_CODEC_ID_HUFFYUV, AV_PIX_FMT_RGB24},
    {"Uncompressed", AV_CODEC_ID_RAWVIDEO, AV_PIX_FMT_BGR24},
}};

constexpr int output_buffer_size = 256 * 1024;
// The muxer numbers streams as they are added, so open_muxer() has to add the video before the
// sound.
constexpr int video_stream = 0;
constexpr int sound_stream = 1;

// Where the values of one colour go: the top left one, and the steps to the right and down.
struct Channel {
    u8* first;
    int step;
    std::ptrdiff_t pitch;
};

// Red, green and blue.
std::array<Channel, 3> channels_of(const AVFrame& frame) {
    const auto plane = [&](int n) { return Channel{frame.data[n], 1, frame.linesize[n]}; };
    u8* const top = frame.data[0];
    const std::ptrdiff_t pitch = frame.linesize[0];
    switch (frame.format) {
    // The planes are stored as green, blue, red, so red is plane 2.
    case AV_PIX_FMT_GBRP: return {plane(2), plane(0), plane(1)};
    case AV_PIX_FMT_BGR0: return {{{top + 2, 4, pitch}, {top + 1, 4, pitch}, {top, 4, pitch}}};
    case AV_PIX_FMT_RGB24: return {{{top, 3, pitch}, {top + 1, 3, pitch}, {top + 2, 3, pitch}}};
    default: break;
    }
    // Uncompressed rows are stored from the bottom up, the only order that all readers know.
    u8* const bottom = top + (frame.height - 1) * pitch;
    // Of 240 rows, picture row 0 lands in the buffer's row 239, and the negative pitch leads from
    // there up to row 0.
    return {{{bottom + 2, 3, -pitch}, {bottom + 1, 3, -pitch}, {bottom, 3, -pitch}}};
}

// Takes one colour after another, in the order of channels_of(), and moves the shift from 16 to 8
// to 0 with it. 0x00FF8040 gives red 0xFF, green 0x80 and blue 0x40; the cast drops the bits
// above. `pixels` must hold width times height values without gaps.
void fill_frame(AVFrame& frame, std::span<const u32> pixels) {
    const int width = frame.width;
    int shift = 16;
    for (const Channel channel : channels_of(frame)) {
        for (int y = 0; y < frame.height; ++y) {
            const std::span<const u32> from = pixels.subspan(y * width, width);
            u8* const to = channel.first + y * channel.pitch;
            for (int x = 0; x < width; ++x)
                to[x * channel.step] = static_cast<u8>(from[x] >> shift);
        }
        shift -= 8;
    }
}

// The stretch of the header that has moved since the muxer wrote it.
struct Moved {
    u64 from = 0;
    u64 to = 0; // of the muxer's positions
    u64 by = 0;
};

struct Chunk {
    std::size_t at; // of its name
    std::string_view name;
    std::size_t size;
    std::string_view type; // of a list, else empty

    std::size_t data() const { return at + 8; }
    // A chunk of odd size is followed by a filler byte: at 100 with size 5, its data starts at 108
    // and the next chunk at 114.
    std::size_t end() const { return at + 8 + size + (size & 1); }
};

// The chunks from `at` to `end`. The last may go on beyond, as the list of pictures does while
// the header is written.
std::vector<Chunk> chunks_of(ByteView bytes, std::size_t at, std::size_t end) {
    std::vector<Chunk> chunks;
    // 12 bytes are the name, the size and a list's type, so these reads stay within `bytes`. The
    // size itself isn't checked, which is why callers compare end() with their own limit.
    while (at + 12 <= std::min(end, bytes.size())) {
        const std::string_view name = bytes_as_text(bytes.subspan(at, 4));
        const bool list = name == "LIST" || name == "RIFF";
        chunks.push_back({at, name, load_le<u32>(&bytes[at + 4]),
                          list ? bytes_as_text(bytes.subspan(at + 8, 4)) : ""});
        at = chunks.back().end();
    }
    return chunks;
}

// Without a type it matches plain chunks alone. The result points into `chunks` and lives no
// longer than that.
const Chunk* find(const std::vector<Chunk>& chunks, std::string_view name,
                  std::string_view type = {}) {
    const auto found = std::ranges::find_if(
        chunks, [&](const Chunk& chunk) { return chunk.name == name && chunk.type == type; });
    return found == chunks.end() ? nullptr : &*found;
}

// The sound stream's header counts in blocks: its scale is the bytes of one block of samples, its
// rate the bytes of a second. It has one initial frame, and its format is the 18-byte one with no
// extra bytes. The muxer writes none of these, so they are set here. The two bytes that the format
// grows by come from the padding before the pictures, so that the pictures stay where the muxer put
// them. Returns the part that moved, which the muxer may still write to (its indexes).
Moved give_sound_header_its_form(Bytes& header) {
    constexpr std::size_t extra = 2;
    const std::vector<Chunk> top = chunks_of(header, 12, header.size());
    const Chunk* const list = find(top, "LIST", "hdrl");
    const auto pictures = std::ranges::find_if(
        top, [](const Chunk& chunk) { return chunk.name == "LIST" && chunk.type == "movi"; });
    // Whatever doesn't have the expected form is left unchanged, and the empty Moved makes put()
    // shift nothing. The padding is looked up just before the pictures, so these can't be the
    // first chunk.
    if (!list || list->end() > header.size() || pictures == top.begin() || pictures == top.end())
        return {};
    const Chunk padding = *(pictures - 1);
    if (padding.name != "JUNK" || padding.size < extra)
        return {};

    for (const Chunk& stream : chunks_of(header, list->data() + 4, list->end())) {
        const std::vector<Chunk> parts = chunks_of(header, stream.data() + 4, stream.end());
        // The sizes make sure that the stores below stay inside the stream header, and that a
        // format that isn't the 16-byte one is left alone.
        if (stream.type != "strl" || stream.end() > list->end() || parts.size() < 2 ||
            parts[0].name != "strh" || parts[0].size < 48 || parts[1].name != "strf" ||
            parts[1].size != 16 || parts[1].end() > stream.end() ||
            bytes_as_text(ByteView(header).subspan(parts[0].data(), 4)) != "auds")
            continue;
        u8* const stream_header = &header[parts[0].data()];
        const u8* const format = &header[parts[1].data()];
        store_le<u32>(stream_header + 16, 1);                         // initial frames
        // For 16-bit stereo at 44100 Hz the scale is 4 and the rate 176400, which makes 44100
        // blocks a second.
        store_le<u32>(stream_header + 20, load_le<u16>(format + 12)); // scale
        store_le<u32>(stream_header + 24, load_le<u32>(format + 8));  // rate
        // The format and both lists around it grow by what the padding loses, so the file's total
        // length stays right. This happens before any byte moves, while the positions found above
        // still hold.
        store_le<u32>(&header[parts[1].at + 4], parts[1].size + extra);
        store_le<u32>(&header[stream.at + 4], stream.size + extra);
        store_le<u32>(&header[list->at + 4], list->size + extra);
        store_le<u32>(&header[padding.at + 4], padding.size - extra);
        const std::size_t grown = parts[1].data() + parts[1].size;
        // The erased bytes lie behind the inserted ones, so erasing first leaves `grown` valid.
        // The bytes from `grown` up to the padding's data move by two, and what follows keeps its
        // place.
        header.erase(header.begin() + padding.data(), header.begin() + padding.data() + extra);
        header.insert(header.begin() + grown, extra, 0);
        return {grown, padding.at, extra};
    }
    return {};
}

// Where the muxer's bytes go: to memory until the header is complete, then to the file.
struct Output {
    Status put(ByteView data) {
        const u64 at = std::exchange(position, position + data.size());
        // A write that crosses an edge of what moved is written in its pieces.
        for (u64 from = at; !data.empty();) {
            // If 400 to 5000 moved by 2, then 10 bytes for position 395 become 5 bytes at 395 and
            // 5 at 402. Behind the moved part, the edge is the end of this write, as `position`
            // has already advanced.
            const bool inside = from >= moved.from && from < moved.to;
            const u64 edge = from < moved.from ? moved.from : inside ? moved.to : position;
            const ByteView piece = data.first(std::min<u64>(data.size(), edge - from));
            if (Status written = put_at(from + (inside ? moved.by : 0), piece); !written)
                return written;
            data = data.subspan(piece.size());
            from += piece.size();
        }
        return {};
    }

    Status put_at(u64 at, ByteView data) {
        if (file)
            return file->write_at(at, data);
        header.resize(std::max<u64>(header.size(), at + data.size()));
        std::ranges::copy(data, &header[at]);
        return {};
    }

    // Needs the complete header in memory, so the muxer must have been flushed. Once `file` is
    // set, put_at() writes there and the copy in memory is no longer updated.
    Status move_to_file(const Path& path) {
        moved = give_sound_header_its_form(header);
        if (Status replaced = file_replace(path, header); !replaced)
            return replaced;
        Result<File> opened = File::open(path, File::Mode::update);
        if (!opened)
            return opened.error();
        file = std::move(*opened);
        return {};
    }

    // libav calls this and understands just a number, so the real failure is kept in `status`.
    // After one failure nothing more is written.
    static int write(void* self, u8* data, int size) {
        Output& output = *static_cast<Output*>(self);
        if (output.status)
            output.status = output.put({data, static_cast<std::size_t>(size)});
        return output.status ? size : AVERROR(EIO);
    }

    // Moves the position for the next put(), in the muxer's own terms. Other requests, such as the
    // one for the file's size, are refused.
    static s64 seek(void* self, s64 offset, int whence) {
        if (whence != SEEK_SET)
            return AVERROR(ENOSYS);
        static_cast<Output*>(self)->position = offset;
        return offset;
    }

    Bytes header;
    std::optional<File> file;
    u64 position = 0;
    Moved moved;
    Status status; // the first failure
};

// The AVIOContext keeps a pointer to `output_`, so the object must stay at one address and can't
// be copied.
class LibavAviFile final : public AviFile {
public:
    LibavAviFile() = default;
    LibavAviFile(const LibavAviFile&) = delete;
    LibavAviFile& operator=(const LibavAviFile&) = delete;

    // Also runs after an open() that failed halfway, when some of the pointers are still null. The
    // I/O buffer needs its own call because avio_context_free() leaves it, and it is taken from
    // `io_` because libav may have replaced the one it was given.
    ~LibavAviFile() override {
        av_.avformat_free_context(muxer_);
        if (io_)
            av_.av_freep(&io_->buffer);
        av_.avio_context_free(&io_);
        av_.avcodec_free_context(&encoder_);
        av_.av_frame_free(&frame_);
        av_.av_packet_free(&packet_);
    }

    // The encoder comes first, since the video stream copies its parameters. The file is touched
    // last, so a failure in libav leaves an existing one as it was.
    Status open(const Path& path, const AviFormat& format) {
        int result = open_encoder(format);
        if (result >= 0)
            result = open_muxer(format);
        if (result < 0)
            return outcome(result);
        return output_.move_to_file(path);
    }

    // None of the compressors holds a picture back.
    Status write_picture(std::span<const u32> pixels) override {
        // The encoder may still hold the last picture's buffer, in which case the frame gets
        // another one.
        int result = av_.av_frame_make_writable(frame_);
        if (result < 0)
            return outcome(result);
        fill_frame(*frame_, pixels);
        frame_->pts = pictures_++;
        result = av_.avcodec_send_frame(encoder_, frame_);
        if (result >= 0)
            result = av_.avcodec_receive_packet(encoder_, packet_);
        return result < 0 ? outcome(result) : write_packet(video_stream);
    }

    // Needs a file opened with sound channels. Time counts in samples of one channel: 1470 values
    // of stereo are 2940 bytes, and at 4 bytes a block they advance it by 735. The packet doesn't
    // own the samples, so unreferencing it doesn't free them.
    Status write_sound(std::span<const s16> interleaved) override {
        // The muxer only reads the packet.
        packet_->data = const_cast<u8*>(reinterpret_cast<const u8*>(interleaved.data()));
        packet_->size = static_cast<int>(interleaved.size_bytes());
        packet_->pts = packet_->dts = samples_;
        samples_ += packet_->size / muxer_->streams[sound_stream]->codecpar->block_align;
        return write_packet(sound_stream);
    }

    u64 bytes_written() const override { return bytes_; }

    Status finish() override {
        Status ended = outcome(av_.av_write_trailer(muxer_));
        if (ended && output_.file)
            return output_.file->sync();
        return ended;
    }

private:
    int open_encoder(const AviFormat& format) {
        // at() throws for an index outside the table.
        const Compressor& compressor = compressors.at(format.compressor);
        const AVCodec* codec = av_.avcodec_find_encoder(compressor.codec);
        if (!codec)
            return AVERROR_ENCODER_NOT_FOUND;
        encoder_ = av_.avcodec_alloc_context3(codec);
        if (!encoder_ || !frame_ || !packet_)
            return AVERROR(ENOMEM);
        frame_->width = encoder_->width = format.width;
        frame_->height = encoder_->height = format.height;
        frame_->format = encoder_->pix_fmt = compressor.pixels;
        encoder_->time_base = {1, format.frame_rate};
        // Makes each picture a key frame.
        encoder_->gop_size = 1;
        const int result = av_.avcodec_open2(encoder_, codec, nullptr);
        // The buffer is allocated from the size and pixel format set above.
        return result < 0 ? result : av_.av_frame_get_buffer(frame_, 0);
    }

    int open_muxer(const AviFormat& format) {
        int result = av_.avformat_alloc_output_context2(&muxer_, nullptr, "avi", nullptr);
        if (result < 0)
            return result;
        u8* const buffer = static_cast<u8*>(av_.av_malloc(output_buffer_size));
        muxer_->pb = io_ = av_.avio_alloc_context(buffer, output_buffer_size, 1, &output_, nullptr,
                                                  Output::write, Output::seek);
        if (!buffer || !io_)
            return AVERROR(ENOMEM);
        // Declares raw RGB rows to run from the bottom up, as channels_of() lays them out. Without
        // it the uncompressed picture would be upside down.
        av_.av_opt_set_int(muxer_->priv_data, "flipped_raw_rgb", 1, 0);

        result = add_video_stream();
        if (result >= 0 && format.sound_channels != 0)
            result = add_sound_stream(format);
        if (result >= 0)
            result = av_.avformat_write_header(muxer_, nullptr);
        // Brings what libav still buffers into Output::header, which move_to_file() reads next.
        av_.avio_flush(io_);
        return result;
    }

    int add_video_stream() {
        AVStream* stream = av_.avformat_new_stream(muxer_, nullptr);
        if (!stream)
            return AVERROR(ENOMEM);
        stream->time_base = encoder_->time_base;
        // The encoder must be open by now, as opening it can produce extra data that belongs in
        // the stream's header.
        return av_.avcodec_parameters_from_context(stream->codecpar, encoder_);
    }

    int add_sound_stream(const AviFormat& format) {
        AVStream* stream = av_.avformat_new_stream(muxer_, nullptr);
        if (!stream)
            return AVERROR(ENOMEM);
        stream->time_base = {1, format.sound_rate};
        AVCodecParameters& sound = *stream->codecpar;
        sound.codec_type = AVMEDIA_TYPE_AUDIO;
        sound.codec_id = AV_CODEC_ID_PCM_S16LE;
        sound.sample_rate = format.sound_rate;
        sound.block_align = format.sound_channels * static_cast<int>(sizeof(s16));
        sound.bit_rate = s64{8} * sound.block_align * sound.sample_rate;
        av_.av_channel_layout_default(&sound.ch_layout, format.sound_channels);
        return 0;
    }

    Status write_packet(int stream) {
        packet_->stream_index = stream;
        packet_->flags |= AV_PKT_FLAG_KEY;
        // Counted before the packet is unreferenced, which resets its size.
        bytes_ += packet_->size;
        const int result = av_.av_write_frame(muxer_, packet_);
        av_.av_packet_unref(packet_);
        return outcome(result);
    }

    // A failed write takes precedence over libav's code, which would just say that there was an
    // I/O error.
    Status outcome(int result) const {
        if (!output_.status || result >= 0)
            return output_.status;
        std::array<char, AV_ERROR_MAX_STRING_SIZE> cause{};
        av_.av_strerror(result, cause.data(), cause.size());
        return Error{text_format("Cannot encode the AVI: %s", cause.data())};
    }

    // Stays the first member, because the initializers of `frame_` and `packet_` call through it.
    const Libav& av_ = Libav::get();
    Output output_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* muxer_ = nullptr;
    AVCodecContext* encoder_ = nullptr;
    AVFrame* frame_ = av_.av_frame_alloc();
    AVPacket* packet_ = av_.av_packet_alloc();
    s64 pictures_ = 0;
    s64 samples_ = 0;
    u64 bytes_ = 0;
};

} // namespace

std::vector<std::string> avi_compressor_names() {
    std::vector<std::string> names(compressors.size());
    std::ranges::transform(compressors, names.begin(), &Compressor::name);
    return names;
}

Result<std::unique_ptr<AviFile>> AviFile::create(const Path& path, const AviFormat& format) {
    // Checked before the object exists, since its construction already calls libav.
    if (const Status& loaded = Libav::get().status(); !loaded)
        return loaded.error();
    auto file = std::make_unique<LibavAviFile>();
    if (const Status opened = file->open(path, format); !opened)
        return opened.error();
    return std::unique_ptr<AviFile>(std::move(file));
}

} // namespace kesh
