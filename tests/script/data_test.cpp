// The files in which scripts keep data: beside states, and from one run to the next.
#include <random>

#include <gmock/gmock.h>

#include "base/byte_order.h"
#include "base/text.h"
#include "support/script_rig.h"

namespace kesh::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

const std::string finished = "script finished running\n";
const std::string corrupted = "The save state's Lua save data file seems to be corrupted.\n";

// The CRC-32 of "script1.lua", and of "score".
constexpr u32 script_key = 0xAE215250;
constexpr u32 score_key = 0x32993751;

// Builds the expected file: the key, a length, two fixed bytes and then the values given in hex.
// The length counts what follows the first 8 bytes, so it is known only once the values are in:
// for "21 00" the record has 12 bytes and the length is 4.
Bytes record(u32 key, std::string_view hex) {
    Bytes data{0, 0, 0, 0, 0, 0, 0, 0, 0x09, 0x01};
    for (const std::string_view byte : text_split(hex, ' '))
        data.push_back(text_to_integer(byte, 16).value());
    store_le<u32>(&data[0], key);
    store_le<u32>(&data[4], data.size() - 8);
    return data;
}

class ScriptData : public testing::Test, public ScriptRig {
protected:
    ScriptData() { open_game("game.bin", idle_rom()); }

    // Saves the values beside state 1 and returns the console. The function is unregistered again,
    // since a script with something registered would live on instead of finishing.
    std::string save(const std::string& values) {
        return run("savestate.registersave(function() return " + values +
                   " end) savestate.savescriptdata(1) savestate.registersave(nil)");
    }

    // Puts the bytes in place as the side file of state 1 and returns what loading prints,
    // warnings included, without the closing line. The cut is made at the last occurrence, so text
    // printed before it is kept.
    std::string load(ByteView file) {
        write("game.qs1.luasav", file);
        const std::string console = run("print(savestate.loadscriptdata(1))");
        return console.substr(0, console.rfind(finished));
    }

    const Path side_file = path() / "game.qs1.luasav";
};

TEST_F(ScriptData, ValuesAreStoredInTheirShortestForm) {
    // Each row has the Lua values, their bytes, and the text printed after loading those bytes. A
    // string ends at its first zero byte, negative zero comes back as plain 0, and a table that
    // contains itself comes back with an empty table in that place, which keeps the saving finite.
    const std::array<std::string, 3> cases[] = {
        {"nil, true, 'hi\\0 there'", "00 01 01 04 68 69 00", "nil true hi"},
        {"200, 300, -2, 70000", "21 C8 1F 2C 01 20 FE FF 1E 70 11 01 00", "200 300 -2 70000"},
        {"65534, -32769, 0 * -1", "1F FE FF 1E FF 7F FF FF 21 00", "65534 -32769 0"},
        {"0.5, 2^31", "03 00 00 00 00 00 00 E0 3F 03 00 00 00 00 00 00 E0 41", "0.5 2147483648"},
        {"{10, 20}, {}, {x = 1}", "41 02 21 0A 21 14 40 44 01 04 78 00 21 01", "{10, 20} {} {x=1}"},
        {"{1, [1.5] = false}", "45 01 01 21 01 03 00 00 00 00 00 00 F8 3F 01 00",
         "{1, [1.5]=false}"},
        {"{1, nil, nil, nil, nil, nil, 7}", "41 07 21 01 00 00 00 00 00 21 07", "{1, [7]=7}"},
        {"{1, nil, nil, nil, nil, nil, nil, 8}", "41 08 21 01 22 06 00 00 00 21 08", "{1, [8]=8}"},
        {"(function(t) t[1] = t return t, t end){}", "41 01 40 41 01 40", "{{}} {{}}"},
    };
    for (const auto& [values, hex, text] : cases) {
        // Loading is fed a freshly built record, so a mistake in saving can't hide one in loading.
        EXPECT_EQ(save(values), finished);
        EXPECT_EQ(contents(side_file), record(script_key, hex)) << values;
        EXPECT_EQ(load(record(script_key, hex)), text + "\n");
    }

    save("{('x'):rep(300):byte(1, -1)}");
    // Offset 10 is where the values begin. The 300 elements don't fit a one-byte count, so it
    // takes two bytes, 2C 01, which is 0x012C with the low byte first. The final x is the element
    // itself, as the escape \x21 ends before a letter that is no hex digit.
    EXPECT_EQ(text_contents(side_file).substr(10, 5), "\x42\x2C\x01\x21x");

    // Lua's stack of 8000 values bounds the nesting, at 4 values a level.
    save("(function() local t = {} for _ = 1, 2500 do t = {t} end return t end)()");
    // The limit falls below the 2500 tables that were built: 7995 / 4 is 1998, and one more makes
    // 1999 levels. The table at the limit is written as an empty one.
    std::string nested;
    for (int level = 0; level < (7996 - 1) / 4 + 1; ++level)
        nested += "41 01 ";
    EXPECT_EQ(contents(side_file), record(script_key, nested + "40"));
}

