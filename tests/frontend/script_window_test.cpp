// Scripts in the whole program: their windows, menus and commands, and the real executable.
#include <QApplication>
#include <QTest>
#include <gmock/gmock.h>

#include "base/text.h"
#include "frontend/application_test.h"
#include "frontend/main_loop.h"
#include "frontend/open_file.h"
#include "frontend/script/script_window.h"
#include "frontend/script/script_windows.h"
#include "machine/frame.h"
#include "media/movie/movie.h"
#include "platform/command_queue.h"
#include "support/offscreen.h"

namespace kesh {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::StartsWith;

// Runs Lua scripts in the whole program and reads the outcome from the script windows' consoles,
// buttons and menus, or, in the last test, from the real executable's exit code and files. A test
// opens a script, queues with once_started what has to happen during its run, and then processes
// messages, directly or through console(), which lets both go ahead. The helpers look windows up
// in the shared script_window_list, where closing one moves the later ones down an index.
// `endless` serves the tests that need a script still running when they act on it.
const std::string endless = "emu.speedmode('maximum') while true do emu.frameadvance() end";

class ScriptWindows : public test::ApplicationTest {
protected:
    // at() throws for an index without a window, which fails the test instead of reading past the
    // list.
    static ScriptWindow& window(int index = 0) { return *script_window_list.at(index); }

    // Once all that is due has happened.
    static std::string console(int index = 0) {
        gui_process_messages();
        return window(index).findChild<QPlainTextEdit*>()->toPlainText().toStdString();
    }

    // Those that can be clicked.
    static std::vector<std::string> buttons() {
        std::vector<std::string> texts;
        for (const QPushButton* const button : window().findChildren<QPushButton*>()) {
            if (button->isEnabled())
                texts.push_back(button->text().toStdString());
        }
        return texts;
    }

    // Looks in the first window only, and a text that matches no button is passed over in silence,
    // so the tests check the outcome.
    static void click(const QString& text) {
        for (QPushButton* const button : window().findChildren<QPushButton*>()) {
            if (button->text() == text)
                button->click();
        }
    }

    // From the main loop, which may be a script's by then.
    static void once_started(const std::function<void()>& act) {
        // The posted call waits for the main loop, and its zero timer then fires in whichever
        // event loop runs next. It has to be queued before messages are processed.
        gui_post([act] { QTimer::singleShot(0, act); });
    }

