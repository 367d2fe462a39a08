/*
 * Handles the script windows as a group: opens, finds, raises and closes them, lists them and the
 * recent scripts in a menu, and connects the script hooks to the frontend. A window enters
 * script_window_list in its constructor, and the lookups by id and by path search that list. A
 * name is first resolved against the directories, then matched with the open windows, and only
 * then given to a new window. Hooks carry a window's id rather than a pointer, so the window is
 * looked up anew at each call.
 */
#include "frontend/script/script_windows.h"

#include <algorithm>
#include <iterator>

#include <QLabel>
#include <QVBoxLayout>

#include "base/path.h"
#include "base/text.h"
#include "frontend/commands/command_table.h"
#include "frontend/main_loop.h"
#include "frontend/open_file.h"
#include "frontend/open_movie.h"
#include "frontend/script/script_window.h"
#include "frontend/widgets/qt_text.h"
#include "host/desktop/desktop_dialogs.h"
#include "media/directories.h"
#include "media/recent_list.h"
#include "script/script.h"
#include "script/script_hooks.h"

namespace kesh {

namespace {

using enum CommandId;

constexpr std::size_t most_script_windows = 16;
constexpr int components_in_menu = 3;

bool room_for_a_window() {
    return script_window_list.size() < most_script_windows;
}

// In lower case, and with one '/' for each run of separators.
std::string comparable_path(std::string_view path) {
    std::string plain = text_lower(path);
    // Backslashes are turned first, so that a mixed run shrinks to one as well: Lua\/A.lua becomes
    // lua/a.lua.
    std::ranges::replace(plain, '\\', '/');
    const auto both_separators = [](char a, char b) { return a == '/' && b == '/'; };
    plain.erase(std::unique(plain.begin(), plain.end(), both_separators), plain.end());
    return plain;
}

template <typename Matches>
ScriptWindow* find_window(Matches matches) {
    const auto found = std::ranges::find_if(script_window_list, matches);
    return found == script_window_list.end() ? nullptr : *found;
}

// A window that has found no file yet has an empty path, which an empty `path` would otherwise
// match.
ScriptWindow* script_window_find(std::string_view path) {
    return find_window([&](const ScriptWindow* window) {
        return !path.empty() && comparable_path(window->path()) == comparable_path(path);
    });
}

ScriptWindow* window_of(int id) {
    return find_window([id](const ScriptWindow* window) { return window->id() == id; });
}

// A message for a window that has gone is dropped. Where the template is assigned to a hook, the
// hook's type decides the arguments.
template <auto method, typename... Arguments>
void tell_window(int id, Arguments... arguments) {
    if (ScriptWindow* const window = window_of(id))
        (window->*method)(arguments...);
}

class PromptDialog : public Dialog {
public:
    PromptDialog(const ScriptPrompt& prompt, QWidget* owner) : Dialog("Input Prompt", owner) {
        auto* const message = new QLabel(qt_text(prompt.message));
        // A label would otherwise take text that looks like HTML for markup.
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        field_.setMaxLength(prompt.max_length);
        field_.setText(qt_text(prompt.initial));
        field_.selectAll();

        auto* const rows = new QVBoxLayout(this);
        rows->addWidget(message);
        rows->addWidget(new QLabel(
            qt_text(text_format("Maximum length is %i characters.", prompt.max_length))));
        rows->addWidget(&field_);
        rows->addWidget(make_buttons());
        // Sized before it is moved, as the centring uses the dialog's own rect.
        adjustSize();
        if (gui_main_window)
            move(gui_main_window->geometry().center() - rect().center());
    }

    // Nothing when the dialog is turned down; an empty field that is confirmed gives an empty
    // string.
    std::optional<std::string> ask() {
        return run() ? std::optional(field_.text().toStdString()) : std::nullopt;
    }

private:
    QLineEdit field_;
};

// A box closed without a button answers "ok". One with a Cancel button answers "cancel" instead, as
// that is what Escape means there, and "ok" would confirm what the user has turned down.
std::optional<Answer> dismissed_answer(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::ok_cancel:
    case MessageButtons::yes_no_cancel: return std::nullopt;
    default: return Answer::ok;
    }
}

void open_empty_window() {
    if (room_for_a_window())
        (new ScriptWindow)->present();
}

void raise_window(int index) {
    if (index < std::ssize(script_window_list))
        script_window_list[index]->present();
}

// An empty slot, a full set of windows or a script that is already open is passed over without an
// error.
Status open_recent(int index) {
    const std::string path = script_recent_files[index];
    if (path.empty() || !room_for_a_window() || script_window_find(path))
        return {};
    return gui_open_script_window(path).status();
}

// Cuts one component from the end in each round and returns what was cut: "/a/b/c/d.lua" leaves
// "/a", so the menu shows "b/c/d.lua". A path that runs out of directories first is returned
// whole.
std::string_view last_components(std::string_view path) {
    std::string_view rest = path;
    for (int component = 0; component < components_in_menu; ++component) {
        rest = path_directory(rest);
        if (rest.empty())
            return path;
        rest.remove_suffix(1);
    }
    return path.substr(rest.size() + 1);
}

} // namespace

