// Qt's message boxes, file dialogs and prompts.
#pragma once

#include <optional>

#include "host/audio.h"
#include "host/dialogs.h"

class QDialog;
class QWidget;

namespace kesh {

// A message box over a window of the front end's own choosing. Escape and the close box give
// `dismissed` where one is given, else the answer of the box's Cancel, No or only button.
Answer desktop_ask(QWidget& owner, Audio& audio, const std::string& text,
                   const std::string& caption, MessageIcon icon, MessageButtons buttons,
                   Answer preferred, std::optional<Answer> dismissed = std::nullopt);

class DesktopDialogs : public Dialogs {
public:
    DesktopDialogs(QWidget& window, Audio& audio) : window_(window), audio_(audio) {}

    using Dialogs::ask;
    Answer ask(const std::string& text, const std::string& caption, MessageIcon icon,
               MessageButtons buttons, Answer preferred) override;
    std::optional<Path> ask_open_file(const FileRequest& request) override;
    std::optional<Path> ask_save_file(const FileRequest& request) override;
    std::optional<Path> ask_directory(const std::string& title, const Path& first) override;
    std::optional<std::size_t> choose(const std::string& title,
                                      const std::vector<std::string>& items) override;

private:
    QWidget* owner() const;
    int run(QDialog& dialog, const std::string& title);
    std::optional<Path> ask_file(const FileRequest& request, bool saving);

    QWidget& window_;
    Audio& audio_;
};

} // namespace kesh
