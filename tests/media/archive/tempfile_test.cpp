/*
 * Checks where temporary files are made, who can read them and when they go. The tests create
 * small files, then release them, end a process or run the start-up clean-up, and compare what the
 * directory holds afterwards. The user's own files lie in a separate scratch directory and must
 * outlast all of this.
 */
#include <csignal>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/text.h"
#include "media/archive/tempfile.h"
#include "own_temp_directory.h"

namespace kesh {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using testing::UnorderedElementsAre;

Result<Path> create(std::string_view category, std::string_view extension = "bin") {
    return tempfile_create(category, extension,
                           [](File& file) { return file.append(text_as_bytes("data")); });
}

TEST(Tempfile, FilesArePrivateAndGoWithTheirCategory) {
    const test::ScratchDirectory user;
    const test::OwnTempDirectory temp;
    const Path first = *create("rom"), kept = *create("rom"), movie = *create("mov");
    EXPECT_EQ(fs::status(temp.path()).permissions(), fs::perms::owner_all);
    // A finished file can be read by its owner but no longer written.
    EXPECT_EQ(fs::status(first).permissions(), fs::perms::owner_read);

    // The second argument spares one file of that purpose, and files of other purposes are not
    // touched.
    tempfile_release_purpose("rom", kept);
    EXPECT_THAT(temp.files(), UnorderedElementsAre(kept, movie));
    tempfile_release(movie);
    EXPECT_THAT(temp.files(), ElementsAre(kept));

    // A path that did not come from tempfile_create must be ignored, not deleted.
    const Path own = user.write("game.bin", "");
    tempfile_release(own);
    EXPECT_TRUE(file_exists(own));
}

TEST(Tempfile, AnExtensionCannotLeadElsewhere) {
    const test::OwnTempDirectory temp;
    EXPECT_EQ(create("rom", "32x")->extension(), ".32x");
    // One extension has slashes and the other is longer than the 255 bytes a file name may have on
    // Linux. Both are replaced by "tmp".
    for (const std::string& extension : {std::string("/../../x"), std::string(300, 'a')}) {
        const Path path = *create("rom", extension);
        EXPECT_EQ(path.parent_path(), temp.path());
        EXPECT_EQ(path.extension(), ".tmp");
    }
}

TEST(Tempfile, StartUpDeletesOnlyWhatNobodyHolds) {
    const test::ScratchDirectory user;
    const test::OwnTempDirectory temp;
    // The statement runs in a child process, whose normal exit has to delete its file.
    EXPECT_EXIT(std::exit(create("rom") ? 0 : 1), testing::ExitedWithCode(0), "");
    EXPECT_THAT(temp.files(), IsEmpty());

    // SIGKILL gives the child no chance to clean up, so its file stays behind. If the file could
    // not be made, SIGTERM makes the check fail.
    EXPECT_EXIT(std::raise(create("rom") ? SIGKILL : SIGTERM), testing::KilledBySignal(SIGKILL),
                "");
    const Path live = *create("rom");
    const Path own = user.write("movie.kmv", "months of work");
    fs::create_symlink(own, temp.path() / "link");
    // The dead child's file, the live one and the link.
    ASSERT_THAT(temp.files(), SizeIs(3));

    tempfile_cleanup_stale();
    // The link goes, but what it points to stays.
    EXPECT_THAT(temp.files(), ElementsAre(live));
    EXPECT_TRUE(file_exists(own));
}

TEST(Tempfile, ADirectoryThatIsNotPrivateIsLeftAlone) {
    const test::ScratchDirectory user;
    const Path own = user.write("movie.kmv", "months of work");
    const test::OwnTempDirectory temp;

    // The link stands where the private directory should be, so a clean-up that followed it would
    // delete the user's file.
    fs::create_directory_symlink(user.path(), temp.path());
    tempfile_cleanup_stale();
    EXPECT_TRUE(file_exists(own));
    EXPECT_FALSE(create("rom"));

    fs::remove(temp.path());
    fs::create_directory(temp.path());
    // A real directory, but open to every user, is refused too.
    fs::permissions(temp.path(), fs::perms::all);
    EXPECT_FALSE(create("rom"));
}

} // namespace
} // namespace kesh
