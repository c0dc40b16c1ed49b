/*
 * Paints the white-to-cream window gradient into an area, and provides a panel that fills itself
 * with it on every paint.
 */
#include "editor/gradient.h"

#include <QLinearGradient>
#include <QPainter>

namespace qv::editor {

void PaintWindowGradient(QPainter& painter, const QRect& area) {
    // Runs from the area's top edge to its bottom, so the colour changes only vertically.
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, kGradientEnd);
    painter.fillRect(area, gradient);
}

}  // namespace qv::editor

namespace qv::editor {

void GradientPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintWindowGradient(painter, rect());
}

}  // namespace qv::editor
