#include <clocale>

#include <QApplication>

#include "frontend/application.h"
#include "frontend/command_line.h"
#include "frontend/main_loop.h"
#include "frontend/termination.h"

int main(int argc, char** argv) {
    // Qt takes its own options out of the arguments.
    const QApplication qt(argc, argv);
    // Files and scripts write numbers with a point, whatever the user's language.
    std::setlocale(LC_NUMERIC, "C");

    std::error_code ignored;
    const kesh::TerminationGuard termination;
    const kesh::Application application(std::filesystem::current_path(ignored));
    kesh::cmdline_parse({argv + 1, argv + argc});
    while (kesh::gui_running)
        kesh::gui_run_pass();
}
