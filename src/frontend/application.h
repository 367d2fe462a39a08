// Start-up and shutdown.
#pragma once

#include "base/file.h"
#include "frontend/main_window.h"
#include "frontend/tool_query.h"
#include "host/desktop/desktop_host.h"

namespace kesh {

// Kesh, ready for the first pass of the main loop. It needs a QApplication, and there is one at a
// time. Destroying it closes the game and writes the configuration.
class Application {
public:
    // Kesh.cfg, language.dat and all relative names are looked for in `program_dir`.
    explicit Application(const Path& program_dir);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

private:
    MainWindow window_;
    DesktopHost host_{window_};
    ToolQueryServer tool_query_;
};

// Puts on the disk all that must outlast the process: the movie, the battery RAM, the dumps and the
// configuration. It leaves no game, picture or sound, and does nothing without an Application.
void gui_shutdown();

} // namespace kesh
