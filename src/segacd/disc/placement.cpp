#include "segacd/disc/placement.h"

#include <algorithm>
#include <map>

#include "base/path.h"
#include "base/text.h"
#include "segacd/disc/cue_sheet.h"
#include "segacd/disc/mp3.h"

namespace kesh {

namespace {

constexpr std::string_view disc_signature = "SEGADISCSYSTEM";
constexpr u32 header_offset = 0x100;

// Data tracks start 2 seconds after their INDEX 01, and audio tracks 4. Recorded movies rely on the
// times of the tracks.
constexpr s32 data_track_delay = 2 * cd_frames_per_second;
constexpr s32 audio_track_delay = 4 * cd_frames_per_second;

// An MP3 track of a sheet is taken to be this much shorter than its file.
constexpr s32 mp3_track_shortening = 294;
constexpr s32 wave_track_length = 1000;

// The last time that a disc can reach, and the least that a track keeps when the tracks after it
// move into its span to fit.
constexpr s32 last_lba = 449849;
constexpr s32 least_data_track = 8850;

// A file or a disc that would reach past the latest time is refused; up to it, the sums of a disc's
// 99 tracks stay far inside 32 bits.
Error too_long(const Path& file) {
    return {text_format("\"%s\" is too large for a disc: it would last longer than 255:59:74.",
                        text_printable(file.native()).c_str())};
}

struct DataFile {
    File file;
    u32 sector_size;
    s32 sectors;
    DiscHeader header;
};

Result<DataFile> open_data_file(const Path& path) {
    Result<File> file = File::open(path, File::Mode::read);
    if (!file)
        return file.error();
    std::array<u8, header_offset + cd_raw_data_offset + sizeof(DiscHeader)> start{};
    const Result<std::size_t> count = file->read_at(0, start);
    if (!count)
        return count.error();
    const auto signed_at = [&](u32 offset) {
        return std::ranges::equal(ByteView(start).subspan(offset, disc_signature.size()),
                                  text_as_bytes(disc_signature));
    };
    u32 sector_size = 0;
    if (signed_at(0))
        sector_size = cd_data_sector_size;
    else if (signed_at(cd_raw_data_offset))
        sector_size = cd_raw_sector_size;
    else
        return Error{text_format("\"%s\" is not the data track of a Sega CD disc.",
                                 text_printable(path.native()).c_str())};
    const u32 header_at =
        header_offset + (sector_size == cd_raw_sector_size ? cd_raw_data_offset : 0);
    if (*count < header_at + sizeof(DiscHeader))
        return Error{text_format("\"%s\" is too short for a Sega CD disc.",
                                 text_printable(path.native()).c_str())};
    const u64 sectors = file->size() / sector_size;
    if (sectors > cd_latest_lba)
        return too_long(path);
    DataFile data{std::move(*file), sector_size, static_cast<s32>(sectors), {}};
    std::ranges::copy(ByteView(start).subspan(header_at, sizeof(DiscHeader)), data.header.begin());
    return data;
}

void warn(DiscWarnings& warnings, std::string caption, std::string text) {
    warnings.push_back({std::move(caption), std::move(text)});
}

constexpr const char* cue_warning = "Cue File Warning";

void warn_missing_audio(DiscWarnings& warnings, const Path& file, u32 number) {
    warn(warnings, cue_warning,
         text_format("Couldn't find audio file \"%s\" for track %02u.",
                     text_printable(file.native()).c_str(), number));
}

void warn_untyped(DiscWarnings& warnings, const Path& file, u32 number) {
    warn(warnings, cue_warning,
         text_format("Couldn't use audio file \"%s\" for track %02u because its type is not "
                     "known. Please use either BINARY audio tracks or MP3 files.",
                     text_printable(file.native()).c_str(), number));
}

void warn_wave(DiscWarnings& warnings, const Path& file, u32 number) {
    if (file_exists(file))
        warn(warnings, cue_warning,
             text_format("Couldn't use audio file \"%s\" for track %02u because WAV files are not "
                         "supported. Please use either BINARY audio tracks or MP3 files.",
                         text_printable(file.native()).c_str(), number));
    else
        warn(warnings, cue_warning,
             text_format("Couldn't find audio file \"%s\" for track %02u, and WAV files are not "
                         "supported anyway. Please use either BINARY audio tracks or MP3 files.",
                         text_printable(file.native()).c_str(), number));
}

// The length of an MP3 track, or none with the reason it can't be one. The error refuses the disc.
Result<std::optional<s32>> mp3_track_length(const Path& path, u32 number, s32 shortening,
                                            DiscWarnings& warnings) {
    Result<File> file = File::open(path, File::Mode::read);
    if (!file) {
        warn_missing_audio(warnings, path, number);
        return std::optional<s32>();
    }
    const auto unplayable = [&] {
        warn(warnings, cue_warning,
             text_format("Couldn't use audio file \"%s\" for track %02u because it holds no MP3 "
                         "audio that can be played.",
                         text_printable(path.native()).c_str(), number));
        return std::optional<s32>();
    };
    const std::optional<Mp3Start> start = mp3_find_start(*file);
    if (!start)
        return unplayable();
    const s32 sectors = mp3_estimated_sectors(file->size(), start->bit_rate);
    if (sectors > cd_latest_lba)
        return too_long(path);
    // What looks like a frame in a file of another kind would be a track of silence, with no word
    // of why. Only what the drive will play counts.
    if (!mp3_plays_audio(*file, *start))
        return unplayable();
    // A track that the shortening would leave without a sector would start with the next one, which
    // the drive then never finds: it keeps its whole length instead, and at least a sector.
    const s32 length = sectors > shortening ? sectors - shortening : std::max(sectors, 1);
    return std::optional<s32>(length);
}

// Whether a track is audio, and if so whether fitting a disc that runs past its last time may start
// at it (fit_on_disc): a track of an MP3 file, of a WAV file beside an image or of a BINARY file
// named as a WAV file may; raw sectors of another file and the silence of one that can't be played
// may not.
enum class Audio { none, other, fit_start };

Audio audio_of(const ImageTrack& track) {
    switch (track.kind) {
    case TrackKind::mp3:
    case TrackKind::wave: return Audio::fit_start;
    case TrackKind::binary_audio:
        // A BINARY file named as a WAV file is, as ever, fitted on the disc as one: recorded
        // movies rely on the times of the tracks.
        return path_extension(track.path.native()) == "wav" ? Audio::fit_start : Audio::other;
    case TrackKind::silent: return Audio::other;
    case TrackKind::none:
    case TrackKind::data:
    case TrackKind::later_data: break;
    }
    return Audio::none;
}

ImageTrack silent_track() {
    return {TrackKind::silent, {}, 0, 0};
}

// Told of as a missing audio file is, but no audio is missing.
void warn_missing_data(DiscLayout& disc, const Path& file, u32 number) {
    warn(disc.warnings, cue_warning,
         text_format("Couldn't find data file \"%s\" for track %02u.",
                     text_printable(file.native()).c_str(), number));
    ++disc.missing_data_files;
}

// The sheet's first BINARY file, which holds the first data track.
std::optional<std::size_t> data_file_index(const CueSheet& cue) {
    for (std::size_t i = 0; i < cue.files.size(); ++i) {
        if (cue.files[i].type == CueFileType::binary)
            return i;
    }
    return std::nullopt;
}

// Places the raw files of a sheet one after the other, as if they were one, and gives where each
// of its files starts in that one, in sectors, and last the size of that one. The data file stands
// where the sheet's first BINARY file does, also when it is the ISO image beside the sheet that
// takes the place of one that is missing.
Result<std::vector<s64>> place_files(DiscLayout& disc, const CueSheet& cue, DataFile& data) {
    const std::optional<std::size_t> data_index = data_file_index(cue);
    // The other files are of sectors of the size that the mode of the first track in each gives:
    // a later data track's ISO image, of 2048 bytes, lasts as many sectors as it holds.
    std::vector<u32> sector_sizes(cue.files.size(), 0);
    for (const CueTrack& track : cue.tracks) {
        if (sector_sizes[track.file] == 0)
            sector_sizes[track.file] = track.sector_size;
    }
    // A file that is missing, or shorter than the sheet says, holds a sector of each track that
    // starts in it all the same, so that its tracks keep their order, no other track starts with
    // one of them and the lead-out follows them all. So does the data file, also where an ISO
    // image stands in for it.
    std::vector<s64> last_index1(cue.files.size(), -1);
    for (const CueTrack& track : cue.tracks)
        last_index1[track.file] = std::max<s64>(last_index1[track.file], track.index1);
    const auto span = [&](std::size_t file, s64 sectors) {
        return std::max(sectors, last_index1[file] + 1);
    };

    std::vector<s64> bases(cue.files.size() + 1, 0);
    s64 base = 0;
    for (std::size_t i = 0; i < cue.files.size(); ++i) {
        bases[i] = base;
        const CueFile& file = cue.files[i];
        if (file.type != CueFileType::binary)
            continue;
        if (i == data_index) {
            if (data.sector_size == cd_raw_sector_size)
                disc.binaries.push_back(
                    {std::move(data.file), static_cast<u64>(base) * cd_raw_sector_size});
            else
                disc.iso = std::move(data.file);
            base += span(i, data.sectors);
            continue;
        }
        Result<File> opened = File::open(file.path, File::Mode::read);
        if (!opened) {
            base += span(i, 0);
            continue;
        }
        const u32 sector_size = sector_sizes[i] == 0 ? cd_raw_sector_size : sector_sizes[i];
        const u64 sectors = opened->size() / sector_size;
        if (sectors > cd_latest_lba)
            return too_long(file.path);
        // A file of another type holds its place, and is heard as silence. One of other sectors
        // than raw ones holds a later data track, which is never read.
        if (file.typed && sector_size == cd_raw_sector_size)
            disc.binaries.push_back(
                {std::move(*opened), static_cast<u64>(base) * cd_raw_sector_size});
        base += span(i, static_cast<s64>(sectors));
    }
    if (base > cd_latest_lba)
        return Error{text_format(
            "The files of \"%s\" are too large for a disc: they would last longer than 255:59:74.",
            text_printable(disc.path.native()).c_str())};
    bases.back() = base;
    return bases;
}

// A sheet in several files gives the disc that one file of them all would.
Status build_from_sheet(DiscLayout& disc, const CueSheet& cue, const Path& data_path,
                        DataFile& data, DiscWarnings& warnings) {
    if (cue.tracks.front().audio)
        return Error{text_format("The first track of \"%s\" is not a data track.",
                                 text_printable(disc.path.native()).c_str())};
    const std::size_t count = cue.tracks.size();
    const Result<std::vector<s64>> placed = place_files(disc, cue, data);
    if (!placed)
        return placed.error();
    const std::vector<s64>& bases = *placed;
    const auto binary_sectors = static_cast<s32>(bases.back());
    std::vector<s32> sheet_starts(count);
    for (std::size_t i = 0; i < count; ++i) {
        const CueTrack& track = cue.tracks[i];
        sheet_starts[i] = static_cast<s32>(bases[track.file]) + track.index1 +
                          (track.audio ? audio_track_delay : data_track_delay) - cd_lead_in;
    }
    const auto file_type = [&](std::size_t i) { return cue.files[cue.tracks[i].file].type; };

    std::vector<s32>& starts = disc.starts;
    starts = sheet_starts;
    disc.tracks.resize(count);
    disc.tracks[0] = {TrackKind::data, data_path, data.sectors, 0};
    // Tracks whose MP3 or WAV file can't be played. The tracks that play are placed first as if
    // these weren't there, and then each of these is given a place of its own (below).
    std::vector<bool> unplayable(count, false);
    const auto placed_before = [&](std::size_t i) {
        std::size_t p = i - 1;
        while (p > 0 && unplayable[p])
            --p;
        return p;
    };
    const auto set_unplayable = [&](std::size_t i) {
        unplayable[i] = true;
        disc.tracks[i] = silent_track();
    };
    s32 offset = 0;
    s32 next = 0;
    for (std::size_t i = 1; i < count; ++i) {
        const CueTrack& track = cue.tracks[i];
        const CueFile& file = cue.files[track.file];
        ImageTrack& record = disc.tracks[i];
        const std::size_t p = placed_before(i);
        ImageTrack& previous = disc.tracks[p];
        // A track of raw sectors lies as far after the one before as the sheet says, and later by
        // all that the MP3 tracks before it add. Where it `ends_data` right after the data track,
        // the drive reads the data up to it.
        const auto place_raw = [&](bool ends_data) {
            const s32 here = starts[i];
            const s32 before = starts[p];
            const bool sizes_data = ends_data && previous.kind == TrackKind::data;
            if (previous.kind == TrackKind::mp3) {
                offset += previous.length - (here - before);
            } else if (here > before) {
                if (sizes_data)
                    previous.length = here - before;
            } else {
                if (sizes_data)
                    previous.length = sheet_starts[i] - sheet_starts[p];
                offset = sheet_starts[i] - sheet_starts[p] - here + before;
            }
            starts[i] += offset;
            next = starts[i];
        };
        if (!track.audio) {
            // Placed as raw sectors are, so that it starts after the MP3 tracks before it rather
            // than with one of them. The tracks before keep their lengths: the first data track
            // is read up to where it always was.
            if (file.type == CueFileType::binary) {
                place_raw(false);
                // Its missing file is told of, as that of an audio track is. Where the data file
                // is missing, an ISO image beside the sheet stands in for it.
                if (track.file != data_file_index(cue) && !file_exists(file.path))
                    warn_missing_data(disc, file.path, track.number);
                record = silent_track();
            } else {
                set_unplayable(i);
            }
            record.kind = TrackKind::later_data;
            continue;
        }
        switch (file.type) {
        case CueFileType::binary: {
            place_raw(true);
            if (!file.typed) {
                warn_untyped(warnings, file.path, track.number);
                record = silent_track();
            } else if (file_exists(file.path)) {
                record = {TrackKind::binary_audio, file.path, 0, bases[track.file] + track.index1};
            } else {
                warn_missing_audio(warnings, file.path, track.number);
                record = silent_track();
            }
            break;
        }
        case CueFileType::mp3: {
            if (!file.typed) {
                warn_untyped(warnings, file.path, track.number);
                set_unplayable(i);
                break;
            }
            const Result<std::optional<s32>> length =
                mp3_track_length(file.path, track.number, mp3_track_shortening, warnings);
            if (!length)
                return length.error();
            if (!*length) {
                set_unplayable(i);
                break;
            }
            starts[i] = next;
            // After a track of a BINARY file, the data track or any other, it starts where the
            // sheet puts the next track of a BINARY file, or where none follows, 2 seconds after
            // all the raw sectors and what the MP3 tracks before have added to them.
            if (file_type(p) == CueFileType::binary) {
                std::optional<std::size_t> later;
                for (std::size_t j = i + 1; j < count && !later; ++j) {
                    if (file_type(j) == CueFileType::binary)
                        later = j;
                }
                starts[i] = later ? sheet_starts[*later] : binary_sectors + offset + cd_lead_in;
            }
            record = {TrackKind::mp3, file.path, **length, 0};
            next = starts[i] + record.length;
            break;
        }
        case CueFileType::wave:
            if (file.typed)
                warn_wave(warnings, file.path, track.number);
            else
                warn_untyped(warnings, file.path, track.number);
            set_unplayable(i);
            break;
        }
    }
    const std::size_t last = placed_before(count);
    if (disc.tracks[last].kind == TrackKind::mp3)
        offset += starts[last] + disc.tracks[last].length - binary_sectors;
    starts.push_back(binary_sectors + offset + cd_lead_in);

    // Each track that can't be played takes a sector of its own where the next one would start,
    // which starts a sector later with all after it, as a missing BINARY file has sectors of its
    // own. So no track that plays starts with another or loses its length, and the drive finds
    // each at its own time. Right after the data it takes the pause that follows the data.
    for (std::size_t i = 1; i < count; ++i) {
        if (!unplayable[i])
            continue;
        std::size_t j = i + 1;
        while (j < count && unplayable[j])
            ++j;
        if (i == 1 && data.sectors > 0 && data.sectors < starts[j]) {
            starts[i] = data.sectors;
            continue;
        }
        starts[i] = starts[j];
        for (std::size_t k = j; k < starts.size(); ++k)
            ++starts[k];
    }
    return {};
}

// The audio files that lie beside a single image, named after it with the track's number.
std::optional<Path> find_beside(const std::map<std::string, Path>& folder, const std::string& image,
                                int number) {
    static constexpr std::array<const char*, 20> patterns{
        "%02d.mp3", " %02d.mp3", "-%02d.mp3", "_%02d.mp3", " - %02d.mp3",
        "%d.mp3",   " %d.mp3",   "-%d.mp3",   "_%d.mp3",   " - %d.mp3",
        "%02d.wav", " %02d.wav", "-%02d.wav", "_%02d.wav", " - %02d.wav",
        "%d.wav",   " %d.wav",   "-%d.wav",   "_%d.wav",   " - %2d.wav"};
    for (const std::size_t cut : {4u, 6u}) {
        if (image.size() <= cut)
            continue;
        const std::string stem = image.substr(0, image.size() - cut);
        for (const char* pattern : patterns) {
            const std::string name = stem + text_format(pattern, number);
            if (const auto found = folder.find(text_lower(name)); found != folder.end())
                return found->second;
        }
    }
    return std::nullopt;
}

Status build_from_image(DiscLayout& disc, const DataFile& data, DiscWarnings& warnings) {
    disc.tracks.push_back({TrackKind::data, disc.path, data.sectors, 0});
    disc.starts.push_back(0);

    std::map<std::string, Path> folder;
    const Path directory = disc.path.parent_path();
    std::error_code error;
    std::filesystem::directory_iterator entries(directory.empty() ? "." : directory, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error))
        folder.emplace(text_lower(entries->path().filename().native()), entries->path());
    const std::string image = disc.path.filename().native();

