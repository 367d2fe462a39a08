// The RAM Watch window.
#pragma once

#include <QMenu>

#include "frontend/tools/tool_list.h"
#include "frontend/widgets/dialog.h"
#include "tools/ram_watch/list.h"

class QMenuBar;

namespace kesh {

class RamWatchWindow : public ToolWindow {
public:
    RamWatchWindow();
    ~RamWatchWindow() override;

    void done(int result) override;

    // After a frame.
    void ramwatch_refresh_values();
    // After a change to the list.
    void refresh();

protected:
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QMenuBar* make_menus();
    void fill_file_menu(QMenu& menu);
    QLayout* make_buttons_beside_list();
    QAction* add_action(QMenu& menu, const QString& text, const QKeySequence& key,
                        std::function<void()> triggered);
    void ramwatch_update_buttons();

    // The row that is selected, if it is the only one.
    std::optional<u32> selected_row() const;

    void edit(std::size_t index, const RamWatchEntry& entry);
    void move_selected(int distance);
    void remove_selected();

    ToolList* list_;
    QAction* new_ = nullptr;
    QAction* edit_ = nullptr;
    QAction* remove_ = nullptr;
    QAction* duplicate_ = nullptr;
    QAction* up_ = nullptr;
    QAction* down_ = nullptr;
};

} // namespace kesh
