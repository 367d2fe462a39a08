// The real program, killed at random moments while a script has it record a movie and save states:
// what it had written a second before must still be there, and every state file whole.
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

namespace kesh::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Only ever reached when something is wrong.
constexpr int patience_ms = 60'000;

// What the script presses in a frame, and what the movie holds for it: a clear bit is a button.
constexpr std::string_view record_script = R"(
emu.speedmode("maximum")
while true do
    local frame = emu.framecount()
    joypad.set(1, {up = frame % 2 == 0, A = frame % 3 == 0, start = frame % 5 == 0})
    emu.unpause()
    emu.frameadvance()
    if frame % 7 == 0 then savestate.save(1 + frame % 3) end
    io.write(frame, "\n")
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

    // Runs Kesh until a random moment, and returns the last frame that it had finished a second
    // before it was killed.
    std::optional<u32> run_and_kill(std::mt19937& random) {
        QProcess kesh;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("SDL_AUDIODRIVER", "dummy");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        kesh.setProcessEnvironment(environment);
        kesh.setWorkingDirectory(folder.path().c_str());
        kesh.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kesh.start(KESH_EXECUTABLE,
                   {"demo.bin", "-play", "run.kmv", "-readwrite", "1", "-lua", "record.lua"});
        EXPECT_TRUE(kesh.waitForStarted(patience_ms));

        std::vector<std::pair<Clock::time_point, u32>> finished;
        const Clock::time_point patience = Clock::now() + std::chrono::milliseconds(patience_ms);
        std::optional<Clock::time_point> kill_at;
        while (!kill_at || Clock::now() < *kill_at) {
            if (Clock::now() > patience || kesh.state() != QProcess::Running) {
                ADD_FAILURE() << "Kesh ended or stopped reporting its frames";
                return std::nullopt;
            }
            kesh.waitForReadyRead(5);
            while (kesh.canReadLine()) {
                finished.emplace_back(Clock::now(), kesh.readLine().trimmed().toUInt());
                if (!kill_at)
                    kill_at = Clock::now() + std::chrono::milliseconds(1200 + random() % 1800);
            }
        }
        kill(static_cast<pid_t>(kesh.processId()), SIGKILL);
        kesh.waitForFinished(patience_ms);

        std::optional<u32> last;
        for (const auto& [when, frame] : finished) {
            if (when + 1s <= *kill_at)
                last = frame;
        }
        return last;
    }

    GameFolder folder;
};

TEST_F(Killed, LosesNeitherTheMovieNorAState) {
    std::mt19937 random(robustness_seed());
    const u64 kills = std::max<u64>(4, robustness_rounds(0) / 100);
    for (u64 kill = 0; kill < kills; ++kill) {
        const std::optional<u32> last = run_and_kill(random);
        ASSERT_TRUE(last);

        const Result<MovieFile> movie = MovieFile::open(folder / "run.kmv", false);
        ASSERT_TRUE(movie);
        ASSERT_TRUE(movie->read_header("run.kmv"));
        ASSERT_GT(movie->frames(), *last) << "after kill " << kill;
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
