// What the tests of games, states and movies share.
#pragma once

#include <gmock/gmock.h>

#include "base/text.h"
#include "machine/frame.h"
#include "media/game.h"
#include "media/movie/movie.h"
#include "media/state.h"
#include "support/game_folder.h"

namespace kesh::test {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The message of a Status or a Result; empty for success.
std::string error_of(const auto& outcome) {
    return outcome ? "" : outcome.error().message;
}

inline Bytes with_text(Bytes bytes, std::size_t offset, std::string_view text) {
    std::ranges::copy(text, &bytes.at(offset));
    return bytes;
}

inline Bytes machine_image() {
    Bytes image;
    state_to_buffer(image);
    return image;
}

inline void write_protect(const Path& path) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
}

// A game called Demo that runs, with three-button pads.
class RunningGame : public testing::Test {
protected:
    RunningGame() { folder.open_game("Demo.bin", idle_rom()); }

    // Records or plays one frame for each letter: 'u', 'd', 'l' or 'r' holds that direction, and
    // '.' nothing.
    static void press(std::string_view directions, int player = 0) {
        for (const char letter : directions) {
            const std::size_t button = std::string_view("udlr").find(letter);
            io_pad(player).held = button == std::string_view::npos ? 0 : 1 << button;
            run_movie_frames(1);
        }
    }

    // A player's directions in a movie file, in the same letters.
    std::string track(int player = 0, std::string_view name = "run.kmv") const {
        const Bytes file = contents(folder / name);
        std::string letters;
        for (std::size_t at = 64 + player; at < file.size(); at += 3)
            letters += ".ud?l???r???????"[~file[at] & 15];
        return letters;
    }

    // Leaves run.kmv closed, with that input for player 1.
    static void make_movie(std::string_view directions) {
        require(movie_record({.path = "run.kmv"}));
        press(directions);
        movie_close();
    }

    const std::vector<std::string>& boxes() const { return folder.host.dialogs.messages; }

    Override<ControllerBlock> pads{io_controllers, {}};
    Override<u8> players{movie_record_players, movie_all_players};
    Override<int> slot{state_slot, 0};
    GameFolder folder;
    Path movie_path = folder / "run.kmv";
};

} // namespace kesh::test
