/*
 * Checks how files are replaced and read and how paths typed with the wrong case or separators are
 * found. Replacement has to be all or nothing: a full disk or a killed writer must leave the old
 * contents and no second file, which the tests see by counting the directory's entries. A scratch
 * directory for each test keeps that count exact.
 */
#include <csignal>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/file.h"
#include "base/path.h"
#include "support/files.h"

namespace kesh {
namespace {

using testing::HasSubstr;

TEST(File, AFailedReplacementLeavesTheOldFileAndNothingElse) {
    const test::ScratchDirectory directory;
    const Path path = directory.write("slot", "old");
    const Status status = [&] {
        // Four bytes fit and the new text has eleven. The object ends with the lambda, so the
        // checks below run with the limit gone.
        const test::FullDisk full(4);
        return file_replace(path, "much longer");
    }();
    ASSERT_FALSE(status);
    EXPECT_THAT(status.error().message, HasSubstr(path.string()));
    EXPECT_EQ(test::text_contents(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);
}

// The write outgrows the size limit, and the signal for that kills the writer in the middle of
// its write.
TEST(File, AWriterKilledWhileReplacingLeavesTheOldFileAndNothingElse) {
    const test::ScratchDirectory directory;
    const Path path = directory.write("slot", "old");
    // Probes for unnamed files, which vanish with the process that holds them. Without them a
    // killed writer could leave a named one behind, so the test is skipped.
    const int unnamed = open(directory.path().c_str(), O_TMPFILE | O_RDWR, 0600);
    if (unnamed < 0)
        GTEST_SKIP() << "This file system has no files without a name";
    close(unnamed);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // If the signal were ignored, the write would fail with an error instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        const rlimit small{4096, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &small);
        (void)file_replace(path, Bytes(1 << 20, 0x5A));
        // Reached only if the write didn't kill the child, and the parent then fails on
        // WIFSIGNALED. _exit keeps the child from running the parent's exit handlers.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(test::text_contents(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);
}

TEST(File, ReplacingFollowsLinksAndKeepsPermissions) {
    const test::ScratchDirectory directory;
    const Path target = directory.write("target", "old");
    constexpr auto owner_only = std::filesystem::perms{0600};
    std::filesystem::permissions(target, owner_only);
    std::filesystem::create_symlink(target, directory / "link");

    ASSERT_TRUE(file_replace(directory / "link", "new"));
    EXPECT_EQ(test::text_contents(target), "new");
    EXPECT_EQ(std::filesystem::status(target).permissions(), owner_only);
}

TEST(File, OnlyRegularFilesAreRead) {
    const test::ScratchDirectory directory;
    for (const Path& path : {directory.path(), directory / "missing", Path("/dev/zero")})
        EXPECT_FALSE(file_read(path)) << path;
}

TEST(Path, TheExactNameComesBeforeOtherCasesAndSeparators) {
    const test::ScratchDirectory directory;
    const Path lower = directory.write("Discs/track.bin", "");
    const Path upper = directory.write("Discs/TRACK.BIN", "");
    const std::string root = directory.path();

    EXPECT_EQ(path_resolve(root + "/Discs/track.bin"), lower);
    EXPECT_EQ(path_resolve(root + "\\discs\\track.bin"), lower);
    // Both files match when case is ignored, and here the upper-case one is taken. The next name
    // matches none, so its folder is corrected and the name kept as typed.
    EXPECT_EQ(path_resolve(root + "\\DISCS\\Track.Bin"), upper);
    EXPECT_EQ(path_resolve(root + "\\discs\\New.srm"), directory / "Discs/New.srm");
}

} // namespace
} // namespace kesh
