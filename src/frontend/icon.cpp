/*
 * Draws the program's icon in code, once for each of four pixel sizes, so that small sizes are not
 * shrunk from a large picture. The painter is scaled from the grid to the pixmap, and the shapes
 * keep the same coordinates at each size.
 */
#include "frontend/icon.h"

#include <QPainter>
#include <QPainterPath>

namespace kesh {

namespace {

// The shapes are measured on a grid of 32 by 32.
constexpr qreal grid = 32;

// Two open chevrons and a bar. The first chevron runs from (7, 10) to its tip at (13, 16) and back
// to (7, 22).
QPainterPath step_sign() {
    QPainterPath path;
    for (const qreal x : {7.0, 14.0}) {
        path.moveTo(x, 10);
        path.lineTo(x + 6, 16);
        path.lineTo(x, 22);
    }
    path.moveTo(25, 10);
    path.lineTo(25, 22);
    return path;
}

QPixmap draw_icon(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The grid is a qreal, so this doesn't round: size 16 gives 0.5.
    painter.scale(size / grid, size / grid);

    QLinearGradient plate(0, 0, 0, grid);
    plate.setColorAt(0, QColor(0x2C, 0x44, 0x88));
    plate.setColorAt(1, QColor(0x08, 0x0C, 0x20));
    painter.setPen(Qt::NoPen);
    painter.setBrush(plate);
    painter.drawRoundedRect(QRectF(1, 1, grid - 2, grid - 2), 7, 7);
    painter.strokePath(
        step_sign(), QPen(QColor(0xFF, 0xB8, 0x30), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    return picture;
}

} // namespace

QIcon gui_icon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 128})
        icon.addPixmap(draw_icon(size));
    return icon;
}

} // namespace kesh
