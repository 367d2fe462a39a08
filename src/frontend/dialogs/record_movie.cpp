/*
 * Runs the Record New Movie dialog and gives back the path, note and options, or nothing when it
 * is left. The widgets themselves hold the choices, and ask reads them after run has returned.
 * While the dialog is open only the path is watched, by check_path, which warns of an existing
 * file but does not disable OK. A separate function asks for the state file that goes with a
 * recording.
 */
#include <QFormLayout>

#include "frontend/dialogs/dialogs.h"
#include "frontend/dialogs/movie_controls.h"
#include "host/host.h"
#include "media/directories.h"

namespace kesh {

namespace {

// The header's room is counted in bytes, and no character is to be cut in two.
std::string fitting_note(const QString& text) {
    std::string note = text.toStdString();
    // If the text already fits, note[size] is the terminating zero and the loop ends at once.
    // Otherwise it steps back while the first byte to be dropped is a UTF-8 continuation byte. If
    // the limit falls inside "é", which is C3 A9, note[size] is A9, so the size shrinks by one and
    // the whole letter goes.
    std::size_t size = std::min(note.size(), movie_note_size);
    while (size > 0 && (note[size] & 0xC0) == 0x80)
        --size;
    note.resize(size);
    return note;
}

class RecordMovieDialog : public Dialog {
public:
    RecordMovieDialog() : Dialog("Record New Movie") {
        auto* const layout = new QVBoxLayout(this);
        auto* const file = add_group<QVBoxLayout>(*layout, "Movie file");
        file->addLayout(make_file_row(*path_, [] {
            FileRequest request = movie_file_request("Save Movie", rom_game_name);
            // A new movie is never one inside an archive.
            request.filters.front().patterns = "*.kmv";
            return host().dialogs.ask_save_file(request);
        }));
        file->addWidget(notice_);

        layout->addWidget(make_label("Author Note: (40 characters maximum)"));
        layout->addWidget(note_);
        // This limit counts UTF-16 units, not bytes, so a note with accented letters can still be
        // too long for the header. That is why ask passes it through fitting_note.
        note_->setMaxLength(movie_note_size);

        auto* const pads = add_group<QFormLayout>(*layout, "Controllers");
        pads->addRow("Player 1:", make_label(pad_kind_text(pad_buttons_in_port(0))));
        pads->addRow("Player 2:", make_label(pad_kind_text(pad_buttons_in_port(1))));
        pads->addRow(three_players_);
        layout->addWidget(from_now_);
        layout->addStretch();
        layout->addWidget(make_buttons());

        // Connected before the name is proposed, so the warning is there from the start if that
        // file exists.
        connect(path_, &QLineEdit::textChanged, [this] { check_path(); });
        path_->setText(proposed_movie_name());
        move_to_window_corner(*this);
    }

    std::optional<RecordMovieChoice> ask() {
        if (!run())
            return std::nullopt;
        return RecordMovieChoice{{.path = path_->text().toStdString(),
                                  .note = fitting_note(note_->text()),
                                  .three_players = three_players_->isChecked()},
                                 from_now_->isChecked()};
    }

private:
    // Whatever has that name would be replaced, be it a movie or not.
    void check_path() {
        const std::string path = path_->text().toStdString();
        std::error_code missing;
        // The path is resolved through program_path for this test only, and ask returns it as
        // typed. A missing file sets the error_code and counts as not existing, without an
        // exception. A directory of that name gives no warning.
        if (std::filesystem::is_regular_file(program_path(path), missing))
            notice_->warn("Warning: File already exists");
        else
            notice_->clear();
    }

    QLineEdit* path_ = new QLineEdit;
    Notice* notice_ = new Notice;
    QLineEdit* note_ = new QLineEdit;
    QCheckBox* three_players_ = new QCheckBox("Record 3 players (3 buttons only)");
    QCheckBox* from_now_ = new QCheckBox("Record from now and make a savestate");
};

} // namespace

std::optional<RecordMovieChoice> gui_record_movie_dialog() {
    return RecordMovieDialog().ask();
}

std::optional<Path> gui_ask_start_state_file() {
    // The shared request would add "qs0" as its extension, so it is replaced to agree with the
    // proposed name, which ends in ".qst".
    FileRequest request = state_file_request("Save state", rom_game_name + "[KMV].qst");
    request.extension = "qst";
    return host().dialogs.ask_save_file(request);
}

} // namespace kesh
