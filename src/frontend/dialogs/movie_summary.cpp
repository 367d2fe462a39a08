/*
 * Shows a movie's header as a panel of figures, pads and note, with two notices below. The
 * constructor only places labels that the member initialisers have already made; show_movie then
 * fills them afresh on each call and ends with show_pads. The "Current" column is written once, at
 * construction, while show_pads asks for the pads in the ports again each time it compares them
 * with the movie's.
 */
#include "frontend/dialogs/movie_summary.h"

#include <algorithm>

#include <QFormLayout>

#include "base/text.h"
#include "frontend/dialogs/movie_controls.h"

namespace kesh {

MovieSummary::MovieSummary() {
    auto* const layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    auto* const columns = new QHBoxLayout;
    layout->addLayout(columns);

    auto* const facts = add_group<QFormLayout>(*columns, "Movie");
    facts->addRow("Number of frames:", frames_);
    facts->addRow("Length:", time_);
    facts->addRow("Frame per second:", rate_);
    facts->addRow("Number of rerecords:", rerecords_);
    facts->addRow("Movie version:", version_);
    version_->setMinimumWidth(fontMetrics().averageCharWidth() * 22);

    auto* const pads = add_group<QGridLayout>(*columns, "Controllers");
    pads->addWidget(make_label("Movie"), 0, 1);
    pads->addWidget(make_label("Current"), 0, 2);
    for (int port = 0; port < 2; ++port) {
        pads->addWidget(make_label(QString("Player %1:").arg(port + 1)), port + 1, 0);
        pads->addWidget(pads_[port], port + 1, 1);
        pads->addWidget(make_label(pad_kind_text(pad_buttons_in_port(port))), port + 1, 2);
    }
    // Keeps the "Current" column in place when the movie's text changes between empty, "UNKNOWN"
    // and "6 BUTTONS".
    pads->setColumnMinimumWidth(1, fontMetrics().horizontalAdvance("6 BUTTONS__"));
    // Rows 0 to 2 are in use. The empty row 3 takes the spare height, so the others stay together
    // at the top.
    pads->setRowStretch(3, 1);

    auto* const notes = add_group<QVBoxLayout>(*layout, "Notes");
    notes_->setWordWrap(true);
    notes_->setAlignment(Qt::AlignTop);
    notes_->setFixedHeight(fontMetrics().lineSpacing() * 3);
    // With its width ignored, a long note wraps inside the panel instead of widening the dialog.
    notes_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    notes->addWidget(notes_);
    layout->addWidget(pads_notice_);
    layout->addWidget(players_notice_);
}

void MovieSummary::show_movie(const MovieRecord* movie, const std::string& error) {
    const u32 length = movie ? movie->length : 0;
    // Without a movie this is 60, not 0, because the length is divided by it below. The rate label
    // shows 0 in that case by its own test.
    const u32 rate = movie && movie->pal ? 50 : 60;
    frames_->setText(QString::number(length));
    // For 7530 frames at 60 per second, 7530 / 60 / 60 gives 2 minutes, and the remaining 330
    // frames give 5.5000 s.
    time_->setText(qt_text(text_format("%u min %2.4f s", length / rate / 60,
                                       length % (60 * rate) / static_cast<double>(rate))));
    rate_->setText(QString::number(movie ? rate : 0));
    rerecords_->setText(QString::number(movie ? movie->rerecord_count : 0));
    version_->setText(movie ? qt_text(movie->signature) : QString());
    notes_->setText(qt_text(movie && error.empty() ? movie->note : error));
    players_notice_->inform(
        movie && movie->three_players
            ? "3 players movie.  Configure controllers with Teamplay and 3 buttons setting"
            : "");
    show_pads(movie);
}

void MovieSummary::show_pads(const MovieRecord* movie) {
    const std::array<int, 2> types = movie ? movie->controller_types : std::array{0, 0};
    for (int port = 0; port < 2; ++port)
        pads_[port]->setText(pad_kind_text(types[port]));

    // An exact match needs no notice. If the ports hold 6 and 6, a movie with 3 and 6 is announced
    // as loadable, while one with 0 and 6 gets the warning.
    if (!movie || types == std::array{pad_buttons_in_port(0), pad_buttons_in_port(1)})
        pads_notice_->clear();
    else if (std::ranges::all_of(types, [](int buttons) { return buttons == 3 || buttons == 6; }))
        pads_notice_->inform("Controller settings will be loaded from movie.");
    else
        pads_notice_->warn("Warning: Controller settings cannot be loaded from movie.");
}

} // namespace kesh
