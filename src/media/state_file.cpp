// States as files: slots, the movie's trailer and the scripts' side file.
#include <algorithm>

#include "base/text.h"
#include "host/host.h"
#include "machine/genesis_state.h"
#include "media/directories.h"
#include "media/game_system.h"
#include "media/media_hooks.h"
#include "media/movie/rerecord.h"
#include "media/state.h"
#include "media/state_image.h"

namespace kesh {

namespace {

// Given to the script hooks in place of a slot number when the caller names a path instead of
// using a slot.
constexpr int no_slot = -1;
constexpr u8 trailer_without_input = 0;
constexpr u8 trailer_with_input = 'M';

// Far more than any image and a week of input; it keeps a stray disc image out of memory.
constexpr u64 largest_state_file = 256 << 20;

// `data` is the whole file, image and trailer together, and `image.size` is the offset at which
// the trailer starts.
struct StateFile {
    Bytes data;
    StateImageInfo image;

    // The view points into `data`, so it is good only as long as this object lives and keeps its
    // bytes. An 'M' with nothing after it gives an empty view, which is not the same as no input.
    // The size is compared first, since a file without a trailer has no byte at `image.size`.
    std::optional<ByteView> input() const {
        if (data.size() == image.size || data[image.size] != trailer_with_input)
            return {};
        return ByteView(data).subspan(image.size + 1);
    }
};

// Whether the file ends as it would after an image of that size, at that frame. The trailer may
// be cut short, unless `whole` is set.
bool trailer_fits(ByteView data, u32 frame_count, std::size_t image_size, bool whole) {
    // A file that stops right at the image's end has lost its whole trailer, so it passes only as
    // one cut short.
    if (data.size() <= image_size)
        return data.size() == image_size && !whole;
    const u8 kind = data[image_size];
    const u64 found = data.size() - image_size - 1;
    // Widened before multiplying, so that a huge frame count from a damaged file can't wrap around
    // to a small size that happens to fit.
    const u64 expected = u64{frame_count} * movie_frame_size;
    if (found == 0)
        return kind == trailer_without_input || kind == trailer_with_input;
    return kind == trailer_with_input && (whole ? found == expected : found <= expected);
}

// A state doesn't name its machine; only the place of its trailer tells.
bool fits_machine(ByteView data, const StateGenesisInfo& genesis, const GameSystem& system) {
    // The system's block size for this version tells where the trailer would start if the state
    // were that system's.
    return trailer_fits(data, genesis.frame_count,
                        genesis.size + system.state_block.size(genesis.version), true);
}

// A whole trailer settles it. A cut one is weaker evidence: bytes of another machine's larger
// block, lying where this machine's trailer would be, can happen to start with an 'M'. So it
// counts only if the file fits no known machine as a whole.
bool is_of_running_machine(const StateFile& file) {
    if (trailer_fits(file.data, file.image.frame_count, file.image.size, true))
        return true;
    const StateGenesisInfo genesis{.version = file.image.version,
                                   .size = file.image.genesis_size,
                                   .frame_count = file.image.frame_count};
    return trailer_fits(file.data, file.image.frame_count, file.image.size, false) &&
           std::ranges::none_of(game_systems(), [&](const GameSystem* other) {
               return fits_machine(file.data, genesis, *other);
           });
}

// An add-on's block that fails its check may be another machine's, whichever machine runs.
bool is_of_other_machine(ByteView data) {
    // Only the Genesis block is checked here, as the add-on's has already failed. The answer
    // merely picks the message, for the load is refused either way.
    const Result<StateGenesisInfo> genesis = state_check_genesis(data);
    return genesis && game_system() &&
           std::ranges::any_of(game_systems(), [&](const GameSystem* other) {
               return other != game_system() && fits_machine(data, *genesis, *other);
           });
}

constexpr const char* other_machine = "The state is of another kind of machine, or is damaged.";

Error load_failure(const Path& path, const Error& cause) {
    return {text_format("Cannot load \"%s\": %s", text_printable(path.native()).c_str(),
                        cause.message.c_str())};
}

Result<StateFile> read_state_file(const Path& path) {
    Result<Bytes> data = file_read(path, largest_state_file);
    if (!data)
        return data.error();
    const Result<StateImageInfo> image = state_check_image(*data);
    if (!image)
        return load_failure(path,
                            is_of_other_machine(*data) ? Error{other_machine} : image.error());
    StateFile file{std::move(*data), *image};
    if (!is_of_running_machine(file))
        return load_failure(path, {other_machine});
    return file;
}

Path side_file(Path path) {
    return path += ".luasav";
}

Status write_state_file(const Path& path) {
    if (!system_mode)
        return Error{"Cannot save a state: No game is running."};
    // Asked for before anything is written, so that a refusal leaves the state file as it was.
    const Result<std::optional<Bytes>> input = movie_input_for_state();
    if (!input)
        return input.error();

    Bytes data;
    state_to_buffer(data);
    // The test is whether there is input at all, not whether it has bytes: empty input still gets
    // an 'M'.
    data.push_back(*input ? trailer_with_input : trailer_without_input);
    if (*input)
        data.insert(data.end(), (*input)->begin(), (*input)->end());
    return file_replace(path, data);
}

Status save(const Path& path, int slot, const StateOptions& options) {
    // The scripts come first, since they may change the machine.
    const Bytes script_data = media_hooks.state_saving(slot);
    if (!options.script_data_only) {
        if (Status written = write_state_file(path); !written)
            return written;
    }
    // Without script data an older side file has to go, or the next load would give the scripts
    // what belonged to the overwritten state.
    Status written = script_data.empty() ? file_remove(side_file(path))
                                         : file_replace(side_file(path), script_data);
    if (written && !options.script_data_only)
        media_hooks.show_message(text_format("STATE %d SAVED", state_slot));
    return written;
}

Status load_machine(const Path& path, const StateOptions& options) {
    const Result<StateFile> file = read_state_file(path);
    if (!file)
        return file.error();
    // The movie decides before the machine is touched, so an error here leaves the running game as
    // it is. From `state_load_image` on, no step returns an error.
    const Result<MovieReaction> movie =
        movie_follow_state(file->image.frame_count, file->input(), !options.skip_rerecord);
    if (!movie)
        return load_failure(path, movie.error());

    state_load_image(file->data, file->image);
    media_hooks.state_replaced();
    media_hooks.timeline_changed();

    if (!movie->warning.empty() && !options.quiet)
        host().dialogs.tell(movie->warning, movie->warning_caption, MessageIcon::warning);
    media_hooks.show_message(movie->change
                                 ? text_format("STATE %d LOADED : %s", state_slot, movie->change)
                                 : text_format("STATE %d LOADED", state_slot));
    return {};
}

Status load(const Path& path, int slot, const StateOptions& options) {
    if (!options.script_data_only) {
        if (Status loaded = load_machine(path, options); !loaded)
            return loaded;
    }
    // The scripts get their data last, once the machine is the loaded one. They are called even
    // without a side file, with empty data.
    media_hooks.state_loaded(slot, state_read_script_data(path));
    media_hooks.memory_replaced();
    media_hooks.picture_outdated();
    return {};
}

} // namespace

Path state_file_name() {
    std::string suffix;
    // With "run.kmv" open and slot 3, " - run.kmv" loses its last four characters and the name
    // ends in " - run.qs3". The `min` keeps the subtraction from going below zero when the suffix
    // is shorter than that.
    if (state_names_follow_movie && movie_main.is_open()) {
        suffix = " - " + std::string(member_file_name(movie_main.path));
        suffix.resize(suffix.size() - std::min(suffix.size(), std::string_view(".kmv").size()));
    }
    return game_file_path(state_directory, suffix + text_format(".qs%d", state_slot));
}

Status state_save(const Path& path, const StateOptions& options) {
    return save(path, no_slot, options);
}

Status state_load(const Path& path, const StateOptions& options) {
    return load(path, no_slot, options);
}

Status state_save_slot(const StateOptions& options) {
    // Taking an error code keeps this from throwing. If the directory can't be made, writing the
    // file into it fails and returns the error.
    std::error_code shows_when_saving;
    std::filesystem::create_directory(program_path(state_directory), shows_when_saving);
    return save(state_file_name(), state_slot, options);
}

Status state_load_slot(const StateOptions& options) {
    return load(state_file_name(), state_slot, options);
}

// Runs the same checks as a load but changes nothing, so a movie's start can be refused while the
// open movie is still in place. Whether the input suits a movie isn't asked.
Status state_check_file(const Path& path) {
    const Result<StateFile> file = read_state_file(path);
    return file ? Status() : file.error();
}

Bytes state_read_script_data(const Path& path) {
    Result<Bytes> data = file_read(side_file(path));
    return data ? std::move(*data) : Bytes();
}

Result<u32> state_probe_frame(const Path& path) {
    // Reads no further than the Genesis block, so neither the add-on's block nor the trailer is
    // checked, and no game needs to run.
    const Result<Bytes> data = file_read(path, state_genesis_size);
    if (!data)
        return data.error();
    const Result<StateGenesisInfo> genesis = state_check_genesis(*data);
    if (!genesis)
        return load_failure(path, genesis.error());
    return genesis->frame_count;
}

} // namespace kesh
