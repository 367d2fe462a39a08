/*
 * Runs the debug screens and the instruction trace through their menu items and commands, and
 * reads the result from the shared debugview_mode or from the log file.
 */
#include "frontend/application_test.h"
#include "platform/frames/pacing.h"
#include "platform/platform_hooks.h"

namespace kesh {
namespace {

using DebugCommands = test::ApplicationTest;

TEST_F(DebugCommands, AScreenIsLeftByChoosingItAgainOrByThePauseKey) {
    run(CommandId::debug_screen_first);
    EXPECT_EQ(debugview_mode, 0);

    open_demo();
    EXPECT_FALSE(find_item({"CPU", "Debug", "32X - VDP"}));
    // The same item opens the screen, closes it and opens it again, which leaves one for the pause
    // key to close.
    for (const int mode : {2, 0, 2}) {
        ASSERT_TRUE(choose({"CPU", "Debug", "Genesis - Z80"}));
        EXPECT_EQ(debugview_mode, mode);
    }
    run(CommandId::pause);
    EXPECT_EQ(debugview_mode, 0);
    // The key was used up by leaving the screen.
    EXPECT_FALSE(video_paused);
}

TEST_F(DebugCommands, TheMenuStartsAndStopsATrace) {
    directory.write("Logs/trace.log", "");
    open_demo();
    ASSERT_TRUE(choose({"Tools", "Tracer tools", "Trace"}));
    EXPECT_EQ(find_item({"Tools", "Tracer tools", "Trace"})->marked, true);
    advance(1);
    run(CommandId::toggle_instruction_log);
    EXPECT_NE(test::text_contents(directory / "Logs/trace.log").find("  MOVE"), std::string::npos);
}

} // namespace
} // namespace kesh