    s32 next = data.sectors;
    for (int number = 0;
         number <= static_cast<int>(cd_last_track) && disc.tracks.size() < cd_last_track;
         ++number) {
        const std::optional<Path> found = find_beside(folder, image, number);
        if (!found)
            continue;
        const u32 track = static_cast<u32>(disc.tracks.size()) + 1;
        if (path_extension(found->native()) == "wav") {
            // Silence in its place, without a word: only a sheet's tracks are warned of.
            disc.audio_missing = true;
            disc.tracks.push_back({TrackKind::wave, *found, wave_track_length, 0});
        } else {
            const Result<std::optional<s32>> length = mp3_track_length(*found, track, 0, warnings);
            if (!length)
                return length.error();
            if (!*length)
                continue;
            disc.tracks.push_back({TrackKind::mp3, *found, **length, 0});
        }
        disc.starts.push_back(next);
        next += disc.tracks.back().length;
    }
    // The lead-out follows the last audio track, MP3 or the silence that stands for a WAV file.
    s32 offset = 0;
    if (audio_of(disc.tracks.back()) != Audio::none)
        offset = disc.starts.back() + disc.tracks.back().length - data.sectors;
    disc.starts.push_back(data.sectors + offset + cd_lead_in);
    return {};
}

// Moves the tracks of a disc that would run past its last time earlier, from the first fit_start
// track on, into the span of the track before, as far as that can spare.
void fit_on_disc(DiscLayout& disc, DiscWarnings& warnings) {
    std::vector<s32>& starts = disc.starts;
    if (starts.back() <= last_lba)
        return;
    const auto fit_start = std::ranges::find_if(
        disc.tracks, [](const ImageTrack& track) { return audio_of(track) == Audio::fit_start; });
    // Audio that starts right after the data is the usual case, and the data track is then the one
    // that keeps 118 seconds.
    const std::size_t k = static_cast<std::size_t>(fit_start - disc.tracks.begin());
    if (k > 0 && k < disc.tracks.size()) {
        const s32 spare = starts[k] - starts[k - 1] - least_data_track;
        const s32 shift = std::min(starts.back() - last_lba, spare);
        if (shift > 0) {
            for (std::size_t i = k; i < starts.size(); ++i)
                starts[i] -= shift;
        }
    }
    if (starts.back() > last_lba) {
        const Msf end = cdimage_lba_to_msf(starts.back());
        warn(warnings, "CD Loading Warning",
             text_format("Warning: The CD size including audio is %02d:%02d:%02d, which is longer "
                         "than the maximum of %02d:%02d:%02d. You may encounter problems with "
                         "audio tracks not playing correctly.",
                         end.minute, end.second, end.frame, 99, 59, 74));
    }
}

void fill_toc(DiscLayout& disc) {
    CdToc& toc = disc.toc;
    toc = {};
    toc.first = 1;
    toc.last = static_cast<u8>(disc.tracks.size());
    for (std::size_t i = 0; i < disc.tracks.size(); ++i)
        toc.entries[i] = {disc.tracks[i].kind == TrackKind::data ||
                              disc.tracks[i].kind == TrackKind::later_data,
                          static_cast<u8>(i + 1), cdimage_lba_to_msf(disc.starts[i])};
    toc.entries[disc.tracks.size()] = {false, static_cast<u8>(disc.tracks.size() + 1),
                                       cdimage_lba_to_msf(disc.starts.back())};
}

bool is_sheet(const Path& path) {
    return path_extension(path.native()) == "cue";
}

} // namespace

