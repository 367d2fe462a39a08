// The window in which a script runs: its file, its buttons and its output.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "frontend/script/console.h"
#include "frontend/script/script_windows.h"
#include "frontend/widgets/dialog.h"

namespace kesh {

class ScriptWindow : public ToolWindow {
public:
    explicit ScriptWindow(ScriptOpener opener = ScriptOpener::user);
    ~ScriptWindow() override;

    int id() const { return id_; }
    const std::string& path() const { return path_; } // empty until a file has been found
    // Why the file that the name leads to can't be had: an error without a message where it isn't
    // there, or is a directory, or its choice was cancelled.
    const Status& found() const { return found_; }

    // As if it had been typed: a name that leads to a file runs it.
    void set_file(const std::string& name);
    // `reason` is the error that ends a run which has to be cut short.
    void run_script(std::string_view reason = {});

    // What the script has to tell.
    void script_console_print(std::string_view text) { console_.print(text); }
    void script_started();
    void script_stopped();
    void script_failed(std::string_view error);
    void write_errors_to_stderr() { errors_to_stderr_ = true; }
    void show_busy(bool busy);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void lay_out();
    void place_beside_main_window();
    void show_running(bool running);
    void give_up_script();

    std::string typed_name() const;
    void refresh();
    void browse();
    void edit();
    void stop();

    std::optional<std::filesystem::file_time_type> file_time() const;
    void watch();

    const int id_;
    const bool opened_by_script_;
    bool errors_to_stderr_;
    std::string path_;
    std::string shown_name_; // what the file field was last given
    Status found_;
    bool running_ = false;
    bool close_when_stopped_ = false;
    bool reloading_ = false;
    std::optional<std::filesystem::file_time_type> known_time_;

    QLineEdit file_;
    QPushButton browse_{"Browse..."};
    QPushButton edit_{"Edit"};
    QPushButton stop_{"Stop"};
    QPushButton run_{"Run"};
    ScriptConsole console_;
    QTimer watcher_;
};

// Those that are open, in the order of their opening.
inline std::vector<ScriptWindow*> script_window_list;

} // namespace kesh
