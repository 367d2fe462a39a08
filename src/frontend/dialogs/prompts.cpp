// The dialogs that ask for one number.
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "base/text.h"
#include "frontend/config/config.h"
#include "frontend/dialogs/controls.h"
#include "frontend/dialogs/dialogs.h"
#include "media/capture/avi.h"
#include "media/movie/splice.h"
#include "media/report.h"
#include "platform/frames/pacing.h"
#include "platform/video/osd.h"

namespace kesh {

namespace {

// Nine digits always fit an int.
constexpr const char* frame_pattern = "[0-9]{1,9}";
// The minus sign lets a negative size be typed, which gui_avi_split_dialog then turns into 0.
constexpr const char* signed_pattern = "-?[0-9]{1,9}";

// Only `above` has to be given. Without `below` there is no second label, and without `initial`
// the field starts empty.
struct Question {
    QString above;
    QString below = {};
    const char* pattern = frame_pattern;
    QString initial = {};
};

// Asks for one number and enables OK only while the text matches the pattern in full, so ask can
// convert it without a further check.
class Prompt : public Dialog {
public:
    explicit Prompt(const Question& question) : Dialog("Input Prompt") {
        auto* const layout = new QVBoxLayout(this);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(make_label(question.above));
        layout->addWidget(field_);
        if (!question.below.isEmpty())
            layout->addWidget(make_label(question.below));
        QDialogButtonBox* const buttons = make_buttons();
        layout->addWidget(buttons);

        QPushButton* const ok = buttons->button(QDialogButtonBox::Ok);
        // An empty initial text causes no change signal, so OK must start out disabled. A text
        // that is given enables it through the connection below. For that, the connection and the
        // validator must both be in place before setText. A lone "-" is a legal beginning but not
        // acceptable input, so OK stays disabled.
        ok->setEnabled(false);
        connect(field_, &QLineEdit::textChanged,
                [this, ok] { ok->setEnabled(field_->hasAcceptableInput()); });
        field_->setValidator(
            new QRegularExpressionValidator(QRegularExpression(question.pattern), this));
        field_->setText(question.initial);
        field_->selectAll();
        move_to_window_corner(*this);
    }

    std::optional<int> ask() {
        return run() ? std::optional(field_->text().toInt()) : std::nullopt;
    }

private:
    QLineEdit* field_ = new QLineEdit;
};

} // namespace

void gui_avi_split_dialog() {
    Prompt prompt({.above = "Enter max size in megabytes. (recommended 1977 or less)",
                   .below = "AVIs exceeding this size will be split into multiple files.",
                   .pattern = signed_pattern,
                   .initial = QString::number(avi_split_mb)});
    if (const std::optional<int> megabytes = prompt.ask()) {
        // A typed -5 is stored as 0, while 1977 stays 1977.
        avi_split_mb = std::max(*megabytes, 0);
        // The new value goes to the configuration at once, and the outcome of writing it is passed
        // on to media_report.
        media_report(config_write_section("General", "AVI Split MB"));
    }
}

void gui_seek_dialog() {
    Prompt prompt({.above = "Enter the frame you wish to seek to."});
    if (const std::optional<int> frame = prompt.ask()) {
        // This only sets the target and announces it. Nothing here moves to the frame itself.
        video_seek_target = *frame;
        osd_show_message(text_format("Seeking to frame %d", *frame));
    }
}

void gui_splice_dialog() {
    const std::optional<int> frame =
        Prompt({.above = "Enter the frame you wish to rerecord to.",
                .below = "When finished, use Tools->Movie->Input Splice."})
            .ask();
    // Leaving the prompt is no error: without a frame, a default Status stands for success and no
    // message appears. Only a splice_begin that fails is told to the user.
    if (const Status begun = frame ? splice_begin(*frame) : Status(); !begun)
        host().dialogs.tell(begun.error().message, "Operation canceled", MessageIcon::warning);
}

} // namespace kesh
