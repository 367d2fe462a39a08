// What each command does. The rows are in the files beside this one, a file for each group.
#pragma once

#include <functional>
#include <type_traits>
#include <vector>

#include "base/result.h"
#include "platform/command_id.h"

namespace kesh {

// One command, or a run of them.
struct CommandRun {
    CommandRun(CommandId id) : first(id), last(id) {}
    CommandRun(CommandId first_id, CommandId last_id) : first(first_id), last(last_id) {}

    CommandId first;
    CommandId last;
};

// Any routine that takes nothing, or the command's place in its run. If it returns a Status, an
// error is shown to the user.
class CommandHandler {
public:
    template <typename Routine>
    CommandHandler(Routine routine)
        : call_([routine](int index) { return call(routine, index); }) {}

    Status operator()(int index) const { return call_(index); }

private:
    template <typename Routine>
    static Status call(const Routine& routine, int index) {
        if constexpr (std::is_invocable_v<Routine, int>) {
            return call([&] { return routine(index); }, index);
        } else if constexpr (std::is_same_v<std::invoke_result_t<Routine>, Status>) {
            return routine();
        } else {
            routine();
            return {};
        }
    }

    std::function<Status(int)> call_;
};

// What is seen to before a handler runs, in this order.
enum CommandGuard : unsigned {
    needs_game = 1, // without one, the command does nothing
    refused_in_netplay = 2,
    leaves_full_screen = 4, // until its dialog has been closed
};

struct Command {
    CommandRun ids;
    CommandHandler handler;
    unsigned guards = 0;
};

using Commands = std::vector<Command>;

// The groups. command_table.cpp lists them once more.
Commands game_commands();
Commands state_commands();
Commands screen_commands();
Commands layer_commands();
Commands pace_commands();
Commands cpu_commands();
Commands debug_commands();
Commands sound_commands();
Commands movie_commands();
Commands option_commands();
Commands ram_tool_commands();
Commands dialog_commands();
Commands script_commands();

bool gui_command_exists(CommandId id);
// Carries a command out now. This is for the main loop and for other commands: the rest post it.
void gui_run_command(CommandId id);

// During netplay, says that something can't be done and returns true.
bool gui_refuse_during_netplay();

// Shows a text on the picture, translated.
void gui_announce(std::string_view text);
// Handlers that flip a setting. The second announces the text for its new state.
CommandHandler command_flip(bool& setting);
CommandHandler command_flip(bool& setting, std::string_view on_text, std::string_view off_text);

} // namespace kesh
