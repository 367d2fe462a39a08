#include <algorithm>
#include <functional>

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>
#include <gmock/gmock.h>

#include "base/text.h"
#include "frontend/application_test.h"
#include "frontend/command_line.h"
#include "frontend/main_loop.h"
#include "frontend/open_file.h"
#include "frontend/script/script_windows.h"
#include "machine/cartridge.h"
#include "machine/frame.h"
#include "media/game.h"
#include "media/movie/movie.h"
#include "media/state.h"
#include "platform/frames/pacing.h"
#include "segacd/pcm.h"
#include "segacd/system_segacd.h"
#include "support/machine.h"
#include "support/offscreen.h"
#include "tools/ram_watch/files.h"
#include "tools/ram_watch/list.h"

namespace kesh {
namespace {

using testing::HasSubstr;
using testing::Not;

class CommandLine : public test::ApplicationTest {
protected:
    // Returns what went to standard error.
    static std::string parse(const std::vector<std::string>& arguments) {
        testing::internal::CaptureStderr();
        cmdline_parse(arguments);
        return testing::internal::GetCapturedStderr();
    }

    // Whether `action` shows a dialog, which is then closed.
    static bool shows_a_dialog(const std::function<void()>& action) {
        bool shown = false;
        test::on_next_dialog([&shown](QWidget& dialog) {
            shown = true;
            dialog.close();
        });
        action();
        if (shown)
            return true;
        // Takes the unused handler back, so that it closes no dialog of what follows.
        QDialog spare;
        spare.exec();
        return false;
    }
};

TEST_F(CommandLine, AppliesOptionsInItsOwnOrder) {
    open_demo();
    ASSERT_TRUE(movie_record({.path = "run.kmv"}));
    advance(4);
    ASSERT_TRUE(state_save(directory / "four.qst"));
    advance(4);
    rom_free();
    directory.write("other.cfg", "[Graphics]\nFrame skip=3\n");

    EXPECT_EQ(parse({"-pause", "1", "-loadstate", "four.qst", "-readwrite", "1", "-play", "run.kmv",
                     "-rom", "demo.bin", "-cfg", "other.cfg", "-rom", "second.bin"}),
              "");
    EXPECT_EQ(video_frame_skip, 3);
    // Only a movie that was writable by then is rerecorded by a state.
    EXPECT_EQ(movie_main.status, MovieStatus::recording);
    EXPECT_EQ(video_frame_count, 4U);
    EXPECT_TRUE(video_paused);
}

TEST_F(CommandLine, MatchesWholeArgumentsAndNeedsValues) {
    const Path rom = directory.write("my-roms -pause 1/a b.bin", test::idle_rom());
    EXPECT_EQ(parse({rom, "-pause"}), "");
    EXPECT_TRUE(rom_loaded);
    EXPECT_EQ(rom_recent_list[0], rom);
    EXPECT_FALSE(video_paused);
}

// A line of its own for each, which no name can forge, and the rest is still applied. Each name
// here would start a line of its own, or hold a tab, if it were shown as it stands.
TEST_F(CommandLine, ReportsEachFailureAndGoesOn) {
    directory.write("cut\nkesh: forged.kmv", "Kesh Movie");
    directory.write("bare\nkesh: forged.kmv", "Kesh Movie");
    directory.write("signed\tkesh: forged.kmv", std::string(64, 'x'));
    directory.write("junk\nkesh: forged.qst", std::string(100, 'x'));
    directory.write("zip\nkesh: forged.zip", "PK\x03\x04");
    directory.write("7z\tkesh: forged.7z", "7z\xBC\xAF\x27\x1C");
    directory.write("bad\tand\nkesh: forged.lua", "x = = 1\n");
    directory.write("dofile.lua",
                    "dofile('" + directory.path().native() + "/bad\\tand\\nkesh: forged.lua')\n");
    // A name is bytes, whether or not they are UTF-8: this one runs, and tells so.
    directory.write("d\xE9mo.lua", "error('it runs')\n");
    std::filesystem::create_directory(directory / "folder\nkesh: forged.lua");
    std::filesystem::permissions(directory.write("locked\nkesh: forged.lua", "\n"),
                                 std::filesystem::perms::none);

    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> shown; // a piece of each line written
        bool with_game = true;          // or the question for one is answered with the demo
    };
    const Case cases[] = {
        {{"no\nkesh: forged.txt", "-cfg", "no.cfg", "-rom", "no\nkesh: forged.bin", "-play",
          "no\tkesh: forged.kmv", "-readwrite", "1", "-loadstate", "no.qst", "-lua",
          "no\nkesh: forged.lua", "-pause", "1"},
         {"kesh: no\\nkesh: forged.txt: ", "kesh: -cfg: ", "no\\nkesh: forged.bin\"",
          "no\\tkesh: forged.kmv\"", "kesh: -readwrite: ", "no.qst\"", "no\\nkesh: forged.lua\"."}},
        {{"-play", "cut\nkesh: forged.kmv"}, {"cut\\nkesh: forged.kmv\" is less than 64 bytes"}},
        {{"-play", "signed\tkesh: forged.kmv"}, {"signed\\tkesh: forged.kmv\" starts with"}},
        {{"-loadstate", "junk\nkesh: forged.qst"}, {"junk\\nkesh: forged.qst\": This is not"}},
        {{"-rom", "zip\nkesh: forged.zip"},
         {"archive \"" + directory.path().native() + "/zip\\nkesh: forged.zip\": "}},
        {{"7z\tkesh: forged.7z"},
         {"kesh: 7z\\tkesh: forged.7z: Cannot open the archive \"" + directory.path().native() +
          "/7z\\tkesh: forged.7z\": "}},
        {{"bare\nkesh: forged.kmv"}, {"bare\\nkesh: forged.kmv\" is less than 64 bytes"}, false},
        {{"-lua", "dofile.lua"}, {"bad\\tand\\nkesh: forged.lua:1: unexpected symbol near '='"}},
        {{"-lua", "d\xE9mo.lua"}, {"d\\xE9mo.lua:1: it runs"}},
        {{"-lua", "folder\nkesh: forged.lua"}, {"folder\\nkesh: forged.lua\": Is a directory"}},
        {{"-lua", "locked\nkesh: forged.lua"}, {"locked\\nkesh: forged.lua\": Permission denied"}},
        {{"-lua", "zip\nkesh: forged.zip"},
         {"kesh: -lua: Cannot open the archive \"" + directory.path().native() +
          "/zip\\nkesh: forged.zip\": Truncated ZIP file header"}},
    };
    const Path demo = directory.write("demo.bin", test::fixture("demo.bin"));
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.arguments));
        if (test.with_game) {
            open_demo();
        } else {
            rom_free();
            test::on_next_dialog([&demo](QWidget& dialog) {
                dynamic_cast<QFileDialog&>(dialog).selectFile(demo.c_str());
                static_cast<QDialog&>(dialog).accept();
            });
        }
        video_frame_skip = 2;
        video_paused = false;
        // So that the locked script can't be read, even by root.
        const test::HeldToPermissions held;
        // Those of the offscreen file dialog are none of Kesh's.
        const QtMessageHandler qt_messages =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        testing::internal::CaptureStderr();
        cmdline_parse(test.arguments);
        // Scripts start once the commands that wait have been carried out.
        gui_process_messages();
        const std::string errors = testing::internal::GetCapturedStderr();
        qInstallMessageHandler(qt_messages);

        const std::vector<std::string_view> lines = text_lines(errors);
        EXPECT_EQ(lines.size(), test.shown.size()) << errors;
        for (std::size_t line = 0; line < std::min(lines.size(), test.shown.size()); ++line)
            EXPECT_THAT(lines[line], HasSubstr(test.shown[line])) << errors;
        EXPECT_THAT(errors, Not(HasSubstr("\nkesh: forged"))) << errors;
        EXPECT_EQ(errors.find('\t'), std::string::npos) << errors;
        EXPECT_EQ(video_frame_skip, 2);
        EXPECT_TRUE(rom_loaded);
        EXPECT_EQ(video_paused, test.arguments.back() == "1");
        gui_close_script_windows();
    }
}

