#include "editor/picture_view_widget.h"

#include <QPainter>
#include <QResizeEvent>

namespace qv::editor {

PictureViewWidget::PictureViewWidget(host::Host& host, QWidget* parent, imaging::Filter filter)
    : QWidget(parent), view_(host, *this, filter) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PictureViewWidget::~PictureViewWidget() = default;

void PictureViewWidget::Present(const gdi::Bitmap& bitmap) {
    if (bitmap.IsEmpty()) return;
    // Bitmap rows are B, G, R bytes with a 4-byte stride: Qt's BGR888.
    shown_ = QImage(bitmap.Data(), bitmap.Width(), bitmap.Height(), bitmap.Stride(),
                    QImage::Format_BGR888)
                 .copy();
    update();
}

void PictureViewWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const gdi::Color bg = view_.Background();
    painter.fillRect(rect(), QColor(bg.r, bg.g, bg.b));
    if (!shown_.isNull()) painter.drawImage(0, 0, shown_);
}

void PictureViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    view_.SetClientSize(event->size().width(), event->size().height());
}

}  // namespace qv::editor