Result<DiscLayout> disc_place_tracks(const Path& path) {
    DiscLayout disc;
    disc.path = path;
    Path sheet;
    if (is_sheet(path)) {
        sheet = path;
    } else {
        Path beside_sheet = path;
        beside_sheet.replace_extension(".cue");
        beside_sheet = path_resolve(beside_sheet.native());
        if (file_exists(beside_sheet))
            sheet = beside_sheet;
    }

    Path data_path = path;
    std::optional<CueSheet> cue;
    if (!sheet.empty()) {
        Result<CueSheet> parsed = cue_read(sheet);
        if (!parsed)
            return parsed.error();
        cue = std::move(*parsed);
        const Result<Path> found = cdimage_find_data_file(sheet);
        if (!found)
            return found.error();
        data_path = *found;
        disc.source = DiscSource::cue_sheet;
    }
    Result<DataFile> data = open_data_file(data_path);
    if (!data)
        return data.error();
    disc.header = data->header;

    DiscWarnings& warnings = disc.warnings;
    if (cue) {
        disc.path = sheet;
        if (const Status built = build_from_sheet(disc, *cue, data_path, *data, warnings); !built)
            return built.error();
    } else if (const Status built = build_from_image(disc, *data, warnings); !built) {
        return built.error();
    }
    if (!cue) {
        if (data->sector_size == cd_raw_sector_size)
            disc.binaries.push_back({std::move(data->file), 0});
        else
            disc.iso = std::move(data->file);
    }
    fit_on_disc(disc, warnings);
    if (std::ranges::any_of(disc.starts, [](s32 start) { return start > cd_latest_lba; }))
        return Error{text_format(
            "The tracks of \"%s\" would last longer than 255:59:74, which no disc can reach.",
            text_printable(disc.path.native()).c_str())};
    fill_toc(disc);

    const bool has_audio = std::ranges::any_of(
        disc.tracks, [](const ImageTrack& track) { return audio_of(track) != Audio::none; });
    // Audio is missing where a WAV file beside an image is heard as silence (above), where no track
    // is audio, and where anything but a missing data file was warned of: a track that can't be
    // played, or a disc that runs past its last time.
    disc.audio_missing =
        disc.audio_missing || !has_audio || warnings.size() > disc.missing_data_files;
    return disc;
}

} // namespace kesh