TEST_F(ScriptData, WhatCannotBeKeptIsReportedAndSkipped) {
    const std::string not_saved = "values of type \"function\" are not allowed to be returned from "
                                  "registered save functions.\n";
    const std::string not_loaded =
        "values of type \"function\" are not allowed to be loaded into registered load functions. "
        "The save state's Lua save data file might be corrupted.\n";
    // The two functions give one message each, and a mark is written in their place. On loading,
    // the one among the returned values is dropped without leaving a nil, while the one inside the
    // table leaves its index free, so the 2 stays at [2].
    EXPECT_EQ(save("1, print, {print, 2}"), not_saved + not_saved + finished);
    EXPECT_EQ(contents(side_file), record(script_key, "21 01 06 41 02 06 21 02"));
    EXPECT_EQ(load(contents(side_file)), not_loaded + not_loaded + "1 {[2]=2}\n");
}

TEST_F(ScriptData, DamagedFilesGiveWhatIsSoundAndAWarning) {
    // 20001 levels that are never closed, far more than the 1999 that saving can produce.
    std::string endless_nesting = "41 01";
    for (int level = 0; level < 20000; ++level)
        endless_nesting += " 41 01";
    // Each damage follows a sound value, 7, which must still be returned along with the warning.
    for (const std::string& damage : std::vector<std::string>{
             "99", "05", "1E 01", "04 68 69", "43 FF FF FF 7F 21 01", "4C FF FF FF FF",
             "44 01 00 21 01", "44 01 03 00 00 00 00 00 00 F8 7F 21 01", endless_nesting})
        EXPECT_EQ(load(record(script_key, "21 07 " + damage)), corrupted + "7\n")
            << damage.substr(0, 50);

    // A second record is appended whose length field, 0xFFFFFFFF, reaches far past the end of the
    // file. The sound record before it still counts.
    Bytes file = record(script_key, "21 07");
    file.insert(file.end(), {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 9});
    EXPECT_EQ(load(file), corrupted + "7\n");
    // The first of the two fixed bytes is changed, and the cut to 12 bytes takes the second record
    // off again. Such a file gives no values and no warning, as an empty one does.
    file[8] = 0;
    file.resize(12);
    EXPECT_EQ(load(file), "\n");
    EXPECT_EQ(load({}), "\n");

    save("{1, nil, {a = 'text', [2.5] = {true}}, 70000}, -3");
    const Bytes sound = contents(side_file);
    // The fixed seed makes the rounds the same on each run. Changes start at offset 10, so the
    // head stays valid and the damage reaches the values; whatever they become, the script must
    // finish normally.
    std::mt19937 random(1);
    for (int round = 0; round < 100; ++round) {
        file = sound;
        file[10 + random() % (file.size() - 10)] = random() % 0x50;
        write("game.qs1.luasav", file);
        EXPECT_THAT(run("savestate.loadscriptdata(1)"), testing::EndsWith(finished));
    }
}

TEST_F(ScriptData, FailedSavesAndLoadsPrintAWarning) {
    EXPECT_THAT(run("savestate.load(5)"), StartsWith("Warning: savestate.load failed."));
    // Written before the disk is made full, or the script itself could not be stored. It then
    // fails twice: in its own call to save, and when its globals are kept at the end.
    const Path script = write("full.lua", "savestate.save(5) emu.persistglobalvariables{x = 1}");
    const FullDisk full;
    const std::string console = run_file(script);
    EXPECT_THAT(console, StartsWith("Warning: savestate.save failed."));
    EXPECT_THAT(console, HasSubstr("e.full.lua.luasav"));
}

TEST_F(ScriptData, GlobalsPersistUntilTheirDefaultChanges) {
    // Each call is a new run of script1.lua: it declares score, prints what it got, sets it to 5
    // on exit and ends with an error. Only the first line of the console is returned, so the
    // error's text plays no part.
    const auto play = [&](const std::string& declaration) {
        const std::string console =
            run("emu.persistglobalvariables" + declaration +
                " print(score) emu.registerexit(function() score = 5 end) error()");
        return console.substr(0, console.find('\n'));
    };
    EXPECT_EQ(play("{score = 0}"), "0");
    // The d file holds the default as declared and the e file the value at the end. The next run
    // compares the default with the d file: while it is the same, 5 is restored, and a new default
    // such as {1, 2} takes its place.
    EXPECT_EQ(contents(path() / "d.script1.lua.luasav"), record(score_key, "21 00"));
    EXPECT_EQ(contents(path() / "e.script1.lua.luasav"), record(score_key, "21 05"));
    EXPECT_EQ(play("{score = 0}"), "5");
    EXPECT_EQ(play("{score = {1, 2}}"), "{1, 2}");
    EXPECT_EQ(play("({}, {score = {1, 2}})"), "5");

    // A run that fails before it has declared them loses nothing.
    run("typing error");
    run("emu.persistglobalvariables{other = 1} error()");
    EXPECT_EQ(play("{score = {1, 2}}"), "5");

    // Without a recorded default, a name declared without one still gets its value back.
    std::filesystem::remove(path() / "d.script1.lua.luasav");
    EXPECT_EQ(play("{'score'}"), "5");
    // An empty script that ends without an error removes the file that the failed runs above left
    // alone.
    run("");
    EXPECT_FALSE(file_exists(path() / "e.script1.lua.luasav"));

    EXPECT_THAT(run("emu.persistglobalvariables{5}"),
                HasSubstr("'number' = 'number' entries are not allowed in the table passed to "
                          "kesh.persistglobalvariables()"));
    // With a key, the file is named by a checksum instead of the script's name.
    run("savestate.registersave(nil, 'key') emu.persistglobalvariables{'x'}");
    EXPECT_TRUE(file_exists(path() / "e.2A6372FC.luasav")); // the CRC-32 of "key\r\n"
}

} // namespace
} // namespace kesh::test
