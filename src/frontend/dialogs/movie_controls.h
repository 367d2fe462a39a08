// What Record New Movie and Play Movie have in common.
#pragma once

#include <QLineEdit>

#include "frontend/dialogs/controls.h"

namespace kesh {

// 3 or 6, for the pad that is in a port now.
int pad_buttons_in_port(int port);

// "3 BUTTONS", "6 BUTTONS" or "UNKNOWN".
QString pad_kind_text(int buttons);

// The running game's name in the movie directory.
QString proposed_movie_name();

// These start in the movie directory.
FileRequest movie_file_request(std::string title, std::string name);
FileRequest state_file_request(std::string title, std::string name);

// The field, followed by a button "..." that puts what `ask` gives into it.
QHBoxLayout* make_file_row(QLineEdit& field, std::function<std::optional<Path>()> ask);

} // namespace kesh
