#include <clocale>

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>
#include <zlib.h>

#include "media/archive/rar_checksum.h"
#include "media/archive/readers.h"

namespace kesh {

namespace {

// Switches on the one format that is expected. With all of them on, a disc image would pass for an
// archive.
using Enable = int (*)(archive*);

// libarchive gives names in the locale's character set, and drops those that don't fit it.
class Utf8Locale {
public:
    Utf8Locale() {
        static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        before_ = uselocale(utf8);
    }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;
    ~Utf8Locale() { uselocale(before_); }

private:
    locale_t before_;
};

// One pass over an archive's files.
class Walk {
public:
    Walk(const File& file, Enable enable) : file_(file) {
        enable(handle_);
        lseek(file.descriptor(), 0, SEEK_SET);
        state_ = archive_read_open_fd(handle_, file.descriptor(), archive_block_size);
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    ~Walk() { archive_read_free(handle_); }

    bool next_file() {
        while (going()) {
            state_ = archive_read_next_header(handle_, &entry_);
            if (going() && archive_entry_filetype(entry_) == AE_IFREG &&
                !archive_entry_hardlink(entry_))
                return true;
        }
        return false;
    }

    bool reached_end() const { return state_ == ARCHIVE_EOF; }
    bool is_7z() const { return archive_format(handle_) == ARCHIVE_FORMAT_7ZIP; }

    // The raw format takes anything, and hands on as it is what no filter has recognised.
    bool passes_through() const {
        return archive_format(handle_) == ARCHIVE_FORMAT_RAW &&
               archive_filter_code(handle_, 0) == ARCHIVE_FILTER_NONE;
    }

    ArchiveItem item() const {
        const char* name = archive_entry_pathname(entry_);
        const s64 size = archive_entry_is_encrypted(entry_) ? 0 : archive_entry_size(entry_);
        return {name ? name : "", static_cast<u64>(size)};
    }

    // Unpacks the current file, to nowhere without a target.
    Status unpack(File* target) {
        u32 checksum = 0;
        for (;;) {
            const void* block = nullptr;
            std::size_t size = 0;
            la_int64_t offset = 0;
            // A wrong checksum is only a warning.
            const int result = archive_read_data_block(handle_, &block, &size, &offset);
            if (result == ARCHIVE_EOF)
                return is_rar() ? check_rar_member(checksum) : Status();
            if (result != ARCHIVE_OK)
                return error();
            if (!target || size == 0)
                continue;
            const ByteView data(static_cast<const u8*>(block), size);
            if (is_rar())
                checksum = crc32_z(checksum, data.data(), size);
            if (Status put = target->write_at(offset, data); !put)
                return put;
        }
    }

    Error error() const {
        const char* text = archive_error_string(handle_);
        return {text && *text ? text : "The archive is damaged"};
    }

private:
    bool going() const { return state_ == ARCHIVE_OK || state_ == ARCHIVE_WARN; }

    bool is_rar() const {
        return archive_format(handle_) == ARCHIVE_FORMAT_RAR ||
               archive_format(handle_) == ARCHIVE_FORMAT_RAR_V5;
    }

    Status check_rar_member(u32 checksum) const {
        if (rar_member_checksum(file_, archive_file_count(handle_) - 1).value_or(checksum) !=
            checksum)
            return Error{"Its checksum is wrong"};
        return {};
    }

    const File& file_;
    Utf8Locale locale_;
    archive* handle_ = archive_read_new();
    archive_entry* entry_ = nullptr;
    int state_;
};

template <Enable enable>
Result<std::vector<ArchiveItem>> list(const File& file, const std::string&) {
    Walk walk(file, enable);
    std::vector<ArchiveItem> items;
    while (walk.next_file())
        items.push_back(walk.item());
    // What comes before the damage can still be had.
    if (items.empty() && !walk.reached_end())
        return walk.error();
    return items;
}

template <Enable enable>
Status extract(const File& file, std::size_t index, File& target) {
    Walk walk(file, enable);
    for (std::size_t at = 0; walk.next_file() && !walk.passes_through(); ++at) {
        if (at == index)
            return walk.unpack(&target);
        // libarchive 3.6 loses its place in a solid 7z when it skips a multiple of 64 KiB, as most
        // ROMs are. Damage that matters to the wanted member shows in its own checksum.
        if (walk.is_7z())
            static_cast<void>(walk.unpack(nullptr));
    }
    return walk.error();
}

Result<std::vector<ArchiveItem>> list_stream(const File&, const std::string& stem) {
    return std::vector<ArchiveItem>{{stem, ArchiveItem::unknown_size}};
}

int enable_rar(archive* handle) {
    archive_read_support_format_rar(handle);
    return archive_read_support_format_rar5(handle);
}

template <Enable filter>
int enable_stream(archive* handle) {
    filter(handle);
    return archive_read_support_format_raw(handle);
}

template <Enable enable>
constexpr ArchiveReader reader_of_members{list<enable>, extract<enable>};

template <Enable filter>
constexpr ArchiveReader reader_of_stream{list_stream, extract<enable_stream<filter>>};

} // namespace

const ArchiveReader archive_reader_7z = reader_of_members<archive_read_support_format_7zip>;
const ArchiveReader archive_reader_zip = reader_of_members<archive_read_support_format_zip>;
const ArchiveReader archive_reader_rar = reader_of_members<enable_rar>;
const ArchiveReader archive_reader_tar = reader_of_members<archive_read_support_format_tar>;
const ArchiveReader archive_reader_lzh = reader_of_members<archive_read_support_format_lha>;
const ArchiveReader archive_reader_bzip2 = reader_of_stream<archive_read_support_filter_bzip2>;
const ArchiveReader archive_reader_lzma = reader_of_stream<archive_read_support_filter_lzma>;
const ArchiveReader archive_reader_xz = reader_of_stream<archive_read_support_filter_xz>;

} // namespace kesh
