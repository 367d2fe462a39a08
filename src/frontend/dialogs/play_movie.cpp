/*
 * Runs the Play Movie dialog and turns the choices into a MoviePlayRequest, or nothing when it is
 * left. A change in either path field makes read_movie or read_state look at the named file and
 * keep the result in pending_movie_ or state_frame_. Then refresh derives the summary, the notices
 * and the enabled buttons from these two and the options. Browsing and dropping a movie only set a
 * field's text, so they take the same way. At the end ask reads the members once run has returned.
 */
#include <QDropEvent>
#include <QMimeData>
#include <QRadioButton>

#include "frontend/dialogs/dialogs.h"
#include "frontend/dialogs/movie_controls.h"
#include "frontend/dialogs/movie_summary.h"
#include "host/host.h"
#include "media/archive/archive.h"
#include "media/directories.h"
#include "media/state.h"
#include "media/state_image.h"

namespace kesh {

namespace {

// Gives an empty string when there is no URL or the first one is not a local file. Of several
// dropped files only the first counts.
QString dropped_file(const QDropEvent& event) {
    return event.mimeData()->urls().value(0).toLocalFile();
}

// The file dialog opens at what the field names.
std::optional<Path> browse(FileRequest (*request)(std::string, std::string), const char* title,
                           const QLineEdit& field) {
    // The field may name a member inside an archive. The name is cut to the length that
    // archive_outer_size gives, so that the file dialog opens at the outer file.
    std::string name = field.text().toStdString();
    name.resize(archive_outer_size(name, program_path));
    return host().dialogs.ask_open_file(request(title, name.empty() ? Path() : program_path(name)));
}

// Most widgets exist before the constructor's body runs, and the add_ functions only place them.
// The exceptions are play_ and resume_, which stay null until add_buttons has made them.
class PlayMovieDialog : public Dialog {
public:
    PlayMovieDialog() : Dialog("Play Movie") {
        auto* const layout = new QVBoxLayout(this);
        add_movie_file(*layout);
        layout->addWidget(summary_);
        add_start(*layout);
        layout->addStretch();
        add_buttons(*layout);

        // These connections must follow add_buttons, since each of them leads to refresh, which
        // uses play_ and resume_.
        connect(movie_field_, &QLineEdit::textChanged, [this] { read_movie(); });
        connect(state_field_, &QLineEdit::textChanged, [this] { read_state(); });
        connect(from_state_, &QRadioButton::toggled, [this] { refresh(); });
        connect(read_only_, &QCheckBox::toggled, [this] { refresh(); });
        // Setting the text after connecting makes read_movie run for the proposed name, so the
        // dialog opens with that movie already examined.
        movie_field_->setText(proposed_movie_name());

        // A field would take a drop for text.
        movie_field_->setAcceptDrops(false);
        state_field_->setAcceptDrops(false);
        setAcceptDrops(true);
        move_to_window_corner(*this);
    }

    // Both buttons that accept are enabled by refresh only when there is a movie, so
    // pending_movie_ holds a header wherever it is dereferenced here. Enabling one of them without
    // a movie would break that.
    std::optional<MoviePlayRequest> ask() {
        if (!run())
            return std::nullopt;
        // The header's path names the member that was chosen from an archive.
        return MoviePlayRequest{.path = pending_movie_->path,
                                .read_only = read_only_->isChecked(),
                                .clear_sram = clear_sram_->isChecked(),
                                // From a reset, a movie that needs a state could only go out of
                                // step, so it starts from the state whichever start is chosen.
                                .state_path = needs_state() ? state_path() : Path(),
                                .resume_recording = resume_chosen_};
    }

private:
    void add_movie_file(QBoxLayout& layout) {
        auto* const group = add_group<QVBoxLayout>(layout, "Movie file");
        group->addLayout(make_file_row(*movie_field_, [this] {
            return browse(movie_file_request, "Load Movie", *movie_field_);
        }));
        group->addLayout(make_row({read_only_, clear_sram_}));
        clear_sram_->setChecked(true);
    }

    void add_start(QBoxLayout& layout) {
        auto* const group = add_group<QVBoxLayout>(layout, "Start");
        // Radio buttons with the same parent exclude each other, so the toggled signal of
        // from_state_ reports a change in either direction and this one need not be a member.
        auto* const from_start = new QRadioButton("Play from start");
        from_start->setChecked(true);
        group->addLayout(make_row({from_start, from_state_, state_required_}));
        group->addLayout(make_file_row(*state_field_, [this] {
            return browse(state_file_request, "Load state", *state_field_);
        }));
        group->addLayout(
            make_row({make_label("Frame number:"), state_frame_label_, state_notice_}));
    }

