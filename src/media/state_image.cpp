/*
 * Packs the running machine into one flat image and unpacks it again: the Genesis part comes first
 * and the add-on's block follows directly. Loading takes two steps, because state_check_image
 * works out the version and sizes that state_load_image then relies on without checking them
 * again.
 */
#include "media/state_image.h"

#include "machine/genesis_state.h"
#include "media/game_system.h"
#include "media/movie/open_movie.h"
#include "media/state.h"

namespace kesh {

std::size_t state_size() {
    const GameSystem* system = game_system();
    return system ? state_genesis_size + system->state_block.size(state_current_version) : 0;
}

void state_to_buffer(Bytes& buffer) {
    buffer.resize(state_size());
    // Without a game the size is 0, so this return also keeps the null game_system() from being
    // dereferenced below.
    if (buffer.empty())
        return;
    state_save_genesis(buffer);
    game_system()->state_block.save(std::span(buffer).subspan(state_genesis_size));
}

Result<StateImageInfo> state_check_image(ByteView data) {
    if (!system_mode)
        return Error{"No game is running."};
    const Result<StateGenesisInfo> genesis = state_check_genesis(data);
    if (!genesis)
        return genesis.error();

    const AddOnStateBlock& block = game_system()->state_block;
    const std::size_t block_size = block.size(genesis->version);
    // This has to come before the subspan below, which needs all of the block's bytes to be there.
    if (data.size() < genesis->size + block_size)
        return Error{"The state is cut short, or is of another kind of machine."};
    if (Status checked = block.check(data.subspan(genesis->size, block_size), genesis->version);
        !checked)
        return checked.error();
    return StateImageInfo{.version = genesis->version,
                          .frame_count = genesis->frame_count,
                          .genesis_size = genesis->size,
                          .size = genesis->size + block_size};
}

void state_load_image(ByteView data, const StateImageInfo& info) {
    movie_give_back_pads(); // the state's pads take over
    state_load_genesis(data);
    // Bytes that follow the image are cut off first, so the block gets exactly its own.
    game_system()->state_block.load(data.first(info.size).subspan(info.genesis_size), info.version);
}

Status state_from_buffer(ByteView image) {
    const Result<StateImageInfo> info = state_check_image(image);
    if (!info)
        return info.error();
    // The check lets extra bytes follow the image, but a buffer has to match to the byte.
    if (image.size() != info->size)
        return Error{"The state is of another kind of machine."};
    movie_refresh_length();
    state_load_image(image, *info);
    return {};
}

} // namespace kesh