    // ASSERT_TRUE returns from this method alone, so a test carries on after a failed open.
    void open(std::string_view name, std::string_view source) {
        ASSERT_TRUE(gui_open_file_by_type(directory.write(name, source).native()));
    }
};

TEST_F(ScriptWindows, ANameThatLeadsToAFileRunsIt) {
    // Makes scripts/ the folder in which the bare names typed below are looked up.
    restart_with("[General]\nLua path=scripts\n");
    const Path script = directory.write("scripts/hello.lua", "print('hello') gui.register(print)");
    ASSERT_TRUE(choose({"Tools", "Lua Scripting", "New Lua Script Window..."}));
    auto* const field = window().findChild<QLineEdit*>();

    QTest::keyClicks(field, "other.lua");
    EXPECT_THAT(buttons(), ElementsAre("Browse...", "Create", "Run"));
    field->clear();
    // The script starts as soon as the text leads to a file, with no click on Run, and the field
    // takes the full path. Its registered print keeps it running, which is why Stop is offered.
    QTest::keyClicks(field, "hello.lua");
    EXPECT_EQ(field->text().toStdString(), script);
    EXPECT_THAT(console(), StartsWith("hello\n"));
    EXPECT_THAT(buttons(), ElementsAre("Edit", "Stop", "Restart"));
    EXPECT_TRUE(find_item({"Tools", "Lua Scripting", "hello.lua"}));

    // Escape closes an idle window but must leave this one, since Stop is clicked in it next.
    QTest::keyClick(&window(), Qt::Key_Escape);
    click("Stop");
    EXPECT_THAT(console(), testing::HasSubstr("user clicked stop button\n"));
    EXPECT_THAT(buttons(), ElementsAre("Browse...", "Edit", "Run"));

    // It is remembered from one start to the next.
    close();
    // Emptied in memory, so the menu entry found after start() must come from the saved settings.
    script_recent_files = {};
    start();
    const std::string entry = directory.path().filename() / "scripts/hello.lua";
    ASSERT_TRUE(choose({"Tools", "Lua Scripting", entry}));
    EXPECT_THAT(console(), StartsWith("hello\n"));
    EXPECT_FALSE(find_item({"Tools", "Lua Scripting", entry}));
}

// With nothing on the search path, neither the desktop's opener nor any editor can start.
// Of the names on the way to a file, typed, only a file that is there and can't be had is told of.
TEST_F(ScriptWindows, TheConsoleSaysWhyAFileThatIsThereCantBeHad) {
    const Path bad = directory.write("sub/bad.zip", "PK\x03\x04" + std::string(20, 'x'));
    ASSERT_TRUE(choose({"Tools", "Lua Scripting", "New Lua Script Window..."}));
    QTest::keyClicks(window().findChild<QLineEdit*>(), QString::fromStdString(bad.native()));
    const std::string shown = console();
    EXPECT_THAT(shown, StartsWith("Cannot open the archive \"" + bad.native() + "\": "));
    // Typing passes through many unfinished names, the folder's among them, and a single line
    // shows that none of those was reported.
    EXPECT_EQ(std::ranges::count(shown, '\n'), 1) << shown;
    EXPECT_THAT(buttons(), ElementsAre("Browse...", "Run"));
}

TEST_F(ScriptWindows, EditSaysSoWhenNoEditorCanBeFound) {
    ASSERT_TRUE(choose({"Tools", "Lua Scripting", "New Lua Script Window..."}));
    const Path script = directory.path() / "new.lua";
    QTest::keyClicks(window().findChild<QLineEdit*>(), QString::fromStdString(script));
    const QByteArray search_path = qgetenv("PATH");
    // The scratch folder holds no programs. The old search path is put back before the checks, so
    // a failed one can't leave it changed.
    qputenv("PATH", directory.path().c_str());
    std::string message;
    expect_message(message);
    click("Create");
    qputenv("PATH", search_path);
    EXPECT_EQ(message, "No text editor was found.");
    // The file is created even though no editor could be started for it.
    EXPECT_TRUE(file_exists(script));
}

TEST_F(ScriptWindows, SavingTheFileStartsItOver) {
    open_demo();
    open("edited.lua", endless);
    once_started([&] {
        const Path script = directory.write("edited.lua", "print('new')");
        // Both writes may fall within one tick of the file system's clock. A fixed time makes the
        // second differ from the first in any case.
        std::filesystem::last_write_time(script, {});
    });
    EXPECT_EQ(console(), "terminated to reload the script\nnew\nscript finished running\n");
}

TEST_F(ScriptWindows, ClosingWaitsForTheScriptAndQuittingClosesAll) {
    open_demo();
    // On exit each script creates a file called after its global `name`, which proves that its
    // exit function was run.
    const std::string farewell = "emu.registerexit(function() io.open([[" +
                                 (directory / "").string() + "]] .. name, 'w'):close() end) ";
    open("a.lua", "name = 'a' " + farewell + endless);
    once_started([] {
        window().close();
        // close() hasn't removed the window yet: the script must end first, which happens while
        // messages are processed below.
        EXPECT_EQ(script_window_list.size(), 1U);
    });
    gui_process_messages();
    EXPECT_TRUE(script_window_list.empty() && file_exists(directory / "a"));

    open("b.lua", "name = 'b' " + farewell);
    open("c.lua", "name = 'c' " + farewell + "emu.speedmode('maximum') emu.wait() emu.pause()");
    once_started([] { QTimer::singleShot(0, [] { command_post(CommandId::quit); }); });
    gui_process_messages();
    EXPECT_TRUE(script_window_list.empty() && !gui_running && file_exists(directory / "b"));
}

TEST_F(ScriptWindows, ScriptsOpenScriptsAndMembersOfArchives) {
    directory.write("sub/inner.lua",
                    "print('inner') input.registerhotkey(2, function() print(2) end)");
    // gzip replaces inner.lua with inner.lua.gz, so the script can be had from the archive alone.
    test::run_tool("cd " + (directory / "sub").string() + " && gzip inner.lua");
    open("sub/outer.lua", "emu.openscript('inner.lua.gz')");
    EXPECT_THAT(console(1), StartsWith("inner\n"));
    EXPECT_THAT(script_recent_files[0], EndsWith("outer.lua"));
    EXPECT_THAT(script_recent_files[1], EndsWith("inner.lua.gz|inner.lua"));
    // Hotkeys are numbered from 1 and the commands are offsets from the first, so hotkey 2 is
    // offset 1.
    run(command_at(CommandId::script_hotkey_first, 1));
    EXPECT_THAT(console(1), EndsWith("2\n"));

    window(0).close();
    // The inner script's window is now index 0. A member of an archive is offered for View instead
    // of Edit.
    EXPECT_THAT(buttons(), ElementsAre("View", "Stop", "Restart"));
    // The same path in capitals finds the window already open, so the count stays at 1.
    ASSERT_TRUE(gui_open_script_window(text_upper(window().path())));
    EXPECT_EQ(script_window_list.size(), 1U);

    // With one window open, 15 of the 20 tries succeed and the rest run into the limit of 16.
    for (int count = 0; count < 20; ++count)
        run(CommandId::new_script_window);
    EXPECT_EQ(script_window_list.size(), 16U);
    EXPECT_EQ(gui_open_script_window("sub/outer.lua").error().message,
              "Too many script windows are already open.");
    QTest::keyClick(&window(15), Qt::Key_Escape);
    EXPECT_EQ(script_window_list.size(), 15U);
    run(CommandId::close_script_windows);
    EXPECT_TRUE(script_window_list.empty());
}

TEST_F(ScriptWindows, AFolderWithABarInItsNameHoldsScriptsAsAnyOther) {
    // A bar also parts an archive from its member, as in inner.lua.gz|inner.lua above, yet here it
    // must be taken as part of a folder's name.
    directory.write("a|b/inner.lua", "print('inner')");
    ASSERT_TRUE(choose({"Tools", "Lua Scripting", "New Lua Script Window..."}));
    QTest::keyClicks(window().findChild<QLineEdit*>(),
                     QString::fromStdString(directory / "a|b/new.lua"));
    EXPECT_THAT(buttons(), ElementsAre("Browse...", "Create", "Run"));
    window().close();

    open("a|b/outer.lua", "emu.openscript('inner.lua')");
    EXPECT_THAT(console(1), StartsWith("inner\n"));
}

TEST_F(ScriptWindows, CommandsWaitWhileAHookHoldsUpAFrame) {
    open_demo();
    open("hook.lua", "memory.register(0xFF0000, function() emu.wait() print(emu.emulating()) end)");
    gui_process_messages();
    command_post(CommandId::close_rom);
    // The frame writes to 0xFF0000, and the hook's emu.wait() handles messages in the middle of
    // it. Closing the game there would take it away under the running frame, so the command stays
    // pending, and console() below lets it run once the frame is over.
    system_frame_routine();
    EXPECT_TRUE(command_pending());
    EXPECT_THAT(console(), EndsWith("true\n"));
    EXPECT_FALSE(system_frame_routine);
}

TEST_F(ScriptWindows, ALongConsoleLosesItsOlderHalf) {
    open("long.lua", "for line = 1, 251 do print(line .. ('.'):rep(998 - #tostring(line))) end");
    const std::string text = console();
    EXPECT_THAT(text, StartsWith("126."));
    EXPECT_THAT(text, EndsWith(".\nscript finished running\n"));
}

// Escape is the Cancel button where there is one; a box without one, closed so, answers "ok".
TEST_F(ScriptWindows, QuestionsStandOverTheScriptsWindowAndAPromptLimitsItsText) {
    open("ask.lua", "print(input.popup('Sure?', 'okcancel'), input.popup('Really?'), "
                    "input.prompt('Name?', 'abcdef', 4))");
    const auto answer = [](Qt::Key key) {
        QWidget* const dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->parentWidget(), &window());
        QTest::keyClick(dialog, key);
    };
    // Each answer lets the script go on to its next question, so the next key waits for a new zero
    // timer. The prompt's "abcdef" is cut to 4 characters, which Return accepts as "abcd".
    once_started([answer] {
        answer(Qt::Key_Escape);
        QTimer::singleShot(0, [answer] {
            answer(Qt::Key_Escape);
            QTimer::singleShot(0, [answer] { answer(Qt::Key_Return); });
        });
    });
    EXPECT_THAT(console(), StartsWith("cancel ok abcd\n"));
}

