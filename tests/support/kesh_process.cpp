/*
 * Starts a private X server and the program under test, each as a child process with a limit on
 * the wait.
 */
#include "support/kesh_process.h"

#include <stdexcept>

namespace kesh::test {

XServer::XServer(const char* screen, int patience_ms, const QStringList& options)
    : patience_ms_(patience_ms) {
    // With -displayfd 1 the server picks a free display and prints its number on standard output,
    // so runs side by side don't collide.
    server_.start("Xvfb",
                  QStringList{"-displayfd", "1", "-noreset", "-screen", "0", screen} + options);
    // Waits for a whole line, as part of the number could arrive first.
    while (!server_.canReadLine()) {
        if (!server_.waitForReadyRead(patience_ms))
            throw std::runtime_error("Xvfb doesn't start");
    }
    display_ = ":" + server_.readLine().trimmed().toStdString();
}

XServer::~XServer() {
    server_.terminate();
    server_.waitForFinished(patience_ms_);
}

std::string XServer::xdotool(const std::string& arguments) const {
    return run_tool("DISPLAY=" + display_ + " timeout 60 xdotool " + arguments);
}

bool kesh_start(QProcess& kesh, const KeshStart& start, int patience_ms) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The test's variables replace inherited ones of the same name.
    for (const auto& [name, value] : start.variables)
        environment.insert(name, value);
    kesh.setProcessEnvironment(environment);
    kesh.setWorkingDirectory(start.directory.c_str());
    kesh.setProcessChannelMode(start.channels);
    kesh.start(KESH_EXECUTABLE, start.arguments);
    return kesh.waitForStarted(patience_ms);
}

} // namespace kesh::test
