/*
 * Checks the Genesis memory watch list from its text format up to its dialogs: parsing and
 * formatting watch files, loading, appending and saving them, the limits of the list, and adding
 * watches through the edit dialog. The list, its changed flag, its file name and the recent files
 * are globals, so the fixture empties the list and resets the flag around each test. Files are
 * written through the platform rig, whose fake host records message boxes and takes prepared
 * answers. Most tests set that state, make one call, then compare the list, the flag and the
 * recorded messages together, because a refused operation must leave the right traces in all of
 * them.
 */
#include <gmock/gmock.h>

#include "support/platform_rig.h"
#include "tools/ram_watch/edit.h"
#include "tools/ram_watch/files.h"
#include "tools/ram_watch/format.h"
#include "tools/ram_watch/list.h"
#include "tools/tools_hooks.h"

namespace kesh::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

class RamWatch : public testing::Test, protected PlatformRig {
protected:
    // The flag is cleared after the list is emptied, so nothing the removal does to it leaks into
    // a test. Passing the capacity as the extent covers even a full list.
    RamWatch() {
        tools_init();
        start_genesis(idle_rom());
        ramwatch_remove(0, ramwatch_capacity);
        ramwatch_changed = false;
    }
    // Runs before hooks_ and the rig base are destroyed, so the list is emptied while the emulated
    // machine still exists. The file name is cleared too, or the next test would start with the
    // path of this one.
    ~RamWatch() override {
        ramwatch_remove(0, ramwatch_capacity);
        ramwatch_changed = false;
        ramwatch_file.clear();
    }

    // Builds a word-sized unsigned watch, so tests that care only about addresses and notes need
    // not spell out the rest.
    static RamWatchEntry watch(u32 address, std::string note = "") {
        return {address, DataSize::word, DataType::unsigned_int, std::move(note)};
    }

private:
    // Overrides the hooks with their own current value, which changes nothing at first. As a
    // member it is set up before the constructor body calls tools_init and ends after the
    // destructor body, so it spans whatever that call installs.
    Override<ToolsHooks> hooks_{tools_hooks, tools_hooks};
};

TEST_F(RamWatch, FilesKeepTheirEntriesAndNotesWhole) {
    // The third note holds a tab and a newline, which are the field and line separators of the
    // format, and the fourth a NUL. The explicit length 7 counts Pla, the NUL and yer; without it
    // the string would end at the NUL.
    const std::vector<RamWatchEntry> entries{
        watch(0xFF0004, "crane x"),
        {0, DataSize::separator, DataType::separator, "----"},
        {0xFFFFFE, DataSize::dword, DataType::hex, "a\tpasted\nnote"},
        watch(0xFF0010, std::string("Pla\0yer", 7)),
    };
    const Result<WatchFile> file = ramwatch_parse(ramwatch_format(SystemMode::genesis, entries));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->unreadable, 0U);
    ASSERT_EQ(file->entries.size(), 4U);
    EXPECT_EQ(file->entries[0], entries[0]);
    EXPECT_EQ(file->entries[1], entries[1]);
    // Separators and NULs come back as single spaces, so these two entries can't equal their
    // originals and only their notes are compared.
    EXPECT_EQ(file->entries[2].note, "a pasted note");
    EXPECT_EQ(file->entries[3].note, "Pla yer");

    // A NUL in a file, which once cut the note short when the list was saved again.
    const std::string text("0\n1\n00000\t00FF0004\tw\tu\t0\tPla\0yer\n", 33);
    // The text is built with its length, 33, because a plain literal would stop at the NUL inside
    // the note and lose the rest of the line.
    const Result<WatchFile> read = ramwatch_parse(text);
    ASSERT_TRUE(read && read->entries.size() == 1);
    EXPECT_EQ(read->entries[0].note, "Pla yer");
    EXPECT_TRUE(ramwatch_format(SystemMode::genesis, read->entries).ends_with("\tPla yer\n"));
}

