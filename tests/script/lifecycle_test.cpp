// Starting, stopping, failing, and several scripts at once.
#include <gmock/gmock.h>

#include "cpu/m68k/m68k_hooks.h"
#include "machine/frame.h"
#include "media/game.h"
#include "media/movie/movie.h"
#include "platform/frames/frame_driver.h"
#include "platform/frames/pacing.h"
#include "script/memory_hooks.h"
#include "support/script_rig.h"

namespace kesh::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

const std::string finished = "script finished running\n";
const std::string lives_on = "script returned but is still running registered functions\n";

class ScriptLifecycle : public testing::Test, public ScriptRig {
protected:
    ScriptLifecycle() { open_subject(); }

    // Tests also call this in the middle of a run, to stand for the user opening the next game.
    void open_subject() { open_game("game.bin", fixture("script_subject.bin")); }
};

TEST_F(ScriptLifecycle, LastsAsLongAsSomethingIsRegistered) {
    EXPECT_EQ(run("print(1, 'two', {3})"), "1 two {3}\n" + finished);
    EXPECT_FALSE(views[1].started || script_any_running);

    // The hook fires once a frame and removes itself in the second, so three frames print only 1
    // and 2.
    EXPECT_EQ(run(R"(memory.registerwrite(0xFF0100, function()
                         print(emu.framecount())
                         if emu.framecount() == 2 then memory.registerwrite(0xFF0100, nil) end
                     end))"),
              lives_on);
    EXPECT_TRUE(views[1].started && script_any_running && m68k_hooks.main.on_write);
    // Only the kind of hook that is in use is installed, which spares the processor the calls for
    // the others.
    EXPECT_FALSE(m68k_hooks.main.on_read || m68k_hooks.main.on_instruction);
    run_frames(3);
    EXPECT_EQ(take_console(), "1\n2\n" + finished);
    EXPECT_FALSE(views[1].started || m68k_hooks.main.on_write);

    // A function that unregisters itself has its say to the end, and the script ends cleanly.
    run("emu.registerafter(function() emu.registerafter(nil) print('last words') end)");
    video_run_single_frame();
    EXPECT_EQ(take_console(), "last words\n" + finished);
    EXPECT_FALSE(views[1].started);

    // From a memory hook the picture is not redrawn before the frame is done, nor the others' gui
    // functions called inside it.
    run("gui.register(function() print(emu.atframeboundary()) end)", 2);
    run("memory.registerwrite(0xFF0100, function() memory.registerwrite(0xFF0100, nil) end)");
    // Empties what the second script printed on starting, so that the next reading shows the
    // coming frame alone.
    take_console(2);
    video_run_single_frame();
    EXPECT_EQ(take_console(), finished);
    // A single line, and true, means that the gui function ran once and at the frame's boundary,
    // although the first script ended in the middle of the frame.
    EXPECT_EQ(take_console(2), "true\n");
}

TEST_F(ScriptLifecycle, ErrorsAreShownAndStopIt) {
    // Only the end of the console is compared. The % in the second row must come out as written,
    // an error in the exit function is shown after the one that ended the script, and a finalizer
    // that registers functions while the script is being closed must leave no hook behind.
    const std::pair<const char*, const char*> cases[] = {
        {"x =", "script1.lua:1: unexpected symbol near '<eof>'\n"},
        {"error('100%s')", "script1.lua:1: 100%s\n"},
        {"error{}", "(error object is a table value)\n"},
        {"emu.registerexit(function() error('late') end) error('early')", "late\n"},
        {"gui.text(0, 0, setmetatable({}, {__tostring = function() error('drawn') end}))",
         "drawn\n"},
        {"emu.persistglobalvariables{'x'} setmetatable(_G, {__index = function() error('strict') "
         "end})",
         "strict\n"},
        {"p = newproxy(true) getmetatable(p).__gc = function() gui.register(print) "
         "emu.emulateframe() "
         "memory.register(0, print) error('gone') end error('first')",
         "first\n"},
    };
    for (const auto& [source, ending] : cases) {
        EXPECT_THAT(run(source), EndsWith(ending));
        EXPECT_FALSE(views[1].started || m68k_hooks.main.on_write) << source;
    }
    EXPECT_THAT(run_file(path() / "none.lua"), StartsWith("cannot open"));
}

