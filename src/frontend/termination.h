// The ends of the process that the user didn't choose from the window.
#pragma once

#include <QSocketNotifier>

namespace kesh {

// While it lives, SIGTERM, SIGINT and SIGHUP close Kesh as the Quit command does, and a call of
// exit(), by a script for one, saves what a normal close saves. A second signal kills.
class TerminationGuard {
public:
    TerminationGuard();
    TerminationGuard(const TerminationGuard&) = delete;
    TerminationGuard& operator=(const TerminationGuard&) = delete;
    ~TerminationGuard();

private:
    QSocketNotifier notifier_;
};

} // namespace kesh