// The box says why nothing was loaded, and standard error says the same, once.
TEST_F(CommandLine, SaysWhatTheBoxOfAnEmptyArchiveSaid) {
    const std::string said = "The archive is either empty or encrypted.";
    directory.write("empty.zip", "PK\x03\x04" + std::string(100, '\0'));
    open_demo();
    for (const auto& [option, shown] : std::initializer_list<std::pair<std::string, std::string>>{
             {"-rom", said},
             {"-lua", said},
             {"-play", "failed to load because: " + said},
         }) {
        SCOPED_TRACE(option);
        std::vector<std::string> boxes;
        bool more = true;
        std::function<void(QWidget&)> take = [&](QWidget& dialog) {
            if (const auto* const box = dynamic_cast<QMessageBox*>(&dialog))
                boxes.push_back(box->text().toStdString());
            dialog.close();
            if (more)
                test::on_next_dialog(take);
        };
        test::on_next_dialog(take);
        // Those of the offscreen windows are none of Kesh's.
        const QtMessageHandler qt_messages =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        const std::string errors = parse({option, "empty.zip"});
        gui_process_messages();
        qInstallMessageHandler(qt_messages);
        more = false;
        QDialog spare;
        spare.exec();

        EXPECT_THAT(boxes, testing::ElementsAre(said));
        EXPECT_THAT(errors, testing::StartsWith("kesh: " + option + ": "));
        EXPECT_THAT(errors, testing::EndsWith(shown + "\n"));
        EXPECT_EQ(std::ranges::count(errors, '\n'), 1);
        EXPECT_TRUE(rom_loaded);
        gui_close_script_windows();
    }
}

