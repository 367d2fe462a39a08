// The whole program, offscreen, with a scratch directory as its program directory.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "frontend/application.h"
#include "frontend/menus/menu.h"
#include "support/files.h"

class QTimer;

namespace kesh::test {

// Kesh starts with every setting at its default, and with no game. Frames run only when a test runs
// them: with `advance`, or paced by the real clock with `gui_run_pass`.
class ApplicationRig {
protected:
    ApplicationRig();
    ~ApplicationRig();

    // Closing writes Kesh.cfg. `restart_with` replaces that before Kesh starts again.
    void close();
    void start();
    void restart_with(std::string_view config);
    // Puts back what a new process would have, and reading the configuration doesn't restore.
    static void forget_unconfigured();

    // Copies the demo cartridge into the directory as "demo.bin", and opens it.
    void open_demo();
    // Posts a command and lets the main loop carry it out.
    static void run(CommandId command);
    // Drawn frames with all their steps, each after the window's messages.
    static void advance(int frames);

    // Opens the real menus along a path such as {"File", "Quit"} and chooses its last item. Texts
    // are given without '&' and hotkey. False when there is no such item, or it is greyed.
    static bool choose(std::initializer_list<std::string_view> path);
    // The item at such a path, as the user would see it.
    static std::optional<MenuItem> find_item(std::initializer_list<std::string_view> path);

    // Closes the next message box with its default answer, and puts its text in `text`.
    static void expect_message(std::string& text);
    // From now on closes every dialog that opens, as a setting may start a question, such as what
    // is to become of an unfinished splice.
    void decline_questions();

    ScratchDirectory directory;

private:
    std::unique_ptr<Application> application_;
    std::unique_ptr<QTimer> decline_;
};

class ApplicationTest : public testing::Test, public ApplicationRig {};

} // namespace kesh::test
