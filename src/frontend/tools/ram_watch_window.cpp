/*
 * Shows the watch list in a window and turns menu choices, keys, buttons and dropped files into
 * calls on the ramwatch functions. The list widget holds no watches: it asks entry_at() for the
 * text of a row whenever it paints. The menu actions carry the commands, and most buttons merely
 * trigger an action and copy its enabled state, so the menus have to be built before the buttons.
 * A change to the list comes back through refresh(), new values through ramwatch_refresh_values().
 */
#include "frontend/tools/ram_watch_window.h"

#include <algorithm>
#include <bitset>

#include <QApplication>
#include <QBoxLayout>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QToolButton>

#include "base/text.h"
#include "frontend/main_loop.h"
#include "frontend/tools/edit_watch_dialog.h"
#include "frontend/tools/ram_tools.h"
#include "frontend/tools/tool_widgets.h"
#include "frontend/widgets/qt_text.h"
#include "tools/ram_search/control.h"
#include "tools/ram_watch/files.h"

namespace kesh {

namespace {

constexpr int recent_name_limit = 127;

// The view can ask for a row in the moment between its removal and the news of it.
const RamWatchEntry& entry_at(u32 row) {
    // Static, because the caller gets a reference that must outlive this call.
    static const RamWatchEntry none;
    return row < ramwatch_entries().size() ? ramwatch_entries()[row] : none;
}

ToolList* make_list() {
    return new ToolList({
        {"Address", 9, [](u32 row) { return text_format("%08X", entry_at(row).address); }},
        {"Value", 11,
         [](u32 row) {
             const RamWatchEntry& entry = entry_at(row);
             return value_text(entry.value, entry.size, entry.type);
         }},
        {"Notes", 24, [](u32 row) { return entry_at(row).note; }},
    });
}

void ramwatch_rebuild_recent_menu(QMenu& menu) {
    menu.clear();
    // An empty first slot is taken to mean that there are no recent files at all.
    menu.setDisabled(ramwatch_recent.front().empty());
    for (std::size_t slot = 0; slot < ramwatch_recent.size(); ++slot) {
        // A long path loses its beginning, so the file name at its end stays readable.
        QString name = qt_text(ramwatch_recent[slot]).right(recent_name_limit);
        if (!name.isEmpty()) {
            // Slot 0 is shown as "1. " with the digit as its access key. Ampersands in the name
            // are doubled, or Qt would swallow them as access key marks: "a&b" has to be passed as
            // "a&&b". The name is added after arg() has run, so a "%1" in it stays as it is.
            menu.addAction(QString("&%1. ").arg(slot + 1) + name.replace('&', "&&"),
                           [slot] { ramwatch_open_recent(slot); });
        }
    }
}

// The button does what the menu's item does, and can be pressed when that can be chosen.
QAbstractButton* follow_action(QAbstractButton* button, QAction* action) {
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    // Only changes are passed on, not the state at the time of the call. Button and action both
    // start out enabled, so they agree until ramwatch_update_buttons() first runs.
    QObject::connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
    return button;
}

QPushButton* button_for(const QString& text, QAction* action) {
    // The handler is empty because follow_action() connects the click.
    QPushButton* const button = tool_button(text, [] {});
    follow_action(button, action);
    return button;
}

QAbstractButton* arrow_for(Qt::ArrowType arrow, const QString& name, QAction* action) {
    auto* const button = new QToolButton;
    button->setArrowType(arrow);
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return follow_action(button, action);
}

std::optional<std::string> dropped_file(const QDropEvent& event) {
    // When several files are dropped, just the first counts.
    const QList<QUrl> urls = event.mimeData()->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return std::nullopt;
    return qt_local_file(urls.front());
}

// After a move the file manager would delete the file.
void accept_as_copy(QDropEvent& event) {
    event.setDropAction(Qt::CopyAction);
    // Not acceptProposedAction(), which would put the proposed action, perhaps a move, back in
    // place of the copy.
    event.accept();
}

} // namespace

RamWatchWindow::RamWatchWindow() : ToolWindow(" RAM Watch"), list_(make_list()) {
    auto* const layout = new QHBoxLayout(this);
    layout->setMenuBar(make_menus());
    layout->addWidget(list_);
    layout->addLayout(make_buttons_beside_list());
    setAcceptDrops(true);

    // Copied before the window is placed, because moveEvent() overwrites both variables.
    const QPoint saved(ramwatch_x, ramwatch_y);
    tool_place_beside_main_window(*this);
    // The position may be of a screen that has gone.
    if (ramwatch_save_position && QApplication::screenAt(saved))
        move(saved);

    list_->on_selection_change([this] { ramwatch_update_buttons(); });
    connect(list_, &ToolList::doubleClicked, edit_, &QAction::trigger);

    ramwatch_window_open = true;
    ramsearch_catch_up();
    // This gives the list its rows, and ramwatch_refresh_values() repaints only rows that the list
    // already has.
    refresh();
    ramwatch_refresh_values();
}

// For a window that was closed, done() has already lowered the flag.
RamWatchWindow::~RamWatchWindow() {
    // One that was closed may have a successor by now.
    if (isVisible())
        ramwatch_window_open = false;
}

// QDialog's accept() and reject() both end here, so the File menu's Close lowers the flag too.
void RamWatchWindow::done(int result) {
    ramwatch_window_open = false;
    ToolWindow::done(result);
}

void RamWatchWindow::ramwatch_refresh_values() {
    // Every watch is refreshed first, including those scrolled out of sight. Calling
    // ramwatch_refresh_value() from inside the predicate would miss them, since redraw_changed()
    // asks only about visible rows.
    std::bitset<ramwatch_capacity> changed;
    for (std::size_t row = 0; row < ramwatch_entries().size(); ++row)
        changed[row] = ramwatch_refresh_value(row);
    list_->redraw_changed([&changed](u32 row) -> bool { return changed[row]; });
}

// The row count comes first, so that the redraw covers added rows. The buttons are updated here as
// well because a new window has had no selection signal yet, and its actions would otherwise stay
// enabled with nothing selected.
void RamWatchWindow::refresh() {
    list_->set_row_count(static_cast<u32>(ramwatch_entries().size()));
    list_->redraw();
    ramwatch_update_buttons();
}

// x() and y() include the window frame, as move() does, so a restored window does not creep by the
// width of its frame.
void RamWatchWindow::moveEvent(QMoveEvent*) {
    ramwatch_x = x();
    ramwatch_y = y();
}

void RamWatchWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Unless the event is accepted here, Qt will not deliver the drop.
    if (dropped_file(*event))
        accept_as_copy(*event);
}

