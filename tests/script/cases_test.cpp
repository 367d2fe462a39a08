// Runs the scripts in cases/, each on the cartridge that it is written for, and the examples.
#include <gmock/gmock.h>

#include "base/text.h"
#include "media/movie/movie.h"
#include "platform/video/osd.h"
#include "platform/video/video_output.h"
#include "support/script_rig.h"

namespace kesh::test {
namespace {

using testing::HasSubstr;

// The scripts, the page and the examples are read from the source tree, while the games and movies
// of a test go to the rig's own folder.
const Path source_dir = KESH_SOURCE_DIR;

// One row of the suite. The name picks the script in cases/ and also becomes the test's suffix, so
// it must be unique and made of letters, digits or underscores.
struct Cases {
    std::string name;
    std::string cartridge; // empty for none
    PixelFormat format = PixelFormat::rgb32;
};

class LuaCases : public testing::TestWithParam<Cases>, public ScriptRig {};

TEST_P(LuaCases, Hold) {
    const auto& [name, cartridge, format] = GetParam();
    const Override no_frames(osd_frame_counter_enabled, false);
    const Override no_lag(osd_lag_counter_enabled, false);
    const Override no_input(osd_input_enabled, false);
    const Override no_messages(osd_messages_enabled, false);
    // Set before video_open(), so that the output opens in the format of the row; drawing16 is the
    // one row that departs from rgb32.
    host.display.desktop_format = format;
    video_open();
    if (!cartridge.empty())
        open_game("game.bin", fixture(cartridge));
    // Recording comes after the game is opened and before the script starts, so that the script
    // finds a movie under way.
    if (name == "movie")
        require(movie_record({.path = "game.kmv"}));

    const Path cases = source_dir / "tests/script/cases";
    // One chunk sets the global folder, loads check.lua, runs the case and calls finish(). The
    // console is compared whole, so a stray print fails the case just as an error does.
    EXPECT_EQ(run(text_format("folder = '%s/' dofile '%s/check.lua' dofile '%s/%s.lua' finish()",
                              path().c_str(), cases.c_str(), cases.c_str(), name.c_str())),
              "checked\nscript finished running\n");
}

// A script in cases/ runs only when it has a row here.
INSTANTIATE_TEST_SUITE_P(
    Script, LuaCases,
    testing::Values(Cases{"colors", ""}, Cases{"drawing", "script_subject.bin"},
                    Cases{"drawing16", "script_subject.bin", PixelFormat::rgb565},
                    Cases{"emu", "script_subject.bin"}, Cases{"globals", ""},
                    Cases{"hooks", "script_subject.bin"}, Cases{"idle", ""},
                    Cases{"joypad", "demo.bin"}, Cases{"memory", "demo.bin"},
                    Cases{"movie", "demo.bin"}, Cases{"savestate", "demo.bin"},
                    Cases{"sound", "script_subject.bin"}, Cases{"text", ""},
                    Cases{"vdp", "script_subject.bin"}),
    [](const testing::TestParamInfo<Cases>& row) { return row.param.name; });

// Each library function is printed as its name followed by what tostring gives after the word
// "function", which is the argument list. The whole line must stand in the page, so a changed
// argument list needs a changed page.
TEST(ScriptReference, ListsEveryFunctionWithItsArguments) {
    ScriptRig rig;
    const std::string page = text_contents(source_dir / "docs/lua.md");
    const std::string functions = rig.run(R"lua(
        for _, library in ipairs{"emu", "gui", "savestate", "memory", "joypad", "input", "movie",
                                 "sound", "vdp", "tile", "palette"} do
            for name, value in pairs(_G[library]) do
                print(library .. "." .. name .. tostring(value):sub(#"function" + 1))
            end
        end)lua");
    for (const std::string_view line : text_lines(functions)) {
        const std::size_t dot = line.find('.');
        const std::size_t arguments = line.find('(');
        // This also passes over the closing "script finished running", which has no parenthesis.
        if (arguments == std::string_view::npos)
            continue;
        // An alias stands alone, beside the function that it is another name of.
        const std::string alias =
            "`" + std::string(line.substr(dot + 1, arguments - dot - 1)) + "`";
        EXPECT_TRUE(page.find(line) != page.npos || page.find(alias) != page.npos) << line;
    }
}

TEST(ScriptExamples, TheBotFindsItsWayAndRecordsOnlyThat) {
    ScriptRig rig;
    rig.open_game("demo.bin", fixture("demo.bin"));
    require(movie_record({.path = "bot.kmv"}));
    EXPECT_THAT(rig.run_file(source_dir / "examples/bot.lua"),
                HasSubstr("Reached 240, 24 at frame 92"));

    movie_stop();
    require(movie_play({.path = "bot.kmv"}));
    // The movie is played without the bot and must end at frame 92 in the same place. Attempts
    // that the bot gave up would lengthen it if they had stayed in the recording.
    EXPECT_EQ(
        rig.run("while movie.playing() do emu.emulateframeinvisible() end "
                "print(emu.framecount(), memory.readword(0xFF0004), memory.readword(0xFF0006))"),
        "92 240 24\nscript finished running\n");
}

TEST(ScriptExamples, TheOverlayFramesTheCrane) {
    ScriptRig rig;
    rig.open_game("demo.bin", fixture("demo.bin"));
    rig.run_file(source_dir / "examples/overlay.lua");
    rig.hold_pad_keys({PadButton::right});
    // The overlay lives on in console 1 while a second script in console 2 steps ten frames and
    // reads one pixel of what was drawn.
    EXPECT_EQ(rig.run("for _ = 1, 10 do emu.emulateframe() end print(gui.getpixel(84, 88))", 2),
              "255 255 0\nscript finished running\n");
    // An error in the overlay, or its end, would have left a line here.
    EXPECT_EQ(rig.take_console(1), "");
}

} // namespace
} // namespace kesh::test
