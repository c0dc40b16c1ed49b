/*
 * Paints the three icons above the Color Correction sliders into transparent 40 x 20 pixmaps with
 * antialiasing. SliderGlyph chooses the drawing by index. Each drawing is centred at (20, 10) and
 * reaches at most 9 pixels from that centre, so it fits within the 20-pixel height.
 */
#include "editor/dialogs/slider_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv::editor {
namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 20;
const QColor kInk(0, 0, 128);

void Sun(QPainter& painter, QPointF centre) {
    painter.setPen(QPen(QColor(230, 150, 0), 1.6));
    for (int i = 0; i < 8; ++i) {
        // Eight rays 45 degrees apart, each running from radius 6 to radius 9, leaving a gap
        // around the 4.5-radius disc drawn next.
        const double a = i * M_PI / 4;
        painter.drawLine(centre + QPointF(6 * std::cos(a), 6 * std::sin(a)),
                         centre + QPointF(9 * std::cos(a), 9 * std::sin(a)));
    }
    painter.setPen(QPen(QColor(200, 120, 0), 1));
    painter.setBrush(QColor(255, 200, 40));
    painter.drawEllipse(centre, 4.5, 4.5);
}

void Contrast(QPainter& painter, QPointF centre) {
    const QRectF disc(centre.x() - 8, centre.y() - 8, 16, 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(disc);
    QPainterPath half;
    half.moveTo(centre);
    // The arc starts at 90 degrees, the top, and sweeps 180 degrees counter-clockwise through the
    // left. Closing back to the centre gives the left half, which is filled in dark ink over the
    // white disc.
    half.arcTo(disc, 90, 180);
    half.closeSubpath();
    painter.setBrush(kInk);
    painter.drawPath(half);
    painter.setPen(QPen(kInk, 1.2));
    painter.setBrush(Qt::NoBrush);
    // The outline is drawn last so it covers the seam where the two halves meet the rim.
    painter.drawEllipse(disc);
}

void Saturation(QPainter& painter, QPointF centre) {
    const QRectF disc(centre.x() - 8, centre.y() - 8, 16, 16);
    const QColor parts[] = {QColor(230, 40, 40), QColor(40, 170, 60), QColor(40, 80, 220)};
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(parts[i]);
        // drawPie takes sixteenths of a degree. This draws three 120-degree slices starting at the
        // top, red, green then blue going counter-clockwise.
        painter.drawPie(disc, (90 + 120 * i) * 16, 120 * 16);
    }
    painter.setPen(QPen(kInk, 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc);
}

}  // namespace

QPixmap SliderGlyph(int which) {
    QPixmap pixmap(kWidth, kHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(kWidth / 2.0, kHeight / 2.0);
    switch (which) {
        case 0:
            Sun(painter, centre);
            break;
        case 1:
            Contrast(painter, centre);
            break;
        // Any index other than 0 or 1, including negatives, draws the saturation disc.
        default:
            Saturation(painter, centre);
            break;
    }
    return pixmap;
}

}  // namespace qv::editor