TEST_F(ScriptWindows, BrowsingFromAnEmptyWindowProposesNoName) {
    ASSERT_TRUE(choose({"Tools", "Lua Scripting", "New Lua Script Window..."}));
    // Stays empty if no dialog opens, which is different from a dialog that proposes "".
    std::optional<std::string> proposed;
    test::on_next_dialog([&proposed](QWidget& dialog) {
        proposed = dialog.findChild<QLineEdit*>("fileNameEdit")->text().toStdString();
        static_cast<QDialog&>(dialog).reject();
    });
    click("Browse...");
    EXPECT_EQ(proposed, "");
}

TEST_F(ScriptWindows, TheProgramRunsABotFromItsFirstFrameToItsExitCode) {
    open_demo();
    ASSERT_TRUE(movie_record({.path = "run.kmv"}));
    advance(1);
    // Closed before the real program opens the file, which then holds a movie of one frame.
    movie_close();
    // Each )" ends a raw string, so the examples folder's path is joined in between two of them
    // and Lua sees a single quoted path.
    directory.write("bot.lua", R"(
        local log = io.open("log", "w")
        log:write(emu.framecount(), " ")
        emu.registerexit(function() log:write(emu.framecount()) end)
        emu.speedmode("turbo")
        savestate.save(1) savestate.load(1)
        dofile(")" KESH_EXAMPLES R"(/overlay.lua")
        dofile(")" KESH_EXAMPLES R"(/bot.lua")
        memory.register(0xFF0000, function() os.exit(7) end)
        emu.frameadvance())");

    // echo prints the program's exit code, the 7 that the hook passes to os.exit(). Nothing else
    // may reach the output.
    EXPECT_EQ(test::run_tool("cd " + directory.path().string() +
                             " && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy " KESH_PROGRAM
                             " -rom demo.bin -play run.kmv -readwrite 1 -lua bot.lua; echo $?"),
              "7\n");
    // The script starts at frame 0 and ends at 93. The movie, opened for writing too, has grown
    // from 1 frame to the same 93.
    EXPECT_EQ(test::text_contents(directory / "log"), "0 93");
    EXPECT_EQ(movie_read_header("run.kmv")->length, 93U);
}

} // namespace
} // namespace kesh