TEST_F(RamWatch, TheCountOfAFileIsNotTrusted) {
    const std::string two_lines = "00000\t00FF0004\tw\tu\t0\tx\n00001\t00FF0006\tw\tu\t0\ty\n";
    // An entries value of nullopt means that parsing must fail. Otherwise it is the number of
    // watches read, and unreadable is the number that the count promised but the lines did not
    // supply.
    struct Case {
        std::string text;
        std::optional<std::size_t> entries;
        std::size_t unreadable = 0;
    };
    // The count is an upper limit on the lines read, and the shortfall is reported: 99999 promised
    // less 2 read gives 99997. With a count of 3, the bad line uses up one place and the two good
    // ones after it are still read. A negative, non-numeric or absent count rejects the whole
    // file.
    const Case cases[] = {
        {"0\n2\n" + two_lines, 2},
        {"0\n1\n" + two_lines, 1},               // a count below the lines
        {"0\n99999\n" + two_lines, 2, 99997},    // and above them
        {"0\n3\n00000\tzz\n" + two_lines, 2, 1}, // a line that is no entry
        {"0\n-1\n" + two_lines, std::nullopt},
        {"0\nmany\n" + two_lines, std::nullopt},
        {"0\n", std::nullopt},
    };
    for (const Case& each : cases) {
        const Result<WatchFile> file = ramwatch_parse(each.text);
        ASSERT_EQ(static_cast<bool>(file), each.entries.has_value()) << each.text;
        if (file) {
            EXPECT_EQ(file->entries.size(), *each.entries) << each.text;
            EXPECT_EQ(file->unreadable, each.unreadable) << each.text;
        }
    }
}

// The box keeps its words and adds the reason; an unattended load returns the same instead.
TEST_F(RamWatch, AFileThatCanNotBeReadIsToldWithTheReason) {
    // A case without text writes no file, so its reason comes from the failed open. The reasons
    // begin with the end of the quoted path, since the directory before it varies.
    struct Case {
        const char* name;
        std::optional<std::string> text;
        std::string reason;
    };
    // In the long case 40 raw characters are quoted: the escape character, the three after it and
    // 36 of the 80 x's. The cut is made before escaping, so the escaped form does not shorten the
    // quote.
    const Case cases[] = {
        {"none.wch", std::nullopt, "none.wch\": No such file or directory"},
        {"empty.wch", "",
         "empty.wch\" is no watch list. It ends before its second line, "
         "which counts its watches."},
        {"junk.wch", "junk\nmore junk\n",
         "junk.wch\" is no watch list. Its second line, "
         "\"more junk\", is no count of watches."},
        {"negative.wch", "0\n-2\n", "Its second line, \"-2\", is no count"},
        // Only the start of a long line is quoted, and what could act on a terminal is escaped.
        {"long.wch", "0\n\x1B[2J" + std::string(80, 'x'),
         "Its second line, \"\\x1B[2J" + std::string(36, 'x') + "\", is no count"},
    };
    // One watch is put in the list before each load, to show that a failed replace does not empty
    // the list first.
    const RamWatchEntry kept = watch(0xFF0004, "kept");
    for (const Case& each : cases) {
        if (each.text)
            write(each.name, *each.text);
        const std::string name = (*this / each.name).native();
        ramwatch_remove(0, ramwatch_capacity);
        ramwatch_append(kept);
        // A replace asks before dropping a changed list, so the flag must be clear for the load to
        // go straight to the file.
        ramwatch_changed = false;
        host.dialogs.messages.clear();
        host.dialogs.captions.clear();

        EXPECT_FALSE(ramwatch_load(name, WatchLoad::replace)) << each.name;
        ASSERT_EQ(host.dialogs.messages.size(), 1U) << each.name;
        EXPECT_THAT(host.dialogs.messages[0], StartsWith("Error opening file.\n")) << each.name;
        EXPECT_THAT(host.dialogs.messages[0], HasSubstr(each.reason)) << each.name;
        EXPECT_EQ(host.dialogs.captions[0], "ERROR") << each.name;
        EXPECT_EQ(ramwatch_entries(), std::vector{kept}) << each.name;

        // The count of messages stays at 1 after this call, which shows that the unattended load
        // opens no box and hands its text back in the error. The warning flag is false because
        // nothing was loaded.
        const Status unattended = ramwatch_load_unattended(name, WatchLoad::replace);
        ASSERT_FALSE(unattended) << each.name;
        EXPECT_EQ(unattended.error().message, host.dialogs.messages[0]);
        EXPECT_FALSE(unattended.error().warning);
        EXPECT_EQ(host.dialogs.messages.size(), 1U) << each.name;
        EXPECT_EQ(ramwatch_entries(), std::vector{kept}) << each.name;
    }

    // A recent file too, which the box offers to forget.
    const Override<std::array<std::string, 5>> recent{ramwatch_recent,
                                                      {(*this / "junk.wch").native()}};
    // Agreeing to the offer empties the slot in the recent list. The file itself was written by
    // the loop above.
    host.dialogs.answers = {Answer::ok};
    EXPECT_FALSE(ramwatch_open_recent(0));
    EXPECT_THAT(host.dialogs.messages.back(), HasSubstr("Its second line, \"more junk\""));
    EXPECT_EQ(ramwatch_recent[0], "");
}

