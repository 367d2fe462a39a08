// The central widget of the main window, which shows the picture.
#pragma once

#include "host/display.h"

class QMainWindow;

namespace kesh {

class DesktopDisplay : public Display {
public:
    explicit DesktopDisplay(QMainWindow& window);

    void set_mode(const DisplayMode& mode) override;
    PixelFormat format() const override;
    Size area() const override;
    void present(const PictureView& picture, const Rect& destination) override;
    void set_title(const std::string& title) override;
    std::string title() const override;
    bool active() const override;
    Point mouse_position() const override;
    void copy_to_clipboard(const PictureView& picture, ByteView png) override;

private:
    class Screen;

    QMainWindow& window_;
    Screen& screen_; // the window owns it
    std::optional<Size> resolution_;
};

} // namespace kesh
