/*
 * Recognises an archive by its first bytes or its extension, lists its members and extracts one of
 * them. The table of formats leads to a reader, whose `list` and `extract` must count the members
 * alike, since an item's position is all that is handed from one to the other. A file of no known
 * format is not an error: it gets a null format and itself as the one item. An ArchiveFile holds
 * no open file, so extracting opens the path again.
 */
#include "media/archive/archive_file.h"

#include <algorithm>
#include <array>

#include "base/path.h"
#include "base/text.h"
#include "media/archive/readers.h"
#include "media/directories.h"

namespace kesh {

// ArchiveFile keeps a pointer to one of these, so they have to outlive it, as those of the
// constant table do.
struct ArchiveFormatInfo {
    std::string_view name;
    std::string_view extensions; // with blanks between them
    std::string_view signature;  // a format that has none is known by its extension
    const ArchiveReader* reader;
};

namespace {

// The first that fits is taken. A split file starts as the whole does, so it comes before the
// signatures; the other extensions come after them.
constexpr std::array<ArchiveFormatInfo, 11> archive_formats{{
    {"Split", "001", "", &archive_reader_split},
    {"7z", "7z", "7z\xBC\xAF\x27\x1C", &archive_reader_7z},
    {"Zip", "zip", "PK\x03\x04", &archive_reader_zip},
    {"Zip", "", "PK\x05\x06", &archive_reader_zip}, // one without members
    {"Rar", "rar", "Rar!\x1A\x07", &archive_reader_rar},
    {"GZip", "gz gzip tgz", "\x1F\x8B\x08", &archive_reader_gzip},
    {"BZip2", "bz2 bzip2 tbz2 tbz", "BZh", &archive_reader_bzip2},
    {"XZ",
     "xz txz",
     {"\xFD"
      "7zXZ",
      6},
     &archive_reader_xz},
    {"Tar", "tar", "", &archive_reader_tar},
    {"Lzh", "lzh lha", "", &archive_reader_lzh},
    {"Lzma", "lzma", "", &archive_reader_lzma},
}};

// Only this many bytes of a file are read, so a longer signature in the table could never match.
constexpr std::size_t longest_signature = 6;

std::vector<std::string_view> extensions_of(const ArchiveFormatInfo& format) {
    // The Zip entry for archives without members has no extensions, and adds nothing to the
    // dialog's filter.
    if (format.extensions.empty())
        return {};
    return text_split(format.extensions, ' ');
}

// The format of the file, or an error when it can't be read.
Result<const ArchiveFormatInfo*> recognise(const File& file) {
    std::array<u8, longest_signature> bytes{};
    if (const Result<std::size_t> count = file.read_at(0, bytes); !count)
        return count.error();
    const std::string_view start = bytes_as_text(bytes);
    const std::string extension = path_extension(file.path().native());
    for (const ArchiveFormatInfo& format : archive_formats) {
        // Where there is a signature, the extension doesn't count: a zip renamed to "game.bin" is
        // recognised, and a "game.zip" that starts otherwise is not.
        if (format.signature.empty() ? std::ranges::count(extensions_of(format), extension) != 0
                                     : start.starts_with(format.signature))
            return &format;
    }
    // A null pointer is a successful result here and means a plain file.
    return static_cast<const ArchiveFormatInfo*>(nullptr);
}

// What "game.bin.bz2" or "games.tgz" was called before it was packed.
std::string unpacked_name(std::string_view name) {
    const std::string_view file = member_file_name(name);
    const std::string extension = path_extension(file);
    const bool holds_tar =
        extension == "tgz" || extension == "tbz" || extension == "tbz2" || extension == "txz";
    // "games.tgz" becomes "games.tar". The added extension matters, as it is the only thing by
    // which the unpacked file is recognised as a tar in its turn.
    return std::string(file.substr(0, file.rfind('.'))) + (holds_tar ? ".tar" : "");
}

} // namespace

bool archive_recognised(const Path& path) {
    const Result<File> file = File::open(path, File::Mode::read);
    // A path that can't be opened simply counts as no archive, so archive_outer_size can try parts
    // of a name that don't exist.
    if (!file)
        return false;
    const Result<const ArchiveFormatInfo*> format = recognise(*file);
    return format && *format != nullptr;
}

std::string_view ArchiveFile::format_name() const {
    return format ? format->name : "";
}

Result<ArchiveFile> archive_file_open(const Path& path, std::string_view name) {
    // An extracted archive lies under a temporary path, so the name from the caller is the one for
    // messages and for the unpacked name.
    const std::string known_as = name.empty() ? path.string() : std::string(name);
    const Result<File> file = File::open(path, File::Mode::read);
    if (!file)
        return file.error();
    const Result<const ArchiveFormatInfo*> recognised = recognise(*file);
    if (!recognised)
        return recognised.error();
    const ArchiveFormatInfo* format = *recognised;
    if (!format)
        return ArchiveFile{path, nullptr, {{path.string(), file->size()}}};

    // The unpacked name is for streams such as bzip2, whose reader makes it the name of the single
    // item. Readers of formats with named members, such as 7z, ignore it.
    Result<std::vector<ArchiveItem>> items = format->reader->list(*file, unpacked_name(known_as));
    if (!items) {
        return Error{text_format("Cannot open the archive \"%s\": %s",
                                 text_printable(known_as).c_str(), items.error().message.c_str())};
    }
    return ArchiveFile{path, format, std::move(*items)};
}

Status archive_extract_to_file(const ArchiveFile& archive, std::size_t index, File& target) {
    if (!archive.is_archive() || index >= archive.items.size())
        return Error{"There is no such member"};
    const u64 size = archive.items[index].size;
    const Error nothing_there{"It is either empty or encrypted"};
    // Stops before anything is opened, as a size of 0 also stands for an encrypted member.
    if (size == 0)
        return nothing_there;

    const Result<File> file = File::open(archive.path, File::Mode::read);
    if (!file)
        return file.error();
    if (Status extracted = archive.format->reader->extract(*file, index, target); !extracted)
        return extracted;
    // The size of `target` is taken as what was extracted, which is why it must be empty at the
    // start. A stream's size is unknown beforehand, so for it only the check for an empty result
    // below applies.
    if (size != ArchiveItem::unknown_size && target.size() != size)
        return Error{"It is not of the size that the archive states"};
    if (target.size() == 0)
        return nothing_there;
    return {};
}

std::string archive_filter_extensions() {
    std::string patterns;
    for (const ArchiveFormatInfo& format : archive_formats) {
        // Each extension brings its own leading semicolon, so the result can follow other patterns
        // directly: ";*.001;*.7z;*.zip" is how it starts.
        for (const std::string_view extension : extensions_of(format))
            patterns.append(";*.").append(extension);
    }
    return patterns;
}

} // namespace kesh