// A file cut short loads what it has, and says what it has lost.
TEST_F(RamWatch, WatchesThatCanNotBeReadAreLeftOutWithAWarning) {
    const std::string name = (*this / "cut.wch").native();
    // The count promises two watches, but the second line stops inside its address, so one is
    // loaded and one is reported.
    write("cut.wch", "0\n2\n00000\t00FF0004\tw\tu\t0\tx\n00001\t00FF");
    EXPECT_TRUE(ramwatch_load(name, WatchLoad::replace));
    EXPECT_EQ(ramwatch_entries().size(), 1U);
    EXPECT_EQ(host.dialogs.messages,
              std::vector<std::string>{"1 of the file's watches could not be read."});
    EXPECT_EQ(host.dialogs.captions, std::vector<std::string>{"Ram Watch"});

    // A partial load counts as success in the attended call, yet here it returns a failed status
    // with warning set. A caller must look at that flag to tell a list loaded with gaps from one
    // not loaded at all.
    const Status unattended = ramwatch_load_unattended(name, WatchLoad::replace);
    ASSERT_FALSE(unattended);
    EXPECT_TRUE(unattended.error().warning);
    EXPECT_EQ(unattended.error().message, host.dialogs.messages[0]);
    EXPECT_EQ(host.dialogs.messages.size(), 1U);
    EXPECT_EQ(ramwatch_entries().size(), 1U);
    EXPECT_EQ(ramwatch_file, name);
}

// The addresses go up in steps of 2 from 0xFF0000, so 0xFFF000 is new as long as the capacity is
// at most 30720.
TEST_F(RamWatch, AFullListAndADuplicateAreRefused) {
    for (u32 index = 0; index < ramwatch_capacity; ++index)
        ASSERT_TRUE(ramwatch_append(watch(0xFF0000 + 2 * index)));
    EXPECT_FALSE(ramwatch_append(watch(0xFFF000)));
    EXPECT_FALSE(ramwatch_append_separator());
    // Frees one place by dropping 0xFF0000. The next refusal is then due to 0xFF0002 still being
    // listed, not to a lack of room, and the append after it shows that the place was free.
    ramwatch_remove(0, 1);
    EXPECT_FALSE(ramwatch_append(watch(0xFF0002)));
    EXPECT_TRUE(ramwatch_append(watch(0xFFF000)));
    EXPECT_EQ(ramwatch_entries().size(), ramwatch_capacity);
}

