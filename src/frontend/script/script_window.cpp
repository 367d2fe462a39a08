#include "frontend/script/script_window.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <unistd.h>

#include "base/path.h"
#include "base/text.h"
#include "frontend/command_line.h"
#include "frontend/script/script_windows.h"
#include "frontend/widgets/qt_text.h"
#include "host/host.h"
#include "media/archive/archive.h"
#include "media/archive/tempfile.h"
#include "media/directories.h"
#include "media/report.h"
#include "script/script.h"

namespace kesh {

namespace {

constexpr QSize smallest_size{333, 117};
constexpr QSize usual_size{405, 244};
constexpr int cascade_step = 24;
constexpr int watch_interval_ms = 250;

constexpr std::string_view reload_reason = "terminated to reload the script";

constexpr auto archive_extensions_script =
    std::to_array<std::string_view>({"txt", "nfo", "htm", "html", "jpg", "jpeg", "png", "bmp"});

// For a desktop that has no program for scripts.
constexpr std::array text_editors{"gnome-text-editor", "gedit", "kate", "mousepad", "xed", "pluma"};

int last_id = 0;

std::string without_member(const std::string& name) {
    return name.substr(0, archive_outer_size(name));
}

// A name that leads to nothing, or to a directory on the way to a file, is no failure to tell of.
Result<ObtainedFile> obtain(std::string_view purpose, const std::string& name) {
    const std::string outer = without_member(name);
    std::error_code ignored;
    if (!file_exists(outer) || std::filesystem::is_directory(outer, ignored))
        return Error{};
    return archive_obtain_file(purpose, name, archive_extensions_script);
}

Status open_in_editor(const Path& path) {
    const std::string absolute = std::filesystem::absolute(path).native();
    if (QDesktopServices::openUrl(qt_file_url(absolute)))
        return {};
    const QString name = qt_text(absolute);
    for (const char* const editor : text_editors) {
        if (QProcess::startDetached(editor, {name}))
            return {};
    }
    return Error{"No text editor was found."};
}

// But not away from another program, such as the editor that has just saved the script.
void return_keyboard_to_game() {
    if (gui_main_window && QApplication::activeWindow())
        gui_main_window->activateWindow();
}

} // namespace

ScriptWindow::ScriptWindow(ScriptOpener opener)
    : ToolWindow("Lua Script"), id_(++last_id), opened_by_script_(opener == ScriptOpener::script),
      errors_to_stderr_(opener == ScriptOpener::command_line) {
    lay_out();
    place_beside_main_window();
    show_running(false);

    connect(&file_, &QLineEdit::textChanged, this, &ScriptWindow::refresh);
    connect(&browse_, &QPushButton::clicked, this, &ScriptWindow::browse);
    connect(&edit_, &QPushButton::clicked, this, &ScriptWindow::edit);
    connect(&stop_, &QPushButton::clicked, this, &ScriptWindow::stop);
    connect(&run_, &QPushButton::clicked, this, [this] { run_script(); });
    connect(&watcher_, &QTimer::timeout, this, &ScriptWindow::watch);
    watcher_.start(watch_interval_ms);

    script_window_list.push_back(this);
    script_context_create(id_);
}

ScriptWindow::~ScriptWindow() {
    give_up_script();
}

// A name is bytes, which the field shows as best it can where they aren't UTF-8: while it shows the
// name that it was given, it stands for that name.
void ScriptWindow::set_file(const std::string& name) {
    shown_name_ = name;
    const QString shown = qt_text(name);
    if (file_.text() == shown)
        refresh();
    else
        file_.setText(shown); // which comes to `refresh`
}

std::string ScriptWindow::typed_name() const {
    const QString typed = file_.text();
    return typed == qt_text(shown_name_) ? shown_name_ : typed.toStdString();
}

void ScriptWindow::run_script(std::string_view reason) {
    if (path_.empty() || close_when_stopped_)
        return;
    if (!file_.hasFocus())
        return_keyboard_to_game();
    if (file_exists(without_member(path_)))
        script_recent_add(path_, opened_by_script_);
    reloading_ = running_ && reason == reload_reason;
    script_request_run(id_, path_, reason);
}

void ScriptWindow::script_started() {
    show_running(true);
    console_.erase();
    // The last run's exit message would have gone before anyone could read it.
    if (std::exchange(reloading_, false))
        console_.print(std::string(reload_reason) + "\r\n");
}

void ScriptWindow::script_stopped() {
    show_running(false);
    if (close_when_stopped_)
        close();
    else if (QApplication::activeWindow())
        raise();
}

void ScriptWindow::script_failed(std::string_view error) {
    if (errors_to_stderr_)
        cmdline_write_error(error);
}

// Only the marker comes and goes: a '<' of the script's own name stays.
void ScriptWindow::show_busy(bool busy) {
    const QString marker = " <BUSY>";
    QString title = windowTitle();
    if (title.endsWith(marker))
        title.chop(marker.size());
    setWindowTitle(busy ? title + marker : title);
}

// The Escape key, which is easily hit.
void ScriptWindow::reject() {
    if (path_.empty())
        close();
}

void ScriptWindow::closeEvent(QCloseEvent* event) {
    event->setAccepted(!running_);
    if (!running_) {
        give_up_script();
    } else {
        console_.print("user closed script window\r\n");
        close_when_stopped_ = true;
        script_request_stop(id_);
    }
}

void ScriptWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->urls().value(0).isLocalFile())
        event->acceptProposedAction();
}

