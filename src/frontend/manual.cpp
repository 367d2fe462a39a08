/*
 * Hands the manual to its own program and the game notes to whatever the desktop uses for such
 * documents. The Help key chooses between them by what is running. Failures to start come back as
 * an Error for the caller to report.
 */
#include "frontend/manual.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include "base/text.h"
#include "frontend/widgets/qt_text.h"
#include "machine/system.h"
#include "media/directories.h"
#include "media/game.h"

namespace kesh {

namespace {

bool names_a_file(std::string_view setting) {
    // With an error code the test doesn't throw: a path that can't be examined counts as no file.
    std::error_code missing;
    return std::filesystem::is_regular_file(program_path(setting), missing);
}

QString file_of(std::string_view setting) {
    return QFile::decodeName(program_path(setting).c_str());
}

// The place for a game within the document is named by the game's CRC-32.
Status open_game_help() {
    QUrl place = QUrl::fromLocalFile(file_of(gui_game_help_path));
    place.setFragment(QString::number(rom_crc32()));
    if (!QDesktopServices::openUrl(place))
        return Error{
            text_format("No program can show \"%s\".", text_printable(gui_game_help_path).c_str())};
    return {};
}

} // namespace

bool gui_manual_exists() {
    return names_a_file(gui_manual_path);
}

Status gui_open_manual(std::string_view page) {
    if (!QProcess::startDetached(file_of(gui_manual_path), {qt_text(page)}))
        return Error{text_format("Cannot start \"%s\".", text_printable(gui_manual_path).c_str())};
    return {};
}

// If neither has a file to show, the key does nothing and reports no error.
Status gui_open_help() {
    if (system_genesis_started() && names_a_file(gui_game_help_path))
        return open_game_help();
    if (!system_mode && gui_manual_exists())
        return gui_open_manual("index.html");
    return {};
}

} // namespace kesh
