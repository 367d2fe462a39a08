// The two kinds that libarchive is no help with: it knows no split files, and it doesn't compare
// the checksum of a gzip file.
#include <memory>

#include <zlib.h>

#include "base/text.h"
#include "media/archive/readers.h"

namespace kesh {

namespace {

// The name that the file had when it was packed, or nothing.
std::string gzip_stored_name(const File& file) {
    // Only the first 64 KB are searched for the header.
    Bytes start(archive_block_size);
    const Result<std::size_t> count = file.read_at(0, start);
    z_stream stream{};
    constexpr int gzip_wrapper = 16;
    // Adding 16 to the window bits makes zlib accept a gzip wrapper and nothing else.
    if (!count || inflateInit2(&stream, gzip_wrapper + MAX_WBITS) != Z_OK)
        return {};

    // zlib adds no terminator to a name that fills name_max, so one byte more stands behind it.
    // With no stored name it sets header.name to null and leaves this buffer alone, which is why
    // the buffer is read at the end.
    Bytes name(start.size() + 1);
    gz_header header{};
    header.name = name.data();
    header.name_max = start.size();
    inflateGetHeader(&stream, &header);
    u8 no_output = 0;
    stream.next_in = start.data();
    stream.avail_in = *count;
    // inflate refuses a null output pointer, even with no room for output announced.
    stream.next_out = &no_output;
    // Z_BLOCK returns after the header, before any data is unpacked.
    inflate(&stream, Z_BLOCK);
    inflateEnd(&stream);
    return reinterpret_cast<const char*>(name.data());
}

Result<std::vector<ArchiveItem>> list_gzip(const File& file, const std::string& stem) {
    const std::string name = gzip_stored_name(file);
    return std::vector<ArchiveItem>{{name.empty() ? stem : name, ArchiveItem::unknown_size}};
}

Status extract_gzip(const File& file, std::size_t, File& target) {
    const std::unique_ptr<gzFile_s, decltype(&gzclose)> stream(gzopen(file.path().c_str(), "rbe"),
                                                               gzclose);
    if (!stream)
        return Error{"The archive cannot be read"};
    Bytes block(archive_block_size);
    for (int count = 0; (count = gzread(stream.get(), block.data(), block.size())) > 0;) {
        if (Status put = target.append(ByteView(block).first(count)); !put)
            return put;
    }
    // gzread ends the loop at the end of the data and on an error alike. Only gzerror tells them
    // apart: a wrong checksum gives Z_DATA_ERROR, a file cut short Z_BUF_ERROR.
    int result = Z_OK;
    gzerror(stream.get(), &result);
    if (result != Z_OK)
        return Error{"The archive is damaged"};
    return {};
}

// name.001, name.002 and so on, up to the first that is missing.
std::vector<Path> split_pieces(Path piece) {
    // The first piece is taken without a look at the disk. It has to be number 001, because the
    // count goes on from 002 whatever its own extension is.
    std::vector<Path> pieces;
    do {
        pieces.push_back(piece);
        piece.replace_extension(text_format("%03zu", pieces.size() + 1));
    } while (file_exists(piece));
    return pieces;
}

Result<std::vector<ArchiveItem>> list_split(const File& first, const std::string& stem) {
    ArchiveItem whole{stem};
    for (const Path& path : split_pieces(first.path())) {
        const Result<File> piece = File::open(path, File::Mode::read);
        if (!piece)
            return piece.error();
        whole.size += piece->size();
    }
    return std::vector{whole};
}

Status append_file(const Path& path, File& target) {
    const Result<File> source = File::open(path, File::Mode::read);
    if (!source)
        return source.error();
    Bytes block(archive_block_size);
    // The offset moves by a whole block whatever the count was, so only the last read of a piece
    // may come up short. A read of nothing ends the loop.
    for (u64 offset = 0;; offset += block.size()) {
        const Result<std::size_t> count = source->read_at(offset, block);
        if (!count)
            return count.error();
        if (Status put = target.append(ByteView(block).first(*count)); !put || *count == 0)
            return put;
    }
}

// When a piece fails, the target keeps what the earlier ones have put there.
Status extract_split(const File& first, std::size_t, File& target) {
    for (const Path& path : split_pieces(first.path())) {
        if (Status put = append_file(path, target); !put)
            return put;
    }
    return {};
}

} // namespace

const ArchiveReader archive_reader_gzip{list_gzip, extract_gzip};
const ArchiveReader archive_reader_split{list_split, extract_split};

} // namespace kesh