TEST_F(CommandLine, WritesAFilesBytesEscapedAndTheErrorsOfItsScript) {
    open_demo();
    directory.write("junk.kmv", "\x1B]0;x\x07\x1B[2J" + std::string(60, 'x'));
    // Its name is long enough for Lua to shorten it in its messages.
    const std::string bad = std::string(60, 'b') + "\x1B[2J\nkesh: x.lua";
    directory.write(bad, "x = = 1\n");
    directory.write("also_bad.lua", "x = = 1\n");
    testing::internal::CaptureStderr();
    cmdline_parse({"-play", "junk.kmv", "-lua", bad});
    // The script starts once the commands that wait have been carried out; one that the user
    // opens tells its errors in its window alone.
    gui_process_messages();
    ASSERT_TRUE(gui_open_file_by_type((directory / "also_bad.lua").native()));
    gui_process_messages();
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_THAT(errors, HasSubstr("starts with \"\\x1B]0;x\\x07\\x1B[2Jxxxxx\" instead of"));
    EXPECT_EQ(errors.find('\x1B'), std::string::npos);
    EXPECT_THAT(errors, HasSubstr("bbb\\x1B[2J\\nkesh: x.lua:1: unexpected symbol near '='\n"));
    EXPECT_THAT(errors, Not(HasSubstr("\nkesh: x.lua")));
    EXPECT_THAT(errors, Not(HasSubstr("also_bad.lua")));
}

TEST_F(CommandLine, PlaysAMovieWithoutAskingTheSegaCdQuestions) {
    open_demo();
    const test::Override running(system_mode, SystemMode::segacd);
    const test::Override pcm(pcm_enabled, false);
    const test::Override synchro(segacd_perfect_synchro, false);
    // This movie can't be read, which is told at once rather than after the questions.
    std::string errors;
    EXPECT_FALSE(shows_a_dialog([&errors] { errors = parse({"-play", "none.kmv"}); }));
    EXPECT_THAT(errors, HasSubstr("none.kmv"));
    EXPECT_FALSE(pcm_enabled);
}

// What is wrong with a watch list goes to standard error, in place of a box that the game would
// wait for; a list cut short is loaded all the same.
TEST_F(CommandLine, TellsWhatIsWrongWithAWatchList) {
    open_demo();
    rom_free();
    directory.write("bad.wch", "junk\nmore junk\n");
    directory.write("cut.wch", "0\n2\n00000\t00FF0004\tw\tu\t0\tx\n00001\t00FF");
    std::string errors;
    EXPECT_FALSE(shows_a_dialog([&errors] { errors = parse({"bad.wch", "-rom", "demo.bin"}); }));
    EXPECT_THAT(errors, HasSubstr("kesh: bad.wch: Error opening file.\n  \""));
    EXPECT_THAT(errors, HasSubstr("bad.wch\" is no watch list. Its second line, \"more junk\", is "
                                  "no count of watches.\n"));
    EXPECT_TRUE(rom_loaded);

    EXPECT_FALSE(shows_a_dialog([&errors] { errors = parse({"cut.wch"}); }));
    EXPECT_EQ(errors, "kesh: cut.wch: 1 of the file's watches could not be read.\n");
    EXPECT_EQ(ramwatch_entries().size(), 1U);
    ramwatch_clear();
}

TEST_F(CommandLine, LooksForARomInTheRomDirectoryFirst) {
    restart_with("[General]\nRom path=.\\roms\\\n");
    for (const char* name : {"roms/both.bin", "both.bin", "here.bin"})
        directory.write(name, test::idle_rom());
    EXPECT_EQ(gui_find_rom_relative_file({}, "both.bin"), directory / "roms/both.bin");
    EXPECT_EQ(gui_find_rom_relative_file({}, "./here.bin|x"), directory / "here.bin|x");
    EXPECT_EQ(gui_find_rom_relative_file({}, "neither.bin"), directory / "roms/neither.bin");
    EXPECT_EQ(gui_find_rom_relative_file({}, "/here.bin"), "/here.bin");
}

} // namespace
} // namespace kesh
