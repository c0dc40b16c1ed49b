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
    // Bitmap rows are B, G, R bytes with a 4-byte stride: Qt's BGR888. The
    // image only wraps the pixels (no copy per frame): every bitmap presented
    // here belongs to the view core (its appearance or its engine's frames),
    // which lives as long as this widget.
    presented_ = &bitmap;
    presentedData_ = bitmap.Data();
    shown_ = QImage(bitmap.Data(), bitmap.Width(), bitmap.Height(), bitmap.Stride(),
                    QImage::Format_BGR888);
    update();
}

bool PictureViewWidget::ShownIsCurrent() const {
    // A bitmap that was given a new size since has new pixels elsewhere.
    return presented_ && presented_->Data() == presentedData_ &&
           presented_->Width() == shown_.width() && presented_->Height() == shown_.height();
}

void PictureViewWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const gdi::Color bg = view_.Background();
    const QColor background(bg.r, bg.g, bg.b);
    if (shown_.isNull() || !ShownIsCurrent()) {
        painter.fillRect(rect(), background);
        return;
    }
    // The background only where the frame does not reach.
    QRegion rest(rect());
    rest -= QRect(QPoint(0, 0), shown_.size());
    for (const QRect& r : rest) painter.fillRect(r, background);
    painter.drawImage(0, 0, shown_);
}

void PictureViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    view_.SetClientSize(event->size().width(), event->size().height());
}

}  // namespace qv::editor
