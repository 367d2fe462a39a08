// The real program, killed at random moments while a script has it record a movie, save states and
// load them: the movie must hold what it had recorded a second before, but for what a load has
// taken back since, and every state file must be whole.
#include <chrono>
#include <csignal>
#include <regex>

#include <QProcess>
#include <gtest/gtest.h>

#include "media/movie/movie.h"
#include "media/movie/movie_file.h"
#include "media/state_image.h"
#include "robustness/mutation.h"
#include "support/game_folder.h"
#include "support/kesh_process.h"

namespace kesh::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Only ever reached when something is wrong.
constexpr int patience_ms = 60'000;

// What the script presses in a frame, and what the movie holds for it: a clear bit is a button.
// After each step it tells how many frames the movie has.
constexpr std::string_view record_script = R"(
emu.speedmode("maximum")
local step = 0
while true do
    step = step + 1
    local frame = emu.framecount()
    joypad.set(1, {up = frame % 2 == 0, A = frame % 3 == 0, start = frame % 5 == 0})
    emu.unpause()
    emu.frameadvance()
    if frame % 7 == 0 then savestate.save(1 + frame % 3) end
    if step % 97 == 0 then savestate.load(1 + step % 3) end
    io.write(emu.framecount(), "\n")
    io.stdout:flush()
end
)";

u8 recorded_byte(u32 frame) {
    return static_cast<u8>(
        ~((frame % 2 == 0 ? 0x01 : 0) | (frame % 3 == 0 ? 0x10 : 0) | (frame % 5 == 0 ? 0x80 : 0)));
}

class Killed : public testing::Test {
protected:
    Killed() {
        // The movie to go on with: a frame from reset, whose end turns it into a recording.
        folder.open_game("demo.bin", fixture("demo.bin"));
        require(movie_record({.path = "run.kmv"}));
        run_movie_frames(1);
        movie_close();
        folder.write("record.lua", record_script);
    }

    // Runs Kesh until a random moment, and returns how many frames the movie must hold: as many as
    // it had a second before the kill, or fewer where a load has cut it since.
    std::optional<u32> run_and_kill(std::mt19937& random) {
        QProcess kesh;
        EXPECT_TRUE(test::kesh_start(
            kesh,
            {.directory = folder.path(),
             .arguments = {"demo.bin", "-play", "run.kmv", "-readwrite", "1", "-lua", "record.lua"},
             .variables = {{"QT_QPA_PLATFORM", "offscreen"},
                           {"SDL_AUDIODRIVER", "dummy"},
                           {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}},
             .channels = QProcess::ForwardedErrorChannel},
            patience_ms));

        std::vector<std::pair<Clock::time_point, u32>> reported;
        const Clock::time_point patience = Clock::now() + std::chrono::milliseconds(patience_ms);
        std::optional<Clock::time_point> kill_at;
        while (!kill_at || Clock::now() < *kill_at) {
            if (Clock::now() > patience || kesh.state() != QProcess::Running) {
                ADD_FAILURE() << "Kesh ended or stopped reporting its frames";
                return std::nullopt;
            }
            kesh.waitForReadyRead(5);
            while (kesh.canReadLine()) {
                reported.emplace_back(Clock::now(), kesh.readLine().trimmed().toUInt());
                if (!kill_at)
                    kill_at = Clock::now() + std::chrono::milliseconds(1200 + random() % 1800);
            }
        }
        kill(static_cast<pid_t>(kesh.processId()), SIGKILL);
        kesh.waitForFinished(patience_ms);

        std::optional<u32> kept;
        for (const auto& [when, frames] : reported) {
            if (when + 1s <= *kill_at || kept)
                kept = when + 1s <= *kill_at ? frames : std::min(*kept, frames);
        }
        return kept;
    }

    GameFolder folder;
};

TEST_F(Killed, LosesNeitherTheMovieNorAState) {
    std::mt19937 random(robustness_seed());
    const u64 kills = std::max<u64>(4, robustness_rounds(0) / 100);
    for (u64 kill = 0; kill < kills; ++kill) {
        const std::optional<u32> kept = run_and_kill(random);
        ASSERT_TRUE(kept);

        // It opens as the user opens it.
        ASSERT_TRUE(movie_play({.path = "run.kmv", .read_only = true}));
        movie_close();
        const Result<MovieFile> movie = MovieFile::open(folder / "run.kmv", false);
        ASSERT_TRUE(movie);
        ASSERT_TRUE(movie->read_header("run.kmv"));
        ASSERT_GE(movie->frames(), *kept) << "after kill " << kill;
        const Result<Bytes> input = movie->read(0, movie->frames());
        ASSERT_TRUE(input);
        for (u32 frame = 1; frame < movie->frames(); ++frame) {
            ASSERT_EQ((*input)[frame * movie_frame_size], recorded_byte(frame))
                << "frame " << frame << " after kill " << kill;
        }

        int states = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            if (std::regex_match(entry.path().filename().string(), std::regex(".*\\.qs[0-9]"))) {
                EXPECT_TRUE(state_check_file(entry.path())) << entry.path() << " after " << kill;
                ++states;
            }
        }
        EXPECT_EQ(states, 3);
    }
}

} // namespace
} // namespace kesh::test