// With `keep_order`, a path that isn't listed takes the first empty slot, or none when the list is
// full, so the entries already there stay where they are.
void script_recent_add(const std::string& path, bool keep_order) {
    auto& files = script_recent_files;
    if (!keep_order) {
        recent_list_add(files, path);
    } else if (std::ranges::count(files, path) == 0) {
        if (const auto unused = std::ranges::find(files, ""); unused != files.end())
            *unused = path;
    }
}

std::string gui_find_script_relative_file(std::string_view name, std::string_view directory) {
    if (name.empty())
        return {};
    return gui_find_relative_file(
        name, std::array{script_directory, std::string(), std::string(directory)});
}

// A script that is already open is restarted in its window rather than opened twice. A name that
// leads to no file still gives a new window, and no error.
Result<ScriptWindow*> gui_open_script_window(std::string_view name, std::string_view directory,
                                             ScriptOpener opener) {
    if (!room_for_a_window())
        return Error{"Too many script windows are already open."};
    const std::string path = gui_find_script_relative_file(name, directory);
    if (ScriptWindow* const open = script_window_find(path)) {
        if (opener == ScriptOpener::command_line)
            open->write_errors_to_stderr();
        open->run_script("terminated to restart because of a call to kesh.openscript");
        return open;
    }
    auto* const window = new ScriptWindow(opener);
    // Shown first, since set_file runs the script when the name leads to a file.
    window->present_behind();
    window->set_file(path);
    return window;
}

void gui_close_script_windows() {
    std::vector<int> ids;
    std::ranges::transform(script_window_list.rbegin(), script_window_list.rend(),
                           std::back_inserter(ids), &ScriptWindow::id);
    // By their ids, since an exit function may close other windows.
    for (const int id : ids) {
        // While its script runs, a window refuses to close: it asks for a stop and notes that it
        // is to close, which it does once script_stopped reaches it.
        tell_window<&ScriptWindow::close>(id);
        script_stop(id);
    }
}

// A command of a range is handed its position in that range, from 0; hotkeys count from 1, so the
// first command presses hotkey 1.
Commands script_commands() {
    return {
        {new_script_window, open_empty_window},
        {{script_window_first, script_window_last}, raise_window},
        {close_script_windows, gui_close_script_windows},
        {{recent_script_first, recent_script_last}, open_recent},
        {{script_hotkey_first, script_hotkey_last},
         [](int index) { script_press_hotkey(index + 1); }},
    };
}

Menu menu_scripts() {
    Menu menu{
        menu_item("&New Lua Script Window...", new_script_window),
        menu_item("&Close All Lua Windows", close_script_windows).grey(script_window_list.empty()),
        menu_separator(),
    };
    for (int index = 0; const ScriptWindow* const window : script_window_list) {
        menu.push_back(menu_item(menu_literal_text(window->windowTitle().toStdString()),
                                 command_at(script_window_first, index++)));
    }
    // Like the windows' titles, the paths show as they are written, each '&' with them.
    menu.push_back(menu_separator());
    for (int index = 0; const std::string& path : script_recent_files) {
        // Counted for skipped entries too, as open_recent takes the index for a slot in
        // script_recent_files: if slot 0 is already open, the item for slot 1 still carries index
        // 1.
        const CommandId command = command_at(recent_script_first, index++);
        if (!path.empty() && !script_window_find(path))
            menu.push_back(menu_item(menu_literal_text(last_components(path)), command));
    }
    return menu;
}

void gui_connect_scripts() {
    script_hooks.print = tell_window<&ScriptWindow::script_console_print>;
    script_hooks.started = tell_window<&ScriptWindow::script_started>;
    script_hooks.stopped = tell_window<&ScriptWindow::script_stopped>;
    script_hooks.failed = tell_window<&ScriptWindow::script_failed>;
    script_hooks.busy_changed = tell_window<&ScriptWindow::show_busy>;
    script_hooks.ask = [](int id, const std::string& text, const std::string& caption,
                          MessageIcon icon, MessageButtons buttons) {
        ScriptWindow* const window = window_of(id);
        return window ? desktop_ask(*window, host().audio, text, caption, icon, buttons,
                                    first_answer(buttons), dismissed_answer(buttons))
                      : host().dialogs.ask(text, caption, icon, buttons);
    };
    script_hooks.prompt = [](int id, const ScriptPrompt& prompt) {
        return PromptDialog(prompt, window_of(id)).ask();
    };

    script_hooks.wait_step = gui_wait_step;
    script_hooks.find_rom = gui_find_rom_relative_file;
    script_hooks.open_rom = [](const std::optional<std::string>& name) {
        return name ? gui_open_rom(*name) : rom_open_dialog();
    };
    script_hooks.play_movie = [](const std::optional<std::string>& name) {
        return name ? gui_play_movie(*name, MovieQuestions::skipped)
                    : gui_choose_and_play_movie(MovieQuestions::skipped);
    };
    script_hooks.open_script = [](std::string_view directory, std::string_view name) {
        // The hook gives the directory first, while the function takes the name first; both are
        // string views, so the compiler wouldn't notice a swap.
        return gui_open_script_window(name, directory, ScriptOpener::script).status();
    };
}

} // namespace kesh
