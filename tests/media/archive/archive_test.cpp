/*
 * Asks archive_obtain_file for names such as "a.7z|game.bin" and checks the file that comes back,
 * or the message when none does. A test writes files into a scratch directory, packs them there
 * with shell tools, and then calls expect_obtains or failure, which look at the result, at the
 * temporary directory and at the dialogs of the fake host. Both go through obtain, which first
 * releases what the previous request left, so the files counted afterwards belong to one request.
 * RAR archives are put together byte by byte instead.
 */
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include "base/text.h"
#include "media/archive/archive.h"
#include "own_temp_directory.h"
#include "support/fake_host.h"

namespace kesh {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// A member that matches one of these is not taken without asking, though the user may still be
// offered it when nothing else is there. README.TXT, game.qs0 and game.qst all match below, so
// case does not count and "*" stands for the rest of an extension.
constexpr std::array<std::string_view, 2> excluded{"txt", "qs*"};

// Half of it compresses.
std::string rom(unsigned seed, std::size_t size = 128 * 1024) {
    // The standard fixes the sequence of this generator, so a test can call rom(2) again to get
    // the expected contents instead of keeping them.
    std::minstd_rand random(seed);
    std::string data(size, '\0');
    for (char& byte : data)
        byte = static_cast<char>(random() % 16);
    return data;
}

// Copies the low bytes as they lie in memory, which relies on a little-endian host: 0x0102 in two
// bytes gives 02 01. The size may be at most 8.
std::string little_endian(u64 value, int size) {
    return {reinterpret_cast<const char*>(&value), static_cast<std::size_t>(size)};
}

// CRC-32 as zlib counts it, starting from 0. The old RAR layout keeps just its low 16 bits for a
// header, the new one keeps all 32.
u32 crc(const std::string& data) {
    return crc32(0, text_as_bytes(data).data(), data.size());
}

// No free tool writes RAR. These hold a directory and one stored file, in the old and the new
// layout.
std::string rar4(const std::string& name, const std::string& data) {
    // The 7 is the checksum, type, flags and size themselves, 2 + 1 + 2 + 2 bytes, so six bytes of
    // fields give a size of 13. The checksum covers what follows it and is cut to two bytes.
    const auto block = [](char type, u16 flags, const std::string& fields) {
        const std::string rest =
            type + little_endian(flags, 2) + little_endian(7 + fields.size(), 2) + fields;
        return little_endian(crc(rest), 2) + rest;
    };
    // The body comes after the block and is not counted in the block's size. It has a full
    // checksum of its own among the fields, which is what exposes a flipped bit in the data.
    const auto member = [&](const std::string& called, u32 mode, u16 flags,
                            const std::string& body) {
        // Written twice, as the packed and the unpacked size, which are equal for stored data.
        const std::string size = little_endian(body.size(), 4);
        return block(0x74, flags,
                     size + size + '\3' + little_endian(crc(body), 4) +
                         little_endian(0x00210000, 4) + "\x14\x30" +
                         little_endian(called.size(), 2) + little_endian(mode, 4) + called) +
               body;
    };
    // The null is added as a character because a string made from a literal ends at the first
    // null. The folder comes before the file, so a reader has to pass over it to find the one
    // member that counts.
    return std::string("Rar!\x1A\x07") + '\0' + block(0x73, 0, std::string(6, '\0')) +
           member("folder", 040755, 0x80E0, "") + member(name, 0100644, 0x8000, data) +
           block(0x7B, 0x4000, "");
}

// The same folder and file as in rar4, but with numbers of variable length and four-byte header
// checksums.
std::string rar5(const std::string& name, const std::string& data) {
    // Seven bits to a byte, lowest first, with the top bit set while more follow. The 131072 bytes
    // of a game become 80 80 08, and zero still gives one byte.
    const auto numbers = [](std::initializer_list<u64> values) {
        std::string bytes;
        for (u64 value : values) {
            for (; value > 0x7F; value >>= 7)
                bytes += static_cast<char>(value | 0x80);
            bytes += static_cast<char>(value);
        }
        return bytes;
    };
    // The size counts the fields alone, neither itself nor the checksum, while the checksum covers
    // the size as well.
    const auto block = [&](const std::string& fields) {
        const std::string rest = numbers({fields.size()}) + fields;
        return little_endian(crc(rest), 4) + rest;
    };
    // The last number before a name is its length, here 6 for "folder". If the name changes, that
    // number must change too.
    const std::string folder = numbers({2, 2, 0, 1, 0, 040755, 0, 1, 6}) + "folder";
    // The data's checksum has a fixed four bytes and stands between the numbers, which is why they
    // are made in two parts.
    const std::string file = numbers({2, 2, data.size(), 4, data.size(), 0100644}) +
                             little_endian(crc(data), 4) + numbers({0, 1, name.size()}) + name;
    return std::string("Rar!\x1A\x07\x01") + '\0' + block(numbers({1, 0, 0})) + block(folder) +
           block(file) + data + block(numbers({5, 0, 0}));
}

// Gives each test a scratch directory that already holds game.bin, a temporary directory of its
// own and a host that answers dialogs from a prepared list.
class Archive : public testing::Test {
protected:
    // The members are built before this body runs, so the contents and the directory are ready
    // although they are declared last.
    Archive() { directory.write("game.bin", game); }

