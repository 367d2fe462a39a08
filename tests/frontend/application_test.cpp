/*
 * Builds the whole program over a scratch directory and drives it as a user would, through
 * commands, menus and dialogs. Starting resets the globals first, since they outlive an
 * `Application`, then constructs it and handles the messages that wait. Commands are only queued
 * when posted, so the helpers that give them process messages before they return. Dialogs block
 * their caller, so whatever answers them has to be set up before the call that opens them.
 */
#include "frontend/application_test.h"

#include <algorithm>
#include <stdexcept>

#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include "frontend/main_loop.h"
#include "frontend/menus/menus.h"
#include "frontend/open_file.h"
#include "media/movie/movie.h"
#include "media/movie/splice.h"
#include "platform/command_queue.h"
#include "platform/frames/frame_driver.h"
#include "platform/frames/main_pass.h"
#include "platform/frames/pacing.h"
#include "platform/input/hotkey_table.h"
#include "support/offscreen.h"

namespace kesh::test {

namespace {

// A label can carry a hotkey after a tab, which is cut off here. Without a tab, `find` returns
// `npos` and `substr` keeps the whole label.
bool reads(const std::string& label, std::string_view text) {
    return menu_plain_text(label.substr(0, label.find('\t'))) == text;
}

} // namespace

ApplicationRig::ApplicationRig() {
    start_offscreen();
    start();
}

ApplicationRig::~ApplicationRig() {
    close();
}

void ApplicationRig::close() {
    // Resetting an empty pointer does nothing, so the destructor may follow a test's own `close`.
    application_.reset();
}

void ApplicationRig::start() {
    forget_unconfigured();
    application_ = std::make_unique<Application>(directory.path());
    gui_process_messages();
}

void ApplicationRig::forget_unconfigured() {
    hotkey_table = hotkey_defaults;
    splice_frame = 0;
    movie_record_players = movie_all_players;
    video_paused = video_slow_mode = video_fast_forward_toggle = false;
    video_seek_target = 0;
}

void ApplicationRig::restart_with(std::string_view config) {
    close();
    directory.write("Kesh.cfg", config);
    start();
}

void ApplicationRig::open_demo() {
    // Throwing also stops a fixture whose constructor calls this, as that of `Commanding` does.
    if (!gui_open_rom(directory.write("demo.bin", fixture("demo.bin")).native()))
        throw std::runtime_error("Cannot open the demo");
}

void ApplicationRig::run(CommandId command) {
    command_post(command);
    gui_process_messages();
}

void ApplicationRig::advance(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        gui_process_messages();
        video_run_single_frame();
    }
}

bool ApplicationRig::choose(std::initializer_list<std::string_view> path) {
    QList<QAction*> actions = main_window().menuBar()->actions();
    QAction* chosen = nullptr;
    for (const std::string_view text : path) {
        const auto found = std::ranges::find_if(actions, [&](const QAction* action) {
            return reads(action->text().toStdString(), text);
        });
        // A greyed menu on the way ends the search just as a greyed last item does, and nothing is
        // triggered.
        if (found == actions.end() || !(*found)->isEnabled())
            return false;
        chosen = *found;
        if (QMenu* const menu = chosen->menu()) {
            // Qt emits `aboutToShow` on popup, which lets a menu fill itself, so its actions are
            // read after that.
            menu->popup({});
            menu->close();
            actions = menu->actions();
        }
    }
    // The path must name at least one item, as `chosen` is null until one is found.
    chosen->trigger();
    gui_process_messages();
    return true;
}

std::optional<MenuItem> ApplicationRig::find_item(std::initializer_list<std::string_view> path) {
    // The main menu is wrapped in an item so that every level is searched alike. Unlike `choose`,
    // this finds greyed items too.
    MenuItem item{.items = menu_visible(menu_main())};
    for (const std::string_view text : path) {
        const auto found = std::ranges::find_if(
            item.items, [&](const MenuItem& candidate) { return reads(candidate.text, text); });
        if (found == item.items.end())
            return std::nullopt;
        // `found` points into `item.items`, which the assignment replaces, so the item is copied
        // first.
        item = MenuItem(*found);
    }
    return item;
}

void ApplicationRig::expect_message(std::string& text) {
    // `text` is held by reference and must live until the dialog comes. A dialog that is no
    // message box is closed too and leaves `text` as it was.
    on_next_dialog([&text](QWidget& dialog) {
        if (const auto* const box = qobject_cast<QMessageBox*>(&dialog))
            text = box->text().toStdString();
        dialog.close();
    });
}

void ApplicationRig::decline_questions() {
    // The timer fires inside a modal dialog's own event loop, which is how it can close a dialog
    // whose caller is waiting. It belongs to the rig, so it still runs while the destructor closes
    // the program.
    decline_ = std::make_unique<QTimer>();
    QObject::connect(decline_.get(), &QTimer::timeout, [] {
        if (QWidget* const dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    decline_->start(5);
}

} // namespace kesh::test
