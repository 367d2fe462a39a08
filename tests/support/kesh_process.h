// The real program, for the tests that work it from outside as a user would.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QProcess>
#include <QStringList>

#include "support/files.h"

namespace kesh::test {

// An X server of its own, on the display that it chose. Throws when it doesn't start.
class XServer {
public:
    XServer(const char* screen, int patience_ms, const QStringList& options = {});
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer();

    const std::string& display() const { return display_; }

    // What xdotool prints when it is run on this display.
    std::string xdotool(const std::string& arguments) const;

private:
    QProcess server_;
    std::string display_;
    int patience_ms_;
};

struct KeshStart {
    Path directory;
    QStringList arguments;
    // Set beside the system's environment.
    std::vector<std::pair<QString, QString>> variables;
    QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels;
};

// False when it doesn't start within the patience.
bool kesh_start(QProcess& kesh, const KeshStart& start, int patience_ms);

} // namespace kesh::test
