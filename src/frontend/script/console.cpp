/*
 * Gathers printed text in a string and lets a single-shot timer copy what is new into the widget;
 * after text is dropped, the widget is cleared and filled again.
 */
#include "frontend/script/console.h"

#include "frontend/widgets/qt_text.h"

namespace kesh {

namespace {

constexpr qsizetype longest_text = 249'999;

} // namespace

ScriptConsole::ScriptConsole() {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    outdated_.setSingleShot(true);
    connect(&outdated_, &QTimer::timeout, this, &ScriptConsole::catch_up);
}

void ScriptConsole::print(std::string_view text) {
    // Tested before the new text is added: at 250,000 characters the first 125,000 go.
    if (text_.size() > longest_text)
        drop_first(text_.size() / 2);
    text_ += qt_text(text);
    if (!outdated_.isActive())
        outdated_.start();
}

void ScriptConsole::erase() {
    drop_first(text_.size());
    catch_up();
}

void ScriptConsole::drop_first(qsizetype count) {
    text_.remove(0, count);
    shown_ = 0;
}

void ScriptConsole::catch_up() {
    if (shown_ == 0)
        clear();
    moveCursor(QTextCursor::End);
    insertPlainText(text_.mid(shown_));
    ensureCursorVisible();
    shown_ = text_.size();
}

} // namespace kesh
