/*
 * Runs scripts with hooks that record what they print, and whether they run or are busy, in the
 * rig's views. A run makes the context on an id's first use, asks for a start, carries out
 * requests until none is left, and hands back the console. The hooks capture nothing and reach the
 * rig through the pointer `current`, so only one rig can be in use at a time.
 */
#include "support/script_rig.h"

#include <algorithm>

#include "machine/frame.h"
#include "media/game.h"
#include "media/movie/movie.h"
#include "platform/frames/main_pass.h"
#include "platform/input/input.h"
#include "tools/tools_hooks.h"

namespace kesh::test {
namespace {

ScriptRig* current = nullptr;

bool wait_step(bool run_frames, bool may_sleep) {
    current->meanwhile();
    ScriptRig::settle();
    // Tested after meanwhile() and settle(), so that an interruption from either ends the wait in
    // this same pass.
    if (system_in_frame || script_interrupted())
        return false;
    input_poll();
    return platform_wait_pass(run_frames, may_sleep);
}

} // namespace

ScriptRig::ScriptRig() {
    current = this;
    tools_init();
    script_init();
    script_hooks.print = [](int id, std::string_view text) {
        std::ranges::remove_copy(text, std::back_inserter(current->views[id].console), '\r');
    };
    script_hooks.started = [](int id) { current->views[id].started = true; };
    script_hooks.stopped = [](int id) { current->views[id].started = false; };
    script_hooks.busy_changed = [](int id, bool busy) { current->views[id].busy = busy; };
    script_hooks.wait_step = wait_step;
    script_hooks.find_rom = [](std::string_view directory, std::string_view name) {
        return std::string(directory).append(name);
    };
    script_hooks.open_rom = [](const std::optional<std::string>& name) {
        return name ? rom_load(*name) : Error{};
    };
    script_hooks.play_movie = [](const std::optional<std::string>& name) {
        return name ? movie_play({.path = *name}) : Error{};
    };
}

ScriptRig::~ScriptRig() {
    // A hook called while a context goes still looks up `current`, so the pointer is cleared last.
    for (const auto& [id, view] : views)
        script_context_destroy(id);
    current = nullptr;
}

std::string ScriptRig::run(std::string_view source, int id) {
    return run_file(write("script" + std::to_string(id) + ".lua", source), id);
}

std::string ScriptRig::run_file(const Path& file, int id) {
    if (views.try_emplace(id).second)
        script_context_create(id);
    script_request_run(id, file);
    settle();
    return take_console(id);
}

std::string ScriptRig::take_console(int id) {
    return std::exchange(views.at(id).console, {});
}

void ScriptRig::settle() {
    while (script_carry_out_requests()) {
    }
}

} // namespace kesh::test