void ScriptWindow::dropEvent(QDropEvent* event) {
    set_file(qt_local_file(event->mimeData()->urls().value(0)));
}

void ScriptWindow::lay_out() {
    auto* const buttons = new QHBoxLayout;
    for (QPushButton* const button : {&browse_, &edit_, &stop_, &run_}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->insertStretch(2);

    auto* const rows = new QVBoxLayout(this);
    rows->setSpacing(3);
    rows->addWidget(new QLabel("Script File"));
    rows->addWidget(&file_);
    rows->addLayout(buttons);
    rows->addWidget(new QLabel("Output Console"));
    rows->addWidget(&console_, 1);
    console_.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

    // A file may be dropped anywhere on the window.
    setAcceptDrops(true);
    file_.setAcceptDrops(false);
    console_.setAcceptDrops(false);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setMinimumSize(rows->minimumSize().expandedTo(smallest_size));
    resize(usual_size);
}

// To its right, else to its left, else over it; and each a step further than the last.
void ScriptWindow::place_beside_main_window() {
    if (!gui_main_window)
        return;
    const int shift = cascade_step * static_cast<int>(script_window_list.size());
    const QRect beside = gui_main_window->frameGeometry().translated(shift, shift);
    const QRect desktop = gui_main_window->screen()->geometry();
    int left = beside.left();
    if (beside.right() + width() < desktop.right())
        left = beside.right() + 1;
    else if (left - width() > desktop.left())
        left -= width();
    move(left, beside.top());
}

void ScriptWindow::show_running(bool running) {
    running_ = running;
    browse_.setEnabled(!running);
    stop_.setEnabled(running);
    run_.setText(running ? "Restart" : "Run");
}

void ScriptWindow::give_up_script() {
    watcher_.stop();
    std::erase(script_window_list, this);
    script_context_destroy(id_);
}

void ScriptWindow::refresh() {
    const std::string name = typed_name();
    const std::string found = gui_find_script_relative_file(name);
    if (!text_equal_nocase(found, name) && file_exists(without_member(found))) {
        set_file(found);
        return;
    }

    const Result<ObtainedFile> file = obtain("luacheck", found);
    found_ = file ? Status() : Status(file.error());
    // A file that is there and can't be read, such as a damaged archive, would otherwise leave
    // nothing to say why the script doesn't run.
    if (!file && !file.error().message.empty())
        console_.print(file.error().message + "\r\n");
    const bool read_only = file ? file->extracted || access(file->path.c_str(), W_OK) != 0
                                : without_member(name).size() < name.size();
    tempfile_release_purpose("luacheck");
    const bool is_lua = path_extension(member_file_name(file ? file->display_name : name)) == "lua";
    edit_.setEnabled(file || (is_lua && !read_only));
    edit_.setText(!file ? "Create" : !is_lua ? "Open" : read_only ? "View" : "Edit");

    if (file) {
        path_ = file->display_name;
        known_time_ = file_time();
        setWindowTitle(qt_text(path_file_name(path_)));
        run_script();
    }
}

void ScriptWindow::browse() {
    const std::string name = without_member(typed_name());
    const Path directory = program_path(script_directory);
    // With an empty field nothing is proposed: the directory alone stands in for a name.
    const std::optional<Path> chosen = host().dialogs.ask_open_file(
        {.title = "Load Lua Script",
         .directory = directory,
         .name = name.empty() ? (directory / "").native() : name,
         .filters = {{"Kesh Lua Script", "*.lua*"}, {"All Files", "*"}},
         .extension = "lua"});
    if (chosen)
        set_file(chosen->native());
}

void ScriptWindow::edit() {
    const std::string name = gui_find_script_relative_file(typed_name());
    if (const Result<ObtainedFile> file = obtain("luaview", name)) {
        media_report(open_in_editor(file->path));
    } else if (name == without_member(name) && File::open(name, File::Mode::create_new)) {
        media_report(open_in_editor(name));
        refresh();
    }
}

void ScriptWindow::stop() {
    console_.print("user clicked stop button\r\n");
    return_keyboard_to_game();
    script_request_stop(id_);
}

std::optional<std::filesystem::file_time_type> ScriptWindow::file_time() const {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(without_member(path_), error);
    return error ? std::nullopt : std::optional(time);
}

// Some editors save by way of a moment in which there is no file.
void ScriptWindow::watch() {
    if (const auto time = file_time(); time && std::exchange(known_time_, time) != time)
        run_script(reload_reason);
}

} // namespace kesh