// The second script's 0x200 bytes from 0xFF0100 end just before 0xFF0300, so the byte that the
// first one writes there doesn't set off its hook. Reading 1 shows that it had its turn after the
// script that failed.
TEST_F(ScriptLifecycle, AFailingHookCostsNeitherTheFrameNorTheOthersTheirTurn) {
    run("memory.registerwrite(0xFF0100, function() memory.writebyte(0xFF0300, 1) error('x') end)");
    run("memory.registerwrite(0xFF0100, 0x200, function() print(memory.readbyte(0xFF0300)) end)",
        2);
    video_run_single_frame();

    EXPECT_THAT(take_console(1), EndsWith(": x\n"));
    EXPECT_EQ(take_console(2), "1\n1\n");
    // The error must not leave the frame marked as still running, or later calls would be refused
    // as coming from inside it.
    EXPECT_FALSE(views[1].started || system_in_frame);
    EXPECT_EQ(ram_byte(0x301), 1);
}

TEST_F(ScriptLifecycle, AnEndlessLoopTurnsBusyAndCanBeStopped) {
    // The stop must get through a plain loop, a pcall that would catch an error, a coroutine, and
    // a hook called in the middle of a frame.
    for (const char* const loop : {
             "while true do end",
             "while true do pcall(function() while true do end end) end",
             "while true do coroutine.resume(coroutine.create(function() while 1 do end end)) end",
             "memory.register(0xFF0100, function() while true do end end) emu.emulateframe()",
         }) {
        int passes = 0;
        // Runs while the script holds up the program. The first pass lets it go on, the second
        // asks for the stop, so exactly two passes are expected.
        meanwhile = [&] {
            EXPECT_TRUE(views[1].busy);
            if (++passes == 2)
                script_request_stop(1);
        };
        // Printing brings the busy state on sooner.
        const std::string console = run("emu.registerexit(function() print('bye') end) "
                                        "for _ = 1, 60 do print() end " +
                                        std::string(loop));
        // The exit function still runs after a stop.
        EXPECT_THAT(console, EndsWith("script terminated\nbye\n")) << loop;
        EXPECT_EQ(passes, 2);
        EXPECT_FALSE(views[1].started || views[1].busy || system_in_frame);
    }
}

TEST_F(ScriptLifecycle, TheMainProcessorsMirrorsOfWorkRamMeetItsHooksAndTheSubProcessorsDont) {
    run(R"(for _, cpu in ipairs{"main", "sub"} do
               for _, hooked in ipairs{0xE00000, 0xFF0000} do
                   memory.registerwrite(hooked, cpu, function(address, size)
                       print(cpu, ("%X %X"):format(hooked, address), size)
                   end)
               end
           end)");
    // Of the four hooks two answer. The main processor's address is turned into 0xFF0000 before
    // the hooks are looked up, so its hook at 0xE00000 stays silent; the sub processor's address
    // is taken as it is.
    script_memory_hook_check(0xE00000, MemoryHookKind::main_write, 2);
    script_memory_hook_check(0xE00000, MemoryHookKind::sub_write, 2);
    EXPECT_EQ(take_console(), "main FF0000 FF0000 2\nsub E00000 E00000 2\n");
}

TEST_F(ScriptLifecycle, AFrameHeldUpByAHookRunsNoOtherFrameAndStartsNoScript) {
    run("", 2);
    // emu.wait() in the hook gives this its turn, so the request for the second script arrives
    // while the frame is still open.
    meanwhile = [&] { script_request_run(2, write("next.lua", "print('next')")); };
    run(R"(memory.register(0xFF0100, function()
               emu.frameadvance() emu.emulateframe() emu.emulateframefast()
               emu.emulateframeinvisible() emu.wait() emu.pause()
           end))");
    video_run_single_frame();

    std::string refusals;
    // emu.wait only keeps the windows alive, which it may do there too.
    for (const std::string function :
         {"frameadvance", "emulateframe", "emulateframefast", "emulateframeinvisible", "pause"})
        refusals += "cannot call kesh." + function + "() inside an emulation frame.\n";
    EXPECT_EQ(take_console(1), refusals);
    // None of the refused calls has run a frame of its own.
    EXPECT_EQ(video_frame_count, 1);
    EXPECT_EQ(take_console(2), "");
    // The request was kept, and is carried out now that the frame is over.
    settle();
    EXPECT_EQ(take_console(2), "next\n" + finished);
}

