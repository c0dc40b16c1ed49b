#pragma once
// The window background: a vertical gradient from white to a warm cream.
#include <QColor>

class QPainter;
class QRect;

namespace qv::editor {

inline const QColor kGradientEnd(255, 237, 217);

void PaintWindowGradient(QPainter& painter, const QRect& area);

}  // namespace qv::editor

#include <QWidget>

namespace qv::editor {

// A plain panel that paints the window gradient behind its children.
class GradientPanel final : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qv::editor
