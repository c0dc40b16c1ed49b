/*
 * Keeps its own copy of a picture and paints it centred on a background colour, scaled to fit the
 * widget by nearest pixel. The scaled QImage is cached in fitted_ and rebuilt lazily by Fitted.
 * Replacing the picture or resizing the widget clears that cache, and paintEvent and Rendered both
 * draw through Draw.
 */
#include "editor/dialogs/fitted_picture_view.h"

#include <QPainter>

#include "editor/dialogs/picture_image.h"
#include "platform/imaging/operations.h"
#include "playback/picture_view.h"

namespace qv::editor {

FittedPictureView::FittedPictureView(QWidget* parent, QColor background)
    : QWidget(parent), background_(background) {
    // Draw fills the whole rect with the background first, so Qt may skip clearing the widget
    // before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FittedPictureView::SetPicture(const imaging::Picture& picture) {
    SetPicture(imaging::Picture(picture));
}

void FittedPictureView::SetPicture(imaging::Picture&& picture) {
    picture_ = std::move(picture);
    // Clearing the cache makes the next paint resample the new picture even when its fitted size
    // is unchanged.
    fitted_ = QImage();
    update();
}

void FittedPictureView::ClearPicture() {
    SetPicture(imaging::Picture());
}

const QImage& FittedPictureView::Fitted() {
    if (picture_.Empty()) {
        fitted_ = QImage();
        return fitted_;
    }
    const playback::FittedPlace place =
        playback::FitPicture(picture_.Width(), picture_.Height(), width(), height());
    if (place.width <= 0 || place.height <= 0) {
        fitted_ = QImage();
    } else if (fitted_.width() != place.width || fitted_.height() != place.height) {
        fitted_ = ToQImage(
            imaging::Resample(picture_, place.width, place.height, imaging::Filter::kNearest));
    }
    return fitted_;
}

void FittedPictureView::Draw(QPainter& painter) {
    painter.fillRect(rect(), background_);
    const QImage& image = Fitted();
    if (image.isNull()) return;
    // Integer halving centres the image; an odd leftover pixel ends up on the right or at the
    // bottom.
    painter.drawImage((width() - image.width()) / 2, (height() - image.height()) / 2, image);
}

void FittedPictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Draw(painter);
}

void FittedPictureView::resizeEvent(QResizeEvent*) {
    fitted_ = QImage();
}

QImage FittedPictureView::Rendered() {
    QImage image(size(), QImage::Format_RGB32);
    QPainter painter(&image);
    Draw(painter);
    painter.end();
    return image;
}

}  // namespace qv::editor
