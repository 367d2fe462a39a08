// What the main window shows: one picture on black.
#pragma once

#include <QImage>
#include <QPainter>

namespace kesh {

struct Scene {
    QImage picture;
    QRect destination;
    QSize area; // what `destination` is measured in; scaled to the surface

    void paint(QPainter& painter, const QRect& surface) const {
        QRect target;
        if (!picture.isNull() && !area.isEmpty()) {
            const QTransform scale =
                QTransform::fromScale(static_cast<qreal>(surface.width()) / area.width(),
                                      static_cast<qreal>(surface.height()) / area.height());
            target = scale.mapRect(destination);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(target, picture);
        }
        for (const QRect& border : QRegion(surface) - target)
            painter.fillRect(border, Qt::black);
    }
};

} // namespace kesh
