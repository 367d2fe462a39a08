// An OpenGL surface, used only because swapping its buffers waits for the vertical blank.
#pragma once

#include <QOpenGLContext>
#include <QWindow>

#include "host/desktop/scene.h"

namespace kesh {

class VsyncWindow : public QWindow {
public:
    explicit VsyncWindow(const Scene& scene);

    // False where there is no OpenGL.
    bool usable() const { return context_.isValid(); }

    void draw();

private:
    void exposeEvent(QExposeEvent*) override { draw(); }

    const Scene& scene_;
    QOpenGLContext context_;
};

} // namespace kesh
