/*
 * Loads and saves the watch list as text files, and asks before unsaved changes are dropped. Both
 * ways of loading end in take_list, which fills the list and then sets the state shared with the
 * rest: whether the list has changed, which file it belongs to, and the recent files. Saving ends
 * in write_list, with the dialog for a name before it when the list has no file yet.
 */
#include "tools/ram_watch/files.h"

#include <utility>

#include "base/text.h"
#include "media/directories.h"
#include "media/recent_list.h"
#include "media/report.h"
#include "tools/ram_watch/format.h"

namespace kesh {
namespace {

FileRequest file_request(std::string title, Path directory) {
    return {.title = std::move(title),
            .directory = std::move(directory),
            .name = rom_game_name + ".wch",
            .filters = {{"Kesh Watchlist", "*.wch"}, {"All Files", "*"}},
            .extension = "wch"};
}

// The changed flag is cleared only once the file has been replaced, so after a failed save the
// list still counts as unsaved. With no machine running, the file is marked as one for the
// Genesis.
bool write_list(const std::string& name) {
    const std::string text =
        ramwatch_format(system_mode.value_or(SystemMode::genesis), ramwatch_entries());
    if (!media_report(file_replace(program_path(name), text)))
        return false;
    ramwatch_changed = false;
    return true;
}

Result<WatchFile> read_list(const std::string& name) {
    const Result<std::string> text = file_read_text(program_path(name));
    if (!text)
        return text.error();
    Result<WatchFile> file = ramwatch_parse(*text);
    if (!file) {
        // The parser sees only the text, so the file's name is added here. An error from reading
        // is passed on as it is.
        return Error{text_format("\"%s\" is no watch list. %s", text_printable(name).c_str(),
                                 file.error().message.c_str())};
    }
    return file;
}

Error not_opened(const Error& cause) {
    return {"Error opening file.\n" + cause.message};
}

Answer tell_not_opened(const Error& cause, MessageButtons buttons) {
    return host().dialogs.ask(not_opened(cause).message, "ERROR", MessageIcon::error, buttons);
}

std::string unreadable_warning(std::size_t unreadable) {
    return text_format("%zu of the file's watches could not be read.", unreadable);
}

void tell_unreadable(std::size_t unreadable) {
    if (unreadable > 0)
        host().dialogs.tell(unreadable_warning(unreadable), "Ram Watch", MessageIcon::warning);
}

void warn_of_machine(const WatchFile& file) {
    // The parser sets one of three modes, so past the test for Genesis only Sega CD and 32X
    // remain. An empty system_mode equals neither, which means that the warning also appears when
    // no machine runs.
    if (file.mode != SystemMode::genesis && file.mode != system_mode) {
        const char* const device = file.mode == SystemMode::segacd ? "SegaCD" : "32X";
        host().dialogs.tell(
            text_format("Warning: %s not started. \nWatches for %s addresses will be ignored.",
                        device, device),
            "Possible Device Mismatch", MessageIcon::warning);
    }
}

// An appended file adds to the list, which stays that of its own file and has yet to be saved.
void take_list(const std::string& name, const WatchFile& file, WatchLoad how) {
    warn_of_machine(file);
    // Duplicates and entries beyond the capacity are refused by the list. They are left out here
    // and are not part of the unreadable count.
    for (const RamWatchEntry& entry : file.entries)
        ramwatch_append(entry);
    // Appending sets the flag, so it has to be cleared after the loop, not before it.
    if (how != WatchLoad::append)
        ramwatch_changed = false;
    if (how == WatchLoad::replace)
        ramwatch_file = name;
    if (how != WatchLoad::replace_from_copy)
        recent_list_add(ramwatch_recent, name);
}

// How many of the file's watches could not be read, once the rest is taken. A cancelled question
// gives an error without a message.
Result<std::size_t> load_list(const std::string& name, WatchLoad how) {
    Result<WatchFile> file = read_list(name);
    // The file has been read once before the list is emptied, so one that can't be read leaves the
    // list as it was. Should only the second reading fail, the list is already empty.
    if (file && how != WatchLoad::append) {
        if (!ramwatch_clear())
            return Error{};
        // The user may just have saved the changes to this very file.
        file = read_list(name);
    }
    if (!file)
        return file.error();
    take_list(name, *file, how);
    return file->unreadable;
}

} // namespace

bool ramwatch_ask_save() {
    if (!ramwatch_changed)
        return true;
    const Answer answer = host().dialogs.ask("Save Changes?", "Ram Watch", MessageIcon::question,
                                             MessageButtons::yes_no_cancel);
    // Yes counts only when the save succeeds. Cancelling the dialog for a name therefore also
    // stops whatever wanted to clear the list.
    return answer == Answer::no || (answer == Answer::yes && ramwatch_save());
}

bool ramwatch_clear() {
    if (!ramwatch_ask_save())
        return false;
    // The count is cut to the entries there are, so the capacity stands for all of them. Removing
    // marks the list as changed, which is why the flag is cleared afterwards.
    ramwatch_remove(0, ramwatch_capacity);
    ramwatch_changed = false;
    ramwatch_file.clear();
    return true;
}

bool ramwatch_save() {
    if (!ramwatch_changed)
        return true;
    return ramwatch_file.empty() ? ramwatch_save_as() : write_list(ramwatch_file);
}

bool ramwatch_save_as() {
    const std::optional<Path> path =
        host().dialogs.ask_save_file(file_request("Save Watches", gui_program_dir));
    // The new name is taken over after the write has succeeded. Until then the list keeps its old
    // file.
    if (!path || !write_list(*path))
        return false;
    ramwatch_file = *path;
    recent_list_add(ramwatch_recent, ramwatch_file);
    return true;
}

bool ramwatch_load(const std::string& name, WatchLoad how) {
    const Result<std::size_t> unreadable = load_list(name, how);
    if (!unreadable) {
        // An empty message means that the user cancelled, which needs no box.
        if (!unreadable.error().message.empty())
            tell_not_opened(unreadable.error(), MessageButtons::ok);
        return false;
    }
    tell_unreadable(*unreadable);
    return true;
}

Status ramwatch_load_unattended(const std::string& name, WatchLoad how) {
    const Result<std::size_t> unreadable = load_list(name, how);
    if (!unreadable)
        return unreadable.error().message.empty() ? unreadable.error()
                                                  : not_opened(unreadable.error());
    if (*unreadable > 0)
        return Error{.message = unreadable_warning(*unreadable), .warning = true};
    return {};
}

bool ramwatch_open_dialog(WatchLoad how) {
    const std::optional<Path> path =
        host().dialogs.ask_open_file(file_request("Load Watches", program_path(watch_directory)));
    return path && ramwatch_load(*path, how);
}

bool ramwatch_open_recent(std::size_t slot) {
    // Saving the changes under a new name moves the slots.
    const std::string name = slot < ramwatch_recent.size() ? ramwatch_recent[slot] : "";
    if (!ramwatch_clear() || name.empty())
        return false;
    // Unlike in load_list, the list is already empty by now, and one reading is enough because any
    // save has been done. A failure leaves the list empty.
    const Result<WatchFile> file = read_list(name);
    if (file) {
        take_list(name, *file, WatchLoad::replace);
        tell_unreadable(file->unreadable);
        return true;
    }
    recent_list_add(ramwatch_recent, name);
    if (tell_not_opened(file.error(), MessageButtons::ok_cancel) == Answer::ok)
        ramwatch_recent[0] = std::exchange(ramwatch_recent[1], "");
    return false;
}

} // namespace kesh
