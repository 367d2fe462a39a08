// The part of Play Movie that tells what a movie's header holds.
#pragma once

#include "frontend/dialogs/controls.h"
#include "media/movie/movie.h"

namespace kesh {

class MovieSummary : public QWidget {
public:
    MovieSummary();

    // Without a movie the figures are 0. An error takes the place of the author's note.
    void show_movie(const MovieRecord* movie, const std::string& error);

private:
    void show_pads(const MovieRecord* movie);

    QLabel* frames_ = make_label();
    QLabel* time_ = make_label();
    QLabel* rate_ = make_label();
    QLabel* rerecords_ = make_label();
    QLabel* version_ = make_label();
    QLabel* notes_ = make_label();
    std::array<QLabel*, 2> pads_{make_label(), make_label()};
    Notice* pads_notice_ = new Notice;
    Notice* players_notice_ = new Notice;
};

} // namespace kesh
