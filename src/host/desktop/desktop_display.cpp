/*
 * Copies each presented picture into a Scene as 32-bit pixels and paints it before returning,
 * either through a plain widget's paint event or through a vsync window laid over that widget. The
 * mode picks the route and the units: with a full-screen resolution, area() gives a virtual
 * surface about that large, and destinations and mouse positions count in its units rather than in
 * widget pixels. The Scene keeps what it was last given, so a later paint event shows the same
 * picture again.
 */
#include "host/desktop/desktop_display.h"

#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMimeData>
#include <QScreen>
#include <QVBoxLayout>

#include "host/desktop/vsync_window.h"

namespace kesh {

namespace {

// A copy in the one format that Qt draws without converting. `image` is reused where it fits.
void copy_picture(QImage& image, const PictureView& picture) {
    const auto* const pixels = static_cast<const uchar*>(picture.pixels);
    const QSize size(picture.size.width, picture.size.height);
    if (picture.format != PixelFormat::rgb32) {
        const QImage::Format format =
            picture.format == PixelFormat::rgb565 ? QImage::Format_RGB16 : QImage::Format_RGB555;
        // QImage only borrows the caller's pixels here; the conversion makes the copy that may
        // outlive them.
        image = QImage(pixels, size.width(), size.height(), picture.pitch, format)
                    .convertToFormat(QImage::Format_RGB32);
        return;
    }

    if (image.size() != size)
        image = QImage(size, QImage::Format_RGB32);
    // Row by row, as the pitch in bytes may be more than the width takes up.
    for (int y = 0; y < size.height(); ++y) {
        const auto* const from = reinterpret_cast<const u32*>(pixels + y * picture.pitch);
        // Format_RGB32 wants 0xFF in the top byte, whatever the source has there: 0x00123456
        // becomes 0xFF123456.
        std::transform(from, from + size.width(), reinterpret_cast<u32*>(image.scanLine(y)),
                       [](u32 pixel) { return pixel | 0xFF000000; });
    }
}

} // namespace

class DesktopDisplay::Screen : public QWidget {
public:
    explicit Screen(QWidget& parent) : QWidget(&parent) {
        // Qt then doesn't clear the widget before a paint, so the scene has to cover the whole
        // rectangle.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        layout_.setContentsMargins({});
    }

    void set_vsync(bool wanted) {
        if (!wanted) {
            vsync_window_ = nullptr;
            vsync_container_.reset();
        } else if (!vsync_window_) {
            auto window = std::make_unique<VsyncWindow>(scene);
            // An unusable window is freed on return and vsync_window_ stays null, so draw() goes
            // on with repaint().
            if (!window->usable())
                return;
            vsync_window_ = window.get();
            vsync_container_.reset(createWindowContainer(window.release(), this));
            vsync_container_->setFocusPolicy(Qt::NoFocus);
            layout_.addWidget(vsync_container_.get());
        }
    }

    // At once, since frames may follow each other without a return to the event loop.
    void draw() {
        if (vsync_window_)
            vsync_window_->draw();
        else
            repaint();
    }

    Scene scene;

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        scene.paint(painter, rect());
    }

    QVBoxLayout layout_{this};
    // Declared after the scene and the layout so that it is destroyed before them, and before
    // QWidget deletes its remaining children.
    std::unique_ptr<QWidget> vsync_container_;
    VsyncWindow* vsync_window_ = nullptr; // the container owns it
};

DesktopDisplay::DesktopDisplay(QMainWindow& window)
    : window_(window), screen_(*new Screen(window)) {
    window.setCentralWidget(&screen_);
    screen_.setFocus();
}

void DesktopDisplay::set_mode(const DisplayMode& mode) {
    resolution_ = mode.full_screen ? mode.resolution : std::nullopt;
    window_.setWindowState(window_.windowState().setFlag(Qt::WindowFullScreen, mode.full_screen));
    screen_.setCursor(mode.full_screen ? Qt::BlankCursor : Qt::ArrowCursor);
    screen_.set_vsync(mode.vsync);
}

PixelFormat DesktopDisplay::format() const {
    return resolution_ || window_.screen()->depth() <= 16 ? PixelFormat::rgb565
                                                          : PixelFormat::rgb32;
}

Size DesktopDisplay::area() const {
    const QSize surface = screen_.size();
    if (!resolution_ || surface.isEmpty())
        return {surface.width(), surface.height()};
    // The smallest size of the surface's shape that covers the resolution: 640x480 on a 1920x1080
    // surface gives 853x480.
    const QSize area =
        surface.scaled(resolution_->width, resolution_->height, Qt::KeepAspectRatioByExpanding);
    return {area.width(), area.height()};
}

void DesktopDisplay::present(const PictureView& picture, const Rect& destination) {
    Scene& scene = screen_.scene;
    copy_picture(scene.picture, picture);
    scene.destination = {destination.x, destination.y, destination.width, destination.height};
    scene.area = {area().width, area().height};
    screen_.draw();
}

void DesktopDisplay::set_title(const std::string& title) {
    window_.setWindowTitle(QString::fromStdString(title));
}

std::string DesktopDisplay::title() const {
    return window_.windowTitle().toStdString();
}

bool DesktopDisplay::active() const {
    return QApplication::activeWindow() == &window_ || QApplication::platformName() == u"offscreen";
}

Point DesktopDisplay::mouse_position() const {
    const QPoint position = screen_.mapFromGlobal(QCursor::pos());
    // From widget pixels to units of area(): x 960 in a widget 1920 wide becomes 426 where the
    // area is 853 wide. The max() avoids a division by zero while the widget has no size.
    return {position.x() * area().width / std::max(screen_.width(), 1),
            position.y() * area().height / std::max(screen_.height(), 1)};
}

void DesktopDisplay::copy_to_clipboard(const PictureView& picture, ByteView png) {
    QImage image;
    copy_picture(image, picture);
    auto data = std::make_unique<QMimeData>();
    data->setImageData(image);
    if (!png.empty())
        data->setData("image/png",
                      QByteArray(reinterpret_cast<const char*>(png.data()), png.size()));
    // The clipboard takes ownership of the data.
    QApplication::clipboard()->setMimeData(data.release());
}

} // namespace kesh
