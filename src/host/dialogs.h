// The questions that layers below the front end ask. Each blocks until it is answered, with the
// sound output silenced, and stands over the dialog that is open or else the main window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/file.h"

namespace kesh {

enum class MessageIcon { none, information, question, warning, error };
enum class MessageButtons { ok, ok_cancel, yes_no, yes_no_cancel, abort_retry_ignore };
enum class Answer { ok, cancel, yes, no, abort, retry, ignore };

// What Enter gives when a question names no other answer.
constexpr Answer first_answer(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::yes_no:
    case MessageButtons::yes_no_cancel: return Answer::yes;
    case MessageButtons::abort_retry_ignore: return Answer::abort;
    default: return Answer::ok;
    }
}

struct FileFilter {
    std::string name;     // "State Files"
    std::string patterns; // "*.qs? *.qst"
};

struct FileRequest {
    std::string title;
    Path directory;
    std::string name; // proposed; a directory in it holds over `directory`; none: "default.ext"
    std::vector<FileFilter> filters; // "All Files" isn't added
    std::string extension;           // for a name that is typed without one; no dot
    int* filter_number = nullptr;    // from 1: the filter shown first, and then the one chosen
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Enter gives `preferred`, which is one of the buttons' answers.
    virtual Answer ask(const std::string& text, const std::string& caption, MessageIcon icon,
                       MessageButtons buttons, Answer preferred) = 0;

    Answer ask(const std::string& text, const std::string& caption, MessageIcon icon,
               MessageButtons buttons) {
        return ask(text, caption, icon, buttons, first_answer(buttons));
    }

    void tell(const std::string& text, const std::string& caption, MessageIcon icon) {
        ask(text, caption, icon, MessageButtons::ok);
    }

    // These give nothing when the user cancels. Saving over a file is confirmed by the dialog.
    virtual std::optional<Path> ask_open_file(const FileRequest& request) = 0;
    virtual std::optional<Path> ask_save_file(const FileRequest& request) = 0;
    virtual std::optional<Path> ask_directory(const std::string& title, const Path& first) = 0;
    virtual std::optional<std::size_t> choose(const std::string& title,
                                              const std::vector<std::string>& items) = 0;
};

// How many dialogs and tool windows are open. Those above count themselves.
inline int gui_dialog_depth = 0;

class DialogCount {
public:
    DialogCount() { ++gui_dialog_depth; }
    DialogCount(const DialogCount&) = delete;
    DialogCount& operator=(const DialogCount&) = delete;
    ~DialogCount() { --gui_dialog_depth; }
};

} // namespace kesh
