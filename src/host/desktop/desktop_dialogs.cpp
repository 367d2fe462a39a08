/*
 * Shows message boxes, file choosers and a plain list as modal Qt dialogs and turns their results
 * into the host's own types. They all pass through run_dialog(), which counts the dialog and
 * silences the sound before it blocks. DesktopDialogs opens them over the modal dialog that is
 * active, or else over its window. Where a path or an item is asked for, cancelling gives an empty
 * optional.
 */
#include "host/desktop/desktop_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesh {

namespace {

QMessageBox::Icon icon_of(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::none: break;
    case MessageIcon::information: return QMessageBox::Information;
    case MessageIcon::question: return QMessageBox::Question;
    case MessageIcon::warning: return QMessageBox::Warning;
    case MessageIcon::error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttons_of(MessageButtons buttons) {
    using enum QMessageBox::StandardButton;
    switch (buttons) {
    case MessageButtons::ok: break;
    case MessageButtons::ok_cancel: return Ok | Cancel;
    case MessageButtons::yes_no: return Yes | No;
    case MessageButtons::yes_no_cancel: return Yes | No | Cancel;
    case MessageButtons::abort_retry_ignore: return Abort | Retry | Ignore;
    }
    return Ok;
}

QMessageBox::StandardButton button_of(Answer answer) {
    using enum QMessageBox::StandardButton;
    switch (answer) {
    case Answer::ok: return Ok;
    case Answer::cancel: return Cancel;
    case Answer::yes: return Yes;
    case Answer::no: return No;
    case Answer::abort: return Abort;
    case Answer::retry: return Retry;
    case Answer::ignore: return Ignore;
    }
    return NoButton;
}

// Cancel has no case of its own: it shares the default with whatever else closes a box.
Answer answer_of(int button) {
    switch (button) {
    case QMessageBox::Ok: return Answer::ok;
    case QMessageBox::Yes: return Answer::yes;
    case QMessageBox::No: return Answer::no;
    case QMessageBox::Abort: return Answer::abort;
    case QMessageBox::Retry: return Answer::retry;
    case QMessageBox::Ignore: return Answer::ignore;
    default: return Answer::cancel;
    }
}

std::optional<Path> chosen_path(const QFileDialog& dialog) {
    const QStringList paths = dialog.selectedFiles();
    if (paths.isEmpty())
        return std::nullopt;
    // encodeName() gives the bytes that the file system uses, the reverse of decodeName() for the
    // paths that go in.
    return QFile::encodeName(paths.constFirst()).toStdString();
}

int run_dialog(QDialog& dialog, Audio& audio, const std::string& title) {
    // Has to live until exec() returns, so that the dialog counts for as long as it is open.
    const DialogCount counted;
    // The ring would otherwise repeat its last sound while the dialog is open.
    audio.clear();
    dialog.setWindowTitle(QString::fromStdString(title));
    return dialog.exec();
}

} // namespace

// `dismissed` tells closing the box apart from pressing a button. With yes_no and a `dismissed` of
// cancel, Escape gives cancel while No still gives no. Without it, Qt picks the escape button
// among those shown.
Answer desktop_ask(QWidget& owner, Audio& audio, const std::string& text,
                   const std::string& caption, MessageIcon icon, MessageButtons buttons,
                   Answer preferred, std::optional<Answer> dismissed) {
    QMessageBox box(icon_of(icon), {}, QString::fromStdString(text), buttons_of(buttons), &owner);
    // Qt would choose by the desktop's order of buttons, which puts No first on some.
    box.setDefaultButton(button_of(preferred));
    // The text may quote a file's name or contents, which must not be taken for markup.
    box.setTextFormat(Qt::PlainText);
    // Escape and the close box press the box's escape button, which is then one that isn't shown.
    QPushButton* unseen = nullptr;
    if (dismissed) {
        unseen = box.addButton(QString(), QMessageBox::RejectRole);
        unseen->hide();
        box.setEscapeButton(unseen);
    }
    const int result = run_dialog(box, audio, caption);
    // The unseen button isn't a standard one, so the box's result can't identify it and the
    // pressed button is compared instead.
    return unseen && box.clickedButton() == unseen ? *dismissed : answer_of(result);
}

Answer DesktopDialogs::ask(const std::string& text, const std::string& caption, MessageIcon icon,
                           MessageButtons buttons, Answer preferred) {
    return desktop_ask(*owner(), audio_, text, caption, icon, buttons, preferred);
}

std::optional<Path> DesktopDialogs::ask_open_file(const FileRequest& request) {
    return ask_file(request, false);
}

std::optional<Path> DesktopDialogs::ask_save_file(const FileRequest& request) {
    return ask_file(request, true);
}

std::optional<Path> DesktopDialogs::ask_directory(const std::string& title, const Path& first) {
    QFileDialog dialog(owner());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setDirectory(QFile::decodeName(first.c_str()));
    return run(dialog, title) == QDialog::Accepted ? chosen_path(dialog) : std::nullopt;
}

std::optional<std::size_t> DesktopDialogs::choose(const std::string& title,
                                                  const std::vector<std::string>& items) {
    // The layout makes `list` and `buttons` children of the dialog. Being declared after it, they
    // are destroyed first and leave it, so it doesn't try to delete them.
    QDialog dialog(owner());
    QVBoxLayout layout(&dialog);
    QListWidget list;
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout.addWidget(&list);
    layout.addWidget(&buttons);
    dialog.resize(440, 300);

    for (const std::string& item : items)
        list.addItem(QString::fromStdString(item));
    // An empty list has no row 0 and its current row stays -1, so even OK then returns nothing.
    list.setCurrentRow(0);
    QObject::connect(&list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    QObject::connect(&buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(&buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    if (run(dialog, title) != QDialog::Accepted || list.currentRow() < 0)
        return std::nullopt;
    return list.currentRow();
}

QWidget* DesktopDialogs::owner() const {
    QWidget* const modal = QApplication::activeModalWidget();
    return modal ? modal : &window_;
}

int DesktopDialogs::run(QDialog& dialog, const std::string& title) {
    return run_dialog(dialog, audio_, title);
}

// Shared by opening, which takes existing files alone, and saving, which takes any name.
// `filter_number` counts from 1 and goes both ways: it selects the first filter shown and receives
// the one that was used.
std::optional<Path> DesktopDialogs::ask_file(const FileRequest& request, bool saving) {
    QStringList filters;
    for (const FileFilter& filter : request.filters)
        filters += QString::fromStdString(filter.name + " (" + filter.patterns + ")");
    // Without a name, an extension of "avi" proposes "default.avi". Without either, the proposal
    // ends in an empty file name and just the directory is set.
    const bool unnamed = request.name.empty() && !request.extension.empty();
    const Path proposal =
        request.directory / (unnamed ? "default." + request.extension : request.name);

    QFileDialog dialog(owner());
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    // Needs the filters to be set already. A number outside the list yields an empty text instead
    // of a failed access.
    if (request.filter_number)
        dialog.selectNameFilter(filters.value(*request.filter_number - qsizetype{1}));
    // Added to a name that is typed without an extension.
    dialog.setDefaultSuffix(QString::fromStdString(request.extension));
    // The proposal is split again because the name may contain directories: "/a" with "b/c.avi"
    // opens "/a/b" and selects "c.avi".
    dialog.setDirectory(QFile::decodeName(proposal.parent_path().c_str()));
    dialog.selectFile(QFile::decodeName(proposal.filename().c_str()));

    if (run(dialog, request.title) != QDialog::Accepted)
        return std::nullopt;
    // Reached after acceptance alone, so cancelling leaves the caller's number as it was. A filter
    // that isn't in the list gives -1 + 1 = 0.
    if (request.filter_number)
        *request.filter_number = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return chosen_path(dialog);
}

} // namespace kesh
