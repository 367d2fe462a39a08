#include "frontend/termination.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <sys/eventfd.h>
#include <unistd.h>

#include "frontend/application.h"
#include "platform/command_queue.h"

namespace kesh {

namespace {

// Carries a signal over to Qt's event handling.
int signal_event = -1;

void note_signal(int) {
    const int error = errno;
    eventfd_write(signal_event, 1);
    errno = error;
}

void handle_signals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        // Whoever starts Kesh with a signal ignored, as nohup does, means it.
        struct sigaction before {};
        if (sigaction(number, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            sigaction(number, &action, nullptr);
    }
}

void on_signal() {
    eventfd_t count = 0;
    eventfd_read(signal_event, &count);
    // No command runs under a modal dialog, and closing that would answer for the user.
    if (QApplication::activeModalWidget())
        std::exit(EXIT_SUCCESS);
    command_post(CommandId::quit);
}

// exit() destroys the thread's objects before any static one, so all of Kesh is still whole here.
struct ExitWatch {
    ~ExitWatch() {
        if (!armed)
            return;
        gui_shutdown();
        // Windows and threads live on, so the statics must not be destroyed under them. The
        // handler that is registered last runs first.
        on_exit(
            [](int status, void*) {
                std::fflush(nullptr);
                std::_Exit(status);
            },
            nullptr);
    }

    bool armed = false;
};

thread_local ExitWatch exit_watch;

} // namespace

TerminationGuard::TerminationGuard() : notifier_(eventfd(0, EFD_CLOEXEC), QSocketNotifier::Read) {
    signal_event = static_cast<int>(notifier_.socket());
    QObject::connect(&notifier_, &QSocketNotifier::activated, on_signal);
    handle_signals(note_signal);
    exit_watch.armed = true;
}

TerminationGuard::~TerminationGuard() {
    exit_watch.armed = false;
    handle_signals(SIG_DFL);
    notifier_.setEnabled(false);
    close(signal_event);
}

} // namespace kesh
