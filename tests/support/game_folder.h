// For tests that open games, states and movies as the user does.
#pragma once

#include <string>
#include <vector>

#include "machine/country.h"
#include "media/directories.h"
#include "media/media_hooks.h"
#include "support/fake_host.h"
#include "support/files.h"
#include "support/machine.h"

namespace kesh::test {

// While it lives, an empty directory is the program's, the host is a fake, and the messages for the
// picture are collected. It starts with no game; it ends the movie but leaves the machine as it is.
class GameFolder : public ScratchDirectory {
public:
    GameFolder();
    ~GameFolder();

    // Writes a cartridge and opens it.
    void open_game(std::string_view name, ByteView rom) const;

    const std::string& last_message() const { return messages.back(); }

    FakeHost host;
    std::vector<std::string> messages{""}; // so that there always is a last one

private:
    Override<Path> program_dir_{gui_program_dir, path()};
    Override<std::string> rom_directory_{rom_directory, "./"};
    Override<int> country_{system_country, system_country};
    Override<MediaHooks> hooks_{media_hooks, media_hooks};
};

// Throws the error, if there is one.
void require(const Status& status);

// Frames with the movie's part in them. The live pads are as the test has left them.
void run_movie_frames(int count, Drawing drawing = Drawing::undrawn);

} // namespace kesh::test