    // Changing the directory first lets the tools store relative names. The UTF-8 locale is there
    // for names such as "Größe.bin".
    void run(const std::string& command) {
        test::run_tool("cd " + directory.path().string() + " && export LC_ALL=C.UTF-8 && " +
                       command);
    }

    std::string full(std::string_view name) const { return directory / name; }

    // Without the release, a file from an earlier call in the same test would still be in the
    // temporary directory and spoil the counts.
    Result<ObtainedFile> obtain(std::string_view name) {
        tempfile_release_purpose("rom");
        return archive_obtain_file("rom", full(name), excluded);
    }

    // The name leads to these contents, and no other temporary file is left. The members follow
    // the first '|' unless `outer` says where the archive's own name ends.
    void expect_obtains(std::string_view name, std::string_view members, const std::string& data,
                        std::size_t outer = std::string_view::npos) {
        SCOPED_TRACE(name);
        const Result<ObtainedFile> file = obtain(name);
        ASSERT_TRUE(file) << file.error().message;
        // For "a.7z|game.bin" this is 4, so the display name is the full path of a.7z plus
        // `members`. A name without a bar gives npos again, and substr then takes all of it.
        if (outer == std::string_view::npos)
            outer = name.find('|');
        EXPECT_EQ(file->display_name, full(name.substr(0, outer)).append(members));
        EXPECT_TRUE(file->extracted);
        // Compared inside EXPECT_TRUE so that a mismatch does not print the whole contents.
        EXPECT_TRUE(test::text_contents(file->path) == data);
        // For a nested name this also shows that the archives unpacked on the way are gone.
        EXPECT_THAT(temp.files(), ElementsAre(file->path));
    }

    // What the user hears, from the caller or from a box.
    std::string failure(std::string_view name) {
        // Messages of an earlier call must go, since the first one in the list is taken as the
        // answer of this call.
        host.dialogs.messages.clear();
        const Result<ObtainedFile> file = obtain(name);
        if (file) {
            ADD_FAILURE() << name << " gave " << file->display_name;
            return "";
        }
        EXPECT_THAT(temp.files(), IsEmpty()) << name;
        // A box wins over the returned error. The result is empty when the user cancelled, so a
        // test can tell that from a real failure.
        return host.dialogs.messages.empty() ? file.error().message : host.dialogs.messages[0];
    }

