/*
 * Paints the scene through OpenGL with a swap interval of 1, so that draw() waits in swapBuffers()
 * for the vertical blank.
 */
#include "host/desktop/vsync_window.h"

#include <QOpenGLPaintDevice>

namespace kesh {

VsyncWindow::VsyncWindow(const Scene& scene) : scene_(scene) {
    QSurfaceFormat format;
    format.setSwapInterval(1);
    setSurfaceType(OpenGLSurface);
    setFormat(format);
    // Clicks and drops are for the widget underneath.
    setFlags(Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    context_.setFormat(format);
    context_.create();
}

void VsyncWindow::draw() {
    if (!isExposed() || !context_.makeCurrent(this))
        return;
    {
        // The painter has to end, at the closing brace, before the buffers are swapped.
        QOpenGLPaintDevice device(size() * devicePixelRatio());
        QPainter painter(&device);
        scene_.paint(painter, QRect(QPoint(), device.size()));
    }
    context_.swapBuffers(this);
}

} // namespace kesh
