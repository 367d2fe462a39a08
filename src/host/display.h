// The main window as the place where the picture goes.
#pragma once

#include <optional>
#include <string>

#include "base/pixel_format.h"

namespace kesh {

struct Point {
    int x = 0;
    int y = 0;
};

struct Size {
    int width = 0;
    int height = 0;

    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect&) const = default;
};

// Someone else's pixels, from the top left. The top byte of a 32-bit pixel isn't shown.
struct PictureView {
    const void* pixels = nullptr;
    PixelFormat format = PixelFormat::rgb32;
    Size size;
    int pitch = 0; // bytes from one row to the next
};

struct DisplayMode {
    bool full_screen = false;
    bool vsync = false;
    // In full screen, a 16-bit area of this size that is scaled to the screen. It is widened or
    // heightened to the screen's shape, so that pixels stay square. The screen's mode never
    // changes.
    std::optional<Size> resolution;
};

class Display {
public:
    virtual ~Display() = default;

    // Can't fail: where there is no way to wait for the vertical blank, pictures are shown at once.
    virtual void set_mode(const DisplayMode& mode) = 0;

    // The format that suits the current mode. Pictures of the others are shown as well.
    virtual PixelFormat format() const = 0;

    // What `present` and `mouse_position` measure in: the client area, the screen or the
    // resolution.
    virtual Size area() const = 0;

    // Scales a copy of the picture to `destination` and makes the rest of the area black.
    virtual void present(const PictureView& picture, const Rect& destination) = 0;

    virtual void set_title(const std::string& title) = 0;
    virtual std::string title() const = 0;

    // Whether the main window has the keyboard. Without a screen it always has.
    virtual bool active() const = 0;

    virtual Point mouse_position() const = 0;

    // Offers the picture to other programs, and also `png` as a PNG file unless that is empty.
    virtual void copy_to_clipboard(const PictureView& picture, ByteView png) = 0;
};

} // namespace kesh