    const std::string game = rom(1);
    test::ScratchDirectory directory;
    test::OwnTempDirectory temp;
    test::FakeHost host;
};

// One way to make an archive. The label becomes part of the test's name, so it must be unique and
// made of letters, digits and underscores. `members` is what the display name should gain after
// the file, and has_checksum is false where a flipped bit in the data is not expected to be
// noticed.
struct Format {
    const char* label;
    const char* file;
    const char* command;
    const char* members = "|game.bin";
    bool has_checksum = true;
};

class EachFormat : public Archive, public testing::WithParamInterface<Format> {};

TEST_P(EachFormat, OpensAndRefusesDamage) {
    const Format& format = GetParam();
    // Both RAR files are written for every format, so the RAR entries need no command and run
    // "true", which does nothing.
    directory.write("old.rar", rar4("game.bin", game));
    directory.write("new.rar", rar5("game.bin", game));
    run(format.command);
    expect_obtains(format.file, format.members, game);
    // Takes the last extension alone: "a.tar.xz" looks for ";*.xz" and "a.7z.001" for ";*.001".
    EXPECT_THAT(archive_filter_extensions(),
                HasSubstr(";*" + Path(format.file).extension().string()));
    EXPECT_THAT(host.dialogs.offered, IsEmpty());

    const std::string whole = test::text_contents(full(format.file));
    std::string flipped = whole;
    flipped[whole.size() / 2] ^= 0x04;
    // Three kinds of damage: the second half missing, all but 12 bytes missing, and one bit
    // changed in the middle, where the packed data lies rather than a header.
    std::vector<std::string> damaged{whole.substr(0, whole.size() / 2), whole.substr(0, 12)};
    if (format.has_checksum)
        damaged.push_back(flipped);
    for (const std::string& data : damaged) {
        directory.write(format.file, data);
        // A badly cut archive may look like one without members, so the message about an empty
        // archive is accepted as well as one that names the file.
        EXPECT_THAT(failure(format.file),
                    testing::AnyOf(HasSubstr(format.file), HasSubstr("empty")))
            << data.size();
        // A failed attempt must not change the archive itself.
        EXPECT_TRUE(test::text_contents(full(format.file)) == data);
    }
}

// "gzip -c" records the name game.bin, which a.gz alone could not give, while "gzip -n" and the
// bzip2, lzma and xz files force the name to come from the archive's own. A compressed tar counts
// as two layers, so a.tgz leads through a.tar. The split archive needs several volumes of 20 KB,
// because half of the 128 KB does not compress.
INSTANTIATE_TEST_SUITE_P(
    Archive, EachFormat,
    testing::Values(Format{"7z", "a.7z", "7z a a.7z game.bin"},
                    Format{"stored_7z", "a.7z", "7z a -mx0 a.7z game.bin"},
                    Format{"zip", "a.zip", "7z a a.zip game.bin"},
                    Format{"stored_zip", "a.zip", "7z a -mx0 a.zip game.bin"},
                    Format{"rar4", "old.rar", "true"}, Format{"rar5", "new.rar", "true"},
                    Format{"gzip", "a.gz", "gzip -c game.bin > a.gz"},
                    Format{"nameless_gzip", "game.bin.gz", "gzip -n game.bin"},
                    Format{"bzip2", "game.bin.bz2", "bzip2 game.bin"},
                    Format{"tar", "a.tar", "tar cf a.tar game.bin", "|game.bin", false},
                    Format{"tgz", "a.tgz", "tar czf a.tgz game.bin", "|a.tar|game.bin"},
                    Format{"lzh", "a.lzh", "jlha aq a.lzh game.bin"},
                    Format{"lzma", "game.bin.lzma", "lzma game.bin"},
                    Format{"xz", "game.bin.xz", "xz game.bin"},
                    Format{"tar_xz", "a.tar.xz", "tar cJf a.tar.xz game.bin", "|a.tar|game.bin"},
                    Format{"txz", "a.txz", "tar cJf a.txz game.bin", "|a.tar|game.bin"},
                    Format{"split", "a.7z.001", "7z a -v20k a.7z game.bin", "|a.7z|game.bin",
                           false}),
    [](const auto& tested) { return tested.param.label; });

// In a solid archive the members share one packed stream, so reaching the third means unpacking
// past the first two. Each has its own seed and size, 128 KB times its number, so that a wrong
// offset or length shows.
TEST_F(Archive, EveryMemberOfASolid7zComesOutRight) {
    for (unsigned n = 1; n <= 4; ++n)
        directory.write(text_format("%u.gen", n), rom(n, n * 128 * 1024));
    run("7z a -mx1 -ms=on solid.7z *.gen");
    for (unsigned n = 1; n <= 4; ++n) {
        const std::string member = text_format("|%u.gen", n);
        expect_obtains("solid.7z" + member, member, rom(n, n * 128 * 1024));
    }
}

TEST_F(Archive, NestedNamesAreFollowedInAnyCaseAndToABound) {
    directory.write("Spiele/Größe.bin", rom(2));
    // "bzip2 -k" keeps b.zip, so a.7z holds the same zip both plain and inside a bz2 layer.
    run("7z a b.zip game.bin Spiele && bzip2 -k b.zip && 7z a a.7z b.zip b.zip.bz2");
    // The request is in capitals, but the display name has the spelling found in the archives.
    expect_obtains("a.7z|B.ZIP|GAME.BIN", "|b.zip|game.bin", game);
    // A backslash in the request matches the slash in the stored name.
    expect_obtains("a.7z|b.zip.bz2|b.zip|spiele\\Größe.bin", "|b.zip.bz2|b.zip|Spiele/Größe.bin",
                   rom(2));

    // Wraps the file nine times and gives it back its plain name each time. With no extension to
    // go by, each layer has to be known by its contents.
    run("cp game.bin deep; for n in $(seq 9); do gzip -1 deep && mv deep.gz deep; done");
    EXPECT_THAT(failure("deep"), HasSubstr("too deep"));
}

TEST_F(Archive, TheOnlyFittingMemberNeedsNoChoice) {
    directory.write("Game/game.bin", game);
    for (const char* name : {"Game/README.TXT", "Game/game.qs0", "Game/empty/game.qst"})
        directory.write(name, "x");
    // tar stores the link as a link, and it must not count as a second .bin to choose from. The
    // folders and the excluded kinds drop out too, which leaves one member.
    run("ln -s /etc/passwd Game/link.bin && tar cf a.tar Game");
    expect_obtains("a.tar", "|Game/game.bin", game);
    EXPECT_THAT(host.dialogs.offered, IsEmpty());
}

TEST_F(Archive, TheUserChoosesFromSortedShortNames) {
    directory.write("Set/Games/b.bin", rom(2));
    directory.write("Set/Games/Extra/a.bin", rom(3));
    directory.write("notes.txt", "notes");
    // Set/Games/b.bin is packed first but offered second, which shows the sorting. The offered
    // names lose the shared "Set/Games/", and notes.txt neither appears nor stops that shortening.
    run("tar cf a.tar Set/Games/b.bin notes.txt Set/Games/Extra && 7z a notes.zip notes.txt && "
        "7z a one.zip game.bin");

    host.dialogs.choices = {0};
    expect_obtains("a.tar", "|Set/Games/Extra/a.bin", rom(3));
    EXPECT_THAT(host.dialogs.offered, ElementsAre("Extra/a.bin", "b.bin"));
    // The one prepared choice is used up, so this time the dialog is cancelled.
    EXPECT_EQ(failure("a.tar"), "") << "cancelling is no error";

    // A lone member is offered, not taken, when it is of the wrong kind or not the one named.
    host.dialogs.choices = {0, 0};
    expect_obtains("notes.zip", "|notes.txt", "notes");
    // one.zip has no other.zip, so its lone member is offered and the rest of the requested name
    // is dropped.
    expect_obtains("one.zip|other.zip|more.bin", "|game.bin", game);
    // Both answers were used, so both members were really offered.
    EXPECT_THAT(host.dialogs.choices, IsEmpty());
}

TEST_F(Archive, WhatCannotBeHadIsExplained) {
    // With -mhe even the list of names in hidden.7z is encrypted. The pattern '*.none' matches
    // nothing and gives an archive without members, and the last two files are plain data under an
    // archive's extension.
    run("7z a -psecret locked.zip game.bin && 7z a -psecret locked.7z game.bin && "
        "7z a -psecret -mhe hidden.7z game.bin && 7z a empty.zip '*.none' && "
        "cp game.bin wrong.tar && cp game.bin wrong.lzma");
    EXPECT_EQ(failure("empty.zip"), "The archive is either empty or encrypted.");
    for (const char* name : {"locked.zip", "locked.7z", "hidden.7z"})
        EXPECT_THAT(failure(name), HasSubstr("encrypted"));
    for (const char* name : {"missing.zip", "wrong.tar", "wrong.lzma"})
        EXPECT_THAT(failure(name), HasSubstr(name));

    run("7z a a.zip game.bin");
    // The full disk lasts for this one call. Its 1000 bytes are far less than the 128 KB to be
    // unpacked, and the archive has to be made before it.
    const std::string on_full_disk = [&] {
        const test::FullDisk full(1000);
        return failure("a.zip");
    }();
    EXPECT_THAT(on_full_disk, HasSubstr("Cannot write"));
}

// Folders and files may have a '|' in their names, and a name of the recent list or a movie still
// leads into its archive.
TEST_F(Archive, ABarIsPartOfANameThatIsNoArchiveAndMember) {
    directory.write("a|b/game.bin", game);
    directory.write("a|b/c|d.bin", rom(2));
    // With this file present, "a|b/game.bin" could also be read as a member of "a", so the
    // existing folder "a|b" has to win.
    directory.write("a", "a plain file that the folder's name starts with");
    run("cd 'a|b' && 7z a c.zip game.bin && 7z a 'x|y.zip' 'c|d.bin'");
    for (const char* name : {"a|b/game.bin", "a|b/c|d.bin"}) {
        const Result<ObtainedFile> file = obtain(name);
        ASSERT_TRUE(file) << name << ": " << file.error().message;
        EXPECT_EQ(file->path, full(name));
        EXPECT_EQ(file->display_name, full(name));
        EXPECT_FALSE(file->extracted);
    }
    // The 9 is the length of "a|b/c.zip". The first bar, at 1, belongs to the folder and would
    // give the wrong archive.
    expect_obtains("a|b/c.zip|game.bin", "|game.bin", game, 9);
    // The archive's name is 11 long and has a bar itself, as has the member's, so just the middle
    // one of the three bars after "x" and "y" separates them.
    expect_obtains("a|b/x|y.zip|c|d.bin", "|c|d.bin", rom(2), 11);
    expect_obtains("a|b/x|y.zip", "|c|d.bin", rom(2), 11);

    EXPECT_THAT(failure("none|game.bin"), HasSubstr("none"));

    // A file still to be made in that folder is named whole, but not one of a folder that isn't.
    EXPECT_EQ(archive_outer_size(full("a|b/new.kmv")), full("a|b/new.kmv").size());
    // There is no folder "a|c", but there is a file "a", so the outer name ends after that one
    // character.
    EXPECT_EQ(archive_outer_size(full("a|c/new.kmv")), full("a").size());
}

// The display name keeps the member's path as stored, but the unpacked file must still be the one
// entry of the temporary directory.
TEST_F(Archive, AMembersNameDoesNotPlaceItsFile) {
    directory.write("a.rar", rar4("x./../../../escaped", game));
    expect_obtains("a.rar", "|x./../../../escaped", game);
}

TEST_F(Archive, RomsAndDiscImagesAreHandedOnAsTheyAre) {
    // The zip is stored unpacked in the disc image, so its signature lies within the image and
    // must not make it an archive. An empty file is handed on as well and is no error.
    run("7z a -mx0 a.zip game.bin && genisoimage -quiet -o disc.iso a.zip && : > empty.bin");
    for (const char* name : {"game.bin", "disc.iso", "empty.bin"}) {
        const Result<ObtainedFile> file = obtain(name);
        ASSERT_TRUE(file) << name;
        EXPECT_EQ(file->path, full(name));
        EXPECT_EQ(file->display_name, full(name));
        EXPECT_FALSE(file->extracted);
    }
}

} // namespace
} // namespace kesh