void RamWatchWindow::dropEvent(QDropEvent* event) {
    // Not at once: the file manager would hang for as long as a question stays unanswered.
    if (const std::optional<std::string> name = dropped_file(*event))
        gui_post([name = *name] { ramwatch_load(name, WatchLoad::replace); });
    accept_as_copy(*event);
}

QMenuBar* RamWatchWindow::make_menus() {
    auto* const bar = new QMenuBar;
    bar->setNativeMenuBar(false);
    fill_file_menu(*bar->addMenu("File"));

    const auto edit_selected = [this](bool as_copy) {
        // An index equal to the number of watches stands for a new one at the end. With 5 watches
        // and row 2 selected, Edit passes index 2 and Duplicate passes 5, both with the contents
        // of row 2.
        if (const std::optional<u32> row = selected_row())
            edit(as_copy ? ramwatch_entries().size() : *row, entry_at(*row));
    };
    QMenu& menu = *bar->addMenu("Watches");
    new_ = add_action(menu, "&New Watch\tN", Qt::Key_N,
                      [this] { edit(ramwatch_entries().size(), {}); });
    edit_ =
        add_action(menu, "&Edit Watch\tE", Qt::Key_E, [edit_selected] { edit_selected(false); });
    remove_ = add_action(menu, "&Remove Watch\tR", Qt::Key_R, [this] { remove_selected(); });
    duplicate_ =
        add_action(menu, "Duplicate Watch\tA", Qt::Key_A, [edit_selected] { edit_selected(true); });
    up_ = add_action(menu, "Move Up\tU", Qt::Key_U, [this] { move_selected(-1); });
    down_ = add_action(menu, "Move Down\tD", Qt::Key_D, [this] { move_selected(1); });
    return bar;
}

