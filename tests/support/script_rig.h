// Scripts at work on the fake host, as the front end would run them.
#pragma once

#include <functional>
#include <map>

#include "script/script.h"
#include "script/script_hooks.h"
#include "support/platform_rig.h"

namespace kesh::test {

// What a script's window would show.
struct ScriptView {
    std::string console; // never cleared, and with "\n" for a line's end
    bool started = false;
    bool busy = false;
};

// Ends with every script stopped.
class ScriptRig : public PlatformRig {
public:
    ScriptRig();
    ~ScriptRig();

    // Runs the text as "script<id>.lua" until its main chunk ends, and returns what that printed.
    std::string run(std::string_view source, int id = 1);
    std::string run_file(const Path& file, int id = 1);

    // What the script has printed since this or `run` last told.
    std::string take_console(int id = 1);

    // Starts and stops what has been asked for, as each pass of the main loop does.
    static void settle();

    std::map<int, ScriptView> views;

    // What the user does in each pass of the main loop that a script makes.
    std::function<void()> meanwhile = [] {};

private:
    Override<ScriptHooks> script_hooks_{script_hooks, {}};
};

} // namespace kesh::test