    void add_buttons(QBoxLayout& layout) {
        QDialogButtonBox* const box = make_buttons(QDialogButtonBox::Cancel);
        play_ = box->addButton("Play Movie", QDialogButtonBox::AcceptRole);
        // The flag must be set before accept, because ask reads it as soon as run returns. The
        // ActionRole given below does not make the button box emit accepted, so the lambda closes
        // the dialog itself.
        resume_ = make_button("Resume record from savestate", [this] {
            resume_chosen_ = true;
            accept();
        });
        box->addButton(resume_, QDialogButtonBox::ActionRole);
        layout.addWidget(box);
        play_->setDefault(true);
    }

    void dragEnterEvent(QDragEnterEvent* event) override {
        // Qt delivers a drop only after the drag was accepted here, so dropEvent can take the file
        // name without testing it again.
        event->setAccepted(!dropped_file(*event).isEmpty());
    }

    void dropEvent(QDropEvent* event) override { movie_field_->setText(dropped_file(*event)); }

    Path state_path() const { return program_path(state_field_->text().toStdString()); }

    // True when the user chose to start from a state or the movie's header demands one, whatever
    // the radio buttons say.
    bool needs_state() const {
        return from_state_->isChecked() || (pending_movie_ && pending_movie_->from_state_flag);
    }

    // Runs at each change of the text, so a half-typed path simply leaves an error for refresh to
    // show. A write-protected movie ticks "Read only" and locks it. Any other readable movie sets
    // the box to the default, replacing an earlier choice. If no header can be read, the box is
    // unlocked but keeps its tick.
    void read_movie() {
        pending_movie_ = movie_read_header(movie_field_->text().toStdString());
        const bool write_protected = pending_movie_ && pending_movie_->read_only();
        read_only_->setEnabled(!write_protected);
        if (pending_movie_)
            read_only_->setChecked(write_protected || movie_default_read_only);
        // The box signals only when its tick really changes, so refresh has to be called here as
        // well.
        refresh();
    }

    void read_state() {
        const Path path = state_path();
        const Result<u32> frame = state_probe_frame(path);
        state_frame_ = frame && state_check_file(path) ? std::optional(*frame) : std::nullopt;
        // Naming a state also selects starting from it, even if the state turns out to be
        // unusable.
        from_state_->setChecked(true);
        refresh();
    }

    // Says what is wrong with the state, and returns whether the movie can start from it.
    bool judge_state() {
        // An empty state_frame_ compares as less than any number, so an unreadable state is never
        // too late. A state on the last frame still counts: with a length of 1000, frame 1000 is
        // accepted and 1001 is not.
        const bool too_late = pending_movie_ && state_frame_ > pending_movie_->length;
        state_frame_label_->setText(state_frame_ ? QString::number(*state_frame_) : QString());
        if (too_late)
            state_notice_->warn("Warning: The savestate is after the end of the movie");
        else if (!state_frame_ && !state_field_->text().isEmpty())
            state_notice_->warn("Warning: Invalid save state");
        else
            state_notice_->clear();
        return state_frame_ && !too_late;
    }

    void refresh() {
        const MovieRecord* const movie = pending_movie_ ? &*pending_movie_ : nullptr;
        const bool state_usable = judge_state();
        // A bad state blocks playing only if one is needed. When playing from the start a movie
        // that needs none, the state's warning stays visible but the movie can be played.
        const bool playable = movie && (state_usable || !needs_state());
        if (!movie)
            summary_->show_movie(nullptr, pending_movie_.error().message);
        else
            summary_->show_movie(movie, playable ? "" : "ERROR: Problem loading savestate.");
        if (movie && movie->from_state_flag)
            state_required_->warn("Savestate required !");
        else
            state_required_->clear();

        clear_sram_->setEnabled(!from_state_->isChecked());
        play_->setEnabled(playable);
        // Continuing a recording needs a usable state to go on from and a movie that is not opened
        // as read only.
        resume_->setEnabled(playable && from_state_->isChecked() && !read_only_->isChecked());
    }

    // Begins as an error, so the dialog treats the movie as absent until a header has been read.
    Result<MovieRecord> pending_movie_ = Error{};
    std::optional<u32> state_frame_; // nothing unless the running machine can load the state
    bool resume_chosen_ = false;

    QLineEdit* movie_field_ = new QLineEdit;
    QCheckBox* read_only_ = new QCheckBox("Read only");
    QCheckBox* clear_sram_ = new QCheckBox("Clear SRAM");
    MovieSummary* summary_ = new MovieSummary;
    QRadioButton* from_state_ = new QRadioButton("Play from savestate");
    Notice* state_required_ = new Notice;
    QLineEdit* state_field_ = new QLineEdit;
    QLabel* state_frame_label_ = make_label();
    Notice* state_notice_ = new Notice;
    QPushButton* play_ = nullptr;
    QPushButton* resume_ = nullptr;
};

} // namespace

std::optional<MoviePlayRequest> gui_play_movie_dialog() {
    return PlayMovieDialog().ask();
}

} // namespace kesh
