// What a script has printed.
#pragma once

#include <string_view>

#include <QPlainTextEdit>
#include <QTimer>

namespace kesh {

// A script may print thousands of lines before anything is painted, so the widget only catches up
// when events are next handled.
class ScriptConsole : public QPlainTextEdit {
public:
    ScriptConsole();

    // Once it has grown long, it loses its older half.
    void print(std::string_view text);
    void erase();

private:
    void drop_first(qsizetype count);
    void catch_up();

    QString text_;
    qsizetype shown_ = 0; // how much of it the widget has; 0 when that must start over
    QTimer outdated_;
};

} // namespace kesh
