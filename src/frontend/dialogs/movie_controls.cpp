/*
 * Builds the pieces shared by the movie dialogs: pad descriptions, the proposed movie name,
 * requests for the file dialog and a row for typing or choosing a path. Both public request
 * functions go through one helper, which starts in the movie directory and offers "All Files" as
 * the second filter. The row's button only sets the text of the field, so a chosen file reaches
 * the dialog through the same change signal as a typed one.
 */
#include "frontend/dialogs/movie_controls.h"

#include <QToolButton>

#include "machine/controllers.h"
#include "media/directories.h"

namespace kesh {

namespace {

FileRequest file_request(std::string title, std::string name, FileFilter filter,
                         std::string extension) {
    return {.title = std::move(title),
            .directory = program_path(movie_directory),
            .name = std::move(name),
            .filters = {std::move(filter), {"All Files", "*"}},
            .extension = std::move(extension)};
}

} // namespace

int pad_buttons_in_port(int port) {
    return io_pad(port).six_button() ? 6 : 3;
}

QString pad_kind_text(int buttons) {
    return buttons == 3 || buttons == 6 ? QString::number(buttons) + " BUTTONS" : "UNKNOWN";
}

QString proposed_movie_name() {
    return qt_text(game_file_name(movie_directory, ".kmv"));
}

FileRequest movie_file_request(std::string title, std::string name) {
    return file_request(std::move(title), std::move(name), {"Kesh Movie", "*.kmv*"}, "kmv");
}

FileRequest state_file_request(std::string title, std::string name) {
    return file_request(std::move(title), std::move(name), {"State Files", "*.qs*"}, "qs0");
}

QHBoxLayout* make_file_row(QLineEdit& field, std::function<std::optional<Path>()> ask) {
    field.setMinimumWidth(field.fontMetrics().averageCharWidth() * 56);
    auto* const browse = new QToolButton;
    browse->setText("...");
    // The field is held by reference and must outlive this connection. When `ask` gives nothing,
    // the text stays as it was.
    QObject::connect(browse, &QToolButton::clicked, [&field, ask = std::move(ask)] {
        if (const std::optional<Path> path = ask())
            field.setText(qt_text(path->native()));
    });
    auto* const row = new QHBoxLayout;
    row->addWidget(&field);
    row->addWidget(browse);
    return row;
}

} // namespace kesh