// The first path lies in a directory that does not exist, and saving does not create it. The flag
// is cleared only by the save that succeeds, and the written file must parse back to the same
// entries.
TEST_F(RamWatch, AFailedSaveSaysSoAndKeepsTheEditsUnsaved) {
    ramwatch_append(watch(0xFF0004));
    ramwatch_file = (*this / "no directory/list.wch").native();
    EXPECT_FALSE(ramwatch_save());
    EXPECT_TRUE(ramwatch_changed);

    ramwatch_file = (*this / "list.wch").native();
    EXPECT_TRUE(ramwatch_save());
    EXPECT_FALSE(ramwatch_changed);
    const Result<WatchFile> file = ramwatch_parse(text_contents(*this / "list.wch"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->entries, ramwatch_entries());
}

// A replace takes over the file name and leaves the list unchanged against it. An append keeps the
// old name and sets the flag, since the list now holds more than that file does.
TEST_F(RamWatch, AnAppendedFileJoinsTheListButNotItsName) {
    write("other.wch", ramwatch_format(SystemMode::genesis, std::vector{watch(0xFF0010, "other")}));
    write("mine.wch", ramwatch_format(SystemMode::genesis, std::vector{watch(0xFF0004, "mine")}));
    ASSERT_TRUE(ramwatch_load((*this / "mine.wch").native(), WatchLoad::replace));
    EXPECT_FALSE(ramwatch_changed);

    ASSERT_TRUE(ramwatch_load((*this / "other.wch").native(), WatchLoad::append));
    EXPECT_EQ(ramwatch_file, (*this / "mine.wch").native());
    EXPECT_TRUE(ramwatch_changed);
    ASSERT_EQ(ramwatch_entries().size(), 2U);

    // Replacing a changed list asks first; declining keeps it.
    host.dialogs.answers = {Answer::cancel};
    EXPECT_FALSE(ramwatch_load((*this / "other.wch").native(), WatchLoad::replace));
    EXPECT_EQ(ramwatch_entries().size(), 2U);
}

TEST_F(RamWatch, TheEditDialogAddsRangesAndArraysAndNamesWhatItRefuses) {
    // Messages are compared as a whole list, so an extra or repeated complaint fails the case as
    // surely as a missing one.
    struct Case {
        WatchEdit edit;
        std::vector<std::pair<u32, std::string>> added;
        std::vector<std::string> messages;
    };
    // Fixes the note, size and type, so that the cases differ only in the address and the numbers.
    // The fields are positional, so their order must match WatchEdit.
    const auto edit = [](std::string address, std::string length, std::string offset,
                         std::string step, std::string count) {
        return WatchEdit{std::move(address), "hp",
                         DataSize::word,     DataType::hex,
                         std::move(length),  std::move(offset),
                         std::move(step),    std::move(count)};
    };
    // A length of 8 bytes in words gives 4 watches, and the notes carry the byte offset. Numbers
    // are decimal: offset 16 lands on 0xFF0010, and 2345 is 0x929. The first invalid address ends
    // a range, so FFFFFC with length 8 complains about 1000000 but not 1000002. The last 8
    // characters of the long address read FFFF0010, which is stored as 0xFF0010. Unreadable input
    // counts as 0 after its own message, and address 0 is then refused as well.
    const Case cases[] = {
        {edit("FF1234", "8", "", "", ""),
         {{0xFF1234, "hp [0]"}, {0xFF1236, "hp [2]"}, {0xFF1238, "hp [4]"}, {0xFF123A, "hp [6]"}},
         {}},
        {edit("FF0000", "", "16", "4", "3"),
         {{0xFF0010, "hp [step 0]"}, {0xFF0014, "hp [step 1]"}, {0xFF0018, "hp [step 2]"}},
         {}},
        {edit("FFFFFC", "8", "", "", ""),
         {{0xFFFFFC, "hp [0]"}, {0xFFFFFE, "hp [2]"}},
         {"Invalid Address: 1000000 (0X4 in range)"}},
        {edit("FF0000", "", "0", "-2", "2"),
         {{0xFF0000, "hp [step 0]"}},
         {"Invalid Address: FEFFFE (step number 1)"}},
        // Only the last 8 characters of the address count, and O is a zero.
        {edit("12FFFFOO1O", "", "", "", ""), {{0xFF0010, "hp"}}, {}},
        // And the last 4 of a number: an offset of 12345 is one of 2345.
        {edit("FF0000", "", "12345", "", ""), {{0xFF0929, "hp"}}, {}},
        {edit("FF0000", "", "", "4", "0"), {}, {}},
        {edit("C00000", "", "", "", ""), {}, {"Invalid Address: C00000"}},
        {edit("xyz", "", "", "", ""),
         {},
         {"Could not recognize input as a number: \"xyz\"", "Invalid Address: 0"}},
    };
    for (const Case& each : cases) {
        ramwatch_remove(0, ramwatch_capacity);
        host.dialogs.messages.clear();
        ramwatch_changed = false;
        // True means that the dialog may close, not that a watch was added: it is also the result
        // when every address was refused.
        EXPECT_TRUE(ramwatch_apply_edit(0, each.edit)) << each.edit.address;
        // Also when it added nothing.
        EXPECT_TRUE(ramwatch_changed) << each.edit.address;
        std::vector<std::pair<u32, std::string>> added;
        for (const RamWatchEntry& entry : ramwatch_entries())
            added.emplace_back(entry.address, entry.note);
        EXPECT_EQ(added, each.added) << each.edit.address;
        EXPECT_EQ(host.dialogs.messages, each.messages) << each.edit.address;
    }

    // Without a size or a type nothing is added, and the dialog stays open.
    WatchEdit untyped = edit("FF0000", "", "", "", "");
    // Both choices are cleared at once to show that the two complaints are joined in one message.
    untyped.size.reset();
    untyped.type.reset();
    host.dialogs.messages.clear();
    ramwatch_remove(0, ramwatch_capacity);
    ramwatch_changed = false;
    EXPECT_FALSE(ramwatch_apply_edit(0, untyped));
    EXPECT_TRUE(ramwatch_entries().empty());
    EXPECT_TRUE(ramwatch_changed);
    EXPECT_EQ(host.dialogs.messages,
              std::vector<std::string>{"Error: Size must be specified. Type must be specified."});
}

} // namespace
} // namespace kesh::test
