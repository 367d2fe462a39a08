#include "frontend/main_window.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>

#include "frontend/icon.h"
#include "frontend/main_loop.h"
#include "frontend/menus/menu_widget.h"
#include "frontend/menus/menus.h"
#include "frontend/open_file.h"
#include "frontend/screen_mode.h"
#include "frontend/widgets/dialog.h"
#include "frontend/widgets/qt_text.h"
#include "media/report.h"
#include "platform/command_queue.h"
#include "platform/video/video_output.h"

namespace kesh {

namespace {

// The picture's area at a scale factor of 1.
QSizeF unscaled_area() {
    return QSizeF(320, 240) * (video_render_window != 0 ? 2 : 1);
}

} // namespace

MainWindow::MainWindow() : popup_(new QMenu(this)) {
    gui_main_window = this;
    QApplication::setWindowIcon(gui_icon());
    setAcceptDrops(true);

    menuBar()->setNativeMenuBar(false);
    for (const TopMenu& top : menu_bar()) {
        QMenu* const menu = bar_menus_.emplace_back(menuBar()->addMenu(QString()));
        connect(menu, &QMenu::aboutToShow, [menu, &top] {
            menu_load_languages();
            menu_fill(*menu, top.items());
        });
    }
}

MainWindow::~MainWindow() {
    gui_main_window = nullptr;
}

void MainWindow::translate_menu_bar() {
    for (std::size_t i = 0; i < bar_menus_.size(); ++i)
        bar_menus_[i]->setTitle(qt_text(menu_text(menu_bar()[i].text)));
}

// A tap of Alt, or Escape out of a menu, gives the menu bar the keys until Escape or a click: the
// arrows and Escape then go to it and not to the game. It can keep the focus after it has let go of
// the keys, as when the window was left meanwhile, and then shows no item chosen.
bool MainWindow::menu_open() const {
    return popup_->isVisible() || std::ranges::any_of(bar_menus_, &QMenu::isVisible) ||
           (menuBar()->hasFocus() && menuBar()->activeAction());
}

void MainWindow::fit_to_scale() {
    if (!fills_screen())
        resize(size_for_scale());
}

void MainWindow::move_to_stored_position() {
    // It may be on a screen that has gone.
    const QPoint position(gui_window_position.x, gui_window_position.y);
    if (!fills_screen() && QApplication::screenAt(position))
        move(position);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    command_post(CommandId::quit);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
    menu_load_languages();
    menu_fill(*popup_, video_full_screen ? menu_main() : gui_context_menu());
    popup_->popup(event->globalPos());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!std::ranges::any_of(event->mimeData()->urls(), &QUrl::isLocalFile))
        return;
    // After a move the file manager would delete the file.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void MainWindow::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            gui_post([name = qt_local_file(url)] { media_report(gui_open_file_by_type(name)); });
        }
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    if (placed_by_user(*event))
        gui_window_position = {x(), y()};
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    if (isFullScreen()) {
        was_full_screen_ = size() == screen()->size();
    } else if (event->spontaneous() && std::exchange(was_full_screen_, false)) {
        // Any earlier, and Qt would still go by the screen's corner and a window without a frame.
        fit_to_scale();
        move_to_stored_position();
        return;
    }
    if (!placed_by_user(*event) || size() == size_for_scale())
        return;
    // The stored factor is that of the outer rectangle, frame and menu bar included, so that a
    // window made from it is that much larger than the one it was taken from.
    const QSizeF unscaled = unscaled_area();
    const QSize outer = frameGeometry().size();
    gui_scale_factor = static_cast<float>(
        std::min(outer.width() / unscaled.width(), outer.height() / unscaled.height()));
}

// Never so narrow that the menu bar is cut.
QSize MainWindow::size_for_scale() const {
    const QSizeF area = unscaled_area() * gui_checked_scale(gui_scale_factor);
    const QSize bar = menuBar()->sizeHint();
    const auto pixels = [](qreal length) {
        return static_cast<int>(std::ceil(static_cast<float>(length)));
    };
    return {std::max(pixels(area.width()), bar.width()), pixels(area.height()) + bar.height()};
}

bool MainWindow::placed_by_user(const QEvent& event) const {
    return event.spontaneous() && !video_full_screen && !fills_screen() && !isMinimized();
}

MainWindow& main_window() {
    return static_cast<MainWindow&>(*gui_main_window);
}

} // namespace kesh