void RamWatchWindow::fill_file_menu(QMenu& menu) {
    // The setting is held by reference and must outlive the menu, which the globals passed below
    // do. The tick is read afresh whenever the menu opens, as the setting may have changed
    // elsewhere. setChecked() does not emit triggered, so this does not write the setting back.
    const auto add_switch = [&menu](const QString& text, bool& setting) {
        QAction* const action = menu.addAction(text, [&setting](bool on) { setting = on; });
        action->setCheckable(true);
        connect(&menu, &QMenu::aboutToShow, action,
                [action, &setting] { action->setChecked(setting); });
    };
    add_action(menu, "&New list\tCtrl N", Qt::CTRL | Qt::Key_N, ramwatch_clear);
    add_action(menu, "&Open...\tCtrl O", Qt::CTRL | Qt::Key_O,
               [] { ramwatch_open_dialog(WatchLoad::replace); });
    add_action(menu, "&Save\tCtrl S", Qt::CTRL | Qt::Key_S, ramwatch_save);
    add_action(menu, "Sa&ve As...\tCtrl Shift S", Qt::CTRL | Qt::SHIFT | Qt::Key_S,
               ramwatch_save_as);
    add_action(menu, "&Append file...", {}, [] { ramwatch_open_dialog(WatchLoad::append); });
    QMenu* const recent = menu.addMenu("Recent");
    // Rebuilt at each opening, so files used since the last time appear.
    connect(&menu, &QMenu::aboutToShow, [recent] { ramwatch_rebuild_recent_menu(*recent); });
    menu.addSeparator();
    add_switch("Auto-&load", ramwatch_autoload);
    add_switch("Save Window Position", ramwatch_save_position);
    menu.addSeparator();
    menu.addAction("&Close\tAlt F4", this, &QDialog::reject);
}

QLayout* RamWatchWindow::make_buttons_beside_list() {
    QPushButton* const edit_button = button_for("Edit", edit_);
    // Enter then presses Edit.
    edit_button->setDefault(true);
    QPushButton* const add_cheat = tool_button("Add Cheat", [] {});
    add_cheat->setEnabled(false);

    auto* const arrows = new QHBoxLayout;
    arrows->addWidget(arrow_for(Qt::UpArrow, "Move Up", up_));
    arrows->addWidget(arrow_for(Qt::DownArrow, "Move Down", down_));

    auto* const column = new QVBoxLayout;
    column->addWidget(edit_button);
    column->addWidget(button_for("Remove", remove_));
    column->addWidget(button_for("New", new_));
    column->addWidget(button_for("Duplicate", duplicate_));
    column->addWidget(tool_button("Separator", [this] {
        ramwatch_append_separator();
        // The click may have taken the focus from the list; the actions hand it back in
        // add_action().
        list_->setFocus();
    }));
    column->addLayout(arrows);
    column->addStretch();
    column->addWidget(add_cheat);
    return column;
}

QAction* RamWatchWindow::add_action(QMenu& menu, const QString& text, const QKeySequence& key,
                                    std::function<void()> triggered) {
    return menu.addAction(text, key, this, [this, triggered = std::move(triggered)] {
        // The focus moves before the command runs, so the arrow keys work on the list again after
        // a button or menu was used.
        list_->setFocus();
        triggered();
    });
}

// With three rows selected only Remove stays available, since the other four commands work on a
// single row.
void RamWatchWindow::ramwatch_update_buttons() {
    const u32 selected = list_->selected_count();
    for (QAction* const action : {edit_, duplicate_, up_, down_})
        action->setEnabled(selected == 1);
    remove_->setEnabled(selected > 0);
}

std::optional<u32> RamWatchWindow::selected_row() const {
    // A count of one also guarantees that there is a front range to read.
    if (list_->selected_count() != 1)
        return std::nullopt;
    return list_->selected_rows().front().first;
}

void RamWatchWindow::edit(std::size_t index, const RamWatchEntry& entry) {
    EditWatchDialog(index, entry, this).run();
}

void RamWatchWindow::move_selected(int distance) {
    const std::optional<u32> row = selected_row();
    // The target is not checked here: from row 0, moving up gives 0 - 1, which wraps to 4294967295
    // as a u32, and it is left to ramwatch_swap() to refuse it. After a swap the selection follows
    // the watch, so repeated presses keep moving the same one.
    if (row && ramwatch_swap(*row, *row + distance))
        list_->select_rows({{*row + distance, *row + distance}});
}

void RamWatchWindow::remove_selected() {
    std::vector<ItemRange> selection = list_->selected_rows();
    // Removal goes from the bottom up, so the row numbers still to be used stay valid. With rows
    // 1-2 and 5 selected, row 5 goes first; the other way round it would have become row 3 by its
    // turn.
    std::ranges::reverse(selection);
    for (const ItemRange& rows : selection)
        ramwatch_remove(rows.first, rows.last - rows.first + 1);
    // Selection goes by position, so what is left of it would now cover other watches.
    list_->clearSelection();
}

} // namespace kesh