TEST_F(ScriptLifecycle, ARestartCutsTheRunShortAndStartsAfresh) {
    // The third argument is the line shown for the run that is cut short. The new run prints nil
    // for x, as it doesn't inherit the globals of the old one.
    meanwhile = [&] { script_request_run(1, write("next.lua", "print(x)"), "enough"); };
    EXPECT_EQ(run("x = 1 while true do emu.frameadvance() end"), "enough\nnil\n" + finished);

    // From within a callback too.
    run("input.registerhotkey(16, function() emu.wait() print('not reached') end)");
    // Hotkey 15 has no function and does nothing; 16 enters the callback, where emu.wait() lets
    // the restart in before the print.
    script_press_hotkey(15);
    script_press_hotkey(16);
    settle();
    EXPECT_EQ(take_console(), "enough\nnil\n" + finished);
}

TEST_F(ScriptLifecycle, ScriptsStartOverWithTheNextGameAtItsFirstFrame) {
    run("print('listening') emu.registerexit(function() print('bye') end)", 1);
    int passes = 0;
    // The game is opened anew in the third pass only, so the second run of the loop can reach
    // frame 5 and finish.
    meanwhile = [&] {
        if (++passes == 3)
            open_subject();
    };
    EXPECT_EQ(run("emu.speedmode('maximum') print(emu.framecount()) "
                  "while emu.framecount() < 5 do emu.frameadvance() end",
                  2),
              "0\nscript terminated\n0\n" + finished);
    // The first script was idle, but it is ended, with its exit function, and run again all the
    // same.
    EXPECT_EQ(take_console(1), "bye\nlistening\n" + lives_on);

    // A script's own change of game is none of the others' business.
    run("emu.loadrom('game.bin') pcall(emu.loadrom, 'none')", 2);
    EXPECT_EQ(take_console(1), "");
    // Without a game the first script ends and waits. The next game brings it back, but not the
    // second one, which had already finished by itself.
    rom_free();
    settle();
    EXPECT_EQ(take_console(1), "bye\n");
    open_subject();
    settle();
    EXPECT_TRUE(views[1].started && !views[2].started);
}

TEST_F(ScriptLifecycle, APauseLastsUntilTheUserResumesOrStops) {
    int passes = 0;
    // The user's part: the fifth pass ends the first pause, and the tenth stops the script during
    // the second.
    meanwhile = [&] {
        if (++passes == 5)
            video_paused = false;
        if (passes == 10)
            script_request_stop(1);
    };
    EXPECT_EQ(run("emu.pause() print('resumed') emu.pause() print('not reached')"),
              "resumed\nscript terminated\n");
    EXPECT_EQ(passes, 10);
    // Stopping the script also lifts the pause that it had set.
    EXPECT_FALSE(video_paused);
    EXPECT_EQ(video_frame_count, 0);
}

TEST_F(ScriptLifecycle, RecordsRerecordsAndReplaysAMovie) {
    require(movie_record({.path = "run.kmv"}));
    // Two frames, a saved state, one frame more, and back to the state: that makes 1 rerecord. The
    // second load isn't counted. Two new frames after the state give a length of 4, and as C is
    // held in the first of them, it shows up in frame 3 of the playback; the frame after that ends
    // the movie.
    EXPECT_EQ(
        run(R"(
        local function run(count) for _ = 1, count do emu.emulateframeinvisible() end end
        run(2) savestate.save(1) run(1) savestate.load(1)
        movie.rerecordcounting(false) savestate.load(1)
        print(movie.mode(), movie.recording(), movie.rerecordcount(), movie.rerecordcounting())
        joypad.set{C = true} run(2)
        movie.setrerecordcount(7)
        local name = movie.name()
        movie.stop()

        local starts = 0
        emu.registerstart(function() starts = starts + 1 end)
        movie.play(name)
        print(movie.mode(), movie.length(), movie.rerecordcount(), movie.readonly())
        run(3) print(joypad.getdown(), memory.readbyte(0xFF0400))
        run(1) print(movie.mode(), movie.active())
        movie.replay() print(movie.framecount(), movie.playing(), starts)
        print(pcall(movie.play, "none.kmv") or movie.playing()))"),
        "record true 1 false\nplayback 4 7 true\n{C=true} 32\nfinished true\n0 true 3\ntrue\n" +
            lives_on);

    // Closed first, because gzip replaces run.kmv with run.kmv.gz. A compressed movie can be
    // played, but not made writable.
    movie_close();
    run_tool("cd " + path().string() + " && gzip run.kmv");
    EXPECT_THAT(run("movie.play('run.kmv.gz') movie.setreadonly(true) movie.setreadonly(false)"),
                HasSubstr("movie.setreadonly failed: write permission denied"));
}

} // namespace
} // namespace kesh::test
