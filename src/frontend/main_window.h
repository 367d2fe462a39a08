// The main window: its menus, its place on the desktop, and the files that are dropped on it. The
// host fills it with the picture and reads its keys.
#pragma once

#include <vector>

#include <QMainWindow>

namespace kesh {

class MainWindow : public QMainWindow {
public:
    MainWindow();
    ~MainWindow() override;

    // Puts the menu bar in the current language. A menu's items are made as it opens.
    void translate_menu_bar();
    // Also while the menu bar has the keys.
    bool menu_open() const;

    // These leave a window alone that fills the screen.
    void fit_to_scale();
    void move_to_stored_position();

private:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QSize size_for_scale() const;
    bool fills_screen() const { return isMaximized() || isFullScreen() || was_full_screen_; }
    bool placed_by_user(const QEvent& event) const;

    std::vector<QMenu*> bar_menus_; // the window owns these
    QMenu* popup_;
    bool was_full_screen_ = false; // until the desktop has made it a window again
};

// That of the Application.
MainWindow& main_window();

} // namespace kesh
