/*
 * Sets up Qt without a screen, and answers modal dialogs from a timer, which still fires while the
 * dialog's own event loop blocks the test.
 */
#include "support/offscreen.h"

#include <clocale>

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kesh::test {

void start_offscreen() {
    if (qApp)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Static because QApplication keeps referring to argc and argv as long as it lives.
    static int argc = 1;
    static char name[] = "kesh";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit, Qt's own statics would be gone before it.
    new QApplication(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
}

void on_next_dialog(std::function<void(QWidget& dialog)> use) {
    auto* const timer = new QTimer(qApp);
    const QPointer<QWidget> already_open = QApplication::activeModalWidget();
    QObject::connect(timer, &QTimer::timeout, [timer, already_open, use = std::move(use)] {
        QWidget* const dialog = QApplication::activeModalWidget();
        if (!dialog || dialog == already_open)
            return;
        // Stopped before `use`, which may run an event loop that would fire the timer again.
        timer->stop();
        use(*dialog);
        timer->deleteLater();
    });
    timer->start(0);
}

} // namespace kesh::test
