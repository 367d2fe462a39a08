// What scripts tell the front end, and what they ask of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "host/host.h"

namespace kesh {

struct ScriptPrompt {
    std::string message;
    std::string initial;
    int max_length = 0; // 1 or more
};

struct ScriptHooks {
    // For the window of the script with this id.

    // Lines end in "\r\n".
    void (*print)(int id, std::string_view text) = [](int, std::string_view) {};
    void (*started)(int id) = [](int) {};
    void (*stopped)(int id) = [](int) {};
    // The error that has stopped the script, once it has been printed.
    void (*failed)(int id, std::string_view error) = [](int, std::string_view) {};
    // It has computed for a long time without handing control back, or no longer does.
    void (*busy_changed)(int id, bool busy) = [](int, bool) {};
    // A message box, which stands over the script's window.
    Answer (*ask)(int id, const std::string& text, const std::string& caption, MessageIcon icon,
                  MessageButtons buttons) =
        [](int, const std::string& text, const std::string& caption, MessageIcon icon,
           MessageButtons buttons) { return host().dialogs.ask(text, caption, icon, buttons); };
    // Asks for a line of text. Gives nothing when the user cancels.
    std::optional<std::string> (*prompt)(int id, const ScriptPrompt& prompt) =
        [](int, const ScriptPrompt&) { return std::optional<std::string>(); };

    // For the main loop.

    // A pass of it: events, commands, script_carry_out_requests and platform_wait_pass, whose
    // result it gives. Inside a frame only the events, and no last step once script_interrupted
    // holds.
    bool (*wait_step)(bool run_frames, bool may_sleep) = [](bool, bool) { return true; };

    // The file that a script in `directory` means by the name of a ROM.
    std::string (*find_rom)(std::string_view directory, std::string_view name) =
        [](std::string_view, std::string_view name) { return std::string(name); };
    // Without a name these two ask the user. An error without a message means cancelled.
    Status (*open_rom)(const std::optional<std::string>& name) =
        [](const std::optional<std::string>&) { return Status(Error{}); };
    Status (*play_movie)(const std::optional<std::string>& name) =
        [](const std::optional<std::string>&) { return Status(Error{}); };
    // `directory` is one more place to look for the file in.
    Status (*open_script)(std::string_view directory, std::string_view name) =
        [](std::string_view, std::string_view) { return Status(); };
};

inline ScriptHooks script_hooks;

// Fills the hooks that the layers below have for scripts.
void script_init();

} // namespace kesh
