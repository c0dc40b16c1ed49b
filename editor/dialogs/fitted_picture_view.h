#pragma once
// A picture view without transitions: a background colour and the picture
// fitted to the widget (proportions kept, centred), scaled by nearest pixel.
#include <QColor>
#include <QImage>
#include <QWidget>

class QPainter;

#include "platform/imaging/picture.h"

namespace qv::editor {

class FittedPictureView final : public QWidget {
  public:
    explicit FittedPictureView(QWidget* parent, QColor background);

    // Shows a copy of the picture; an empty one shows the background only.
    void SetPicture(const imaging::Picture& picture);
    // The same, taking the picture over instead of copying it.
    void SetPicture(imaging::Picture&& picture);
    void ClearPicture();
    const imaging::Picture& Picture() const { return picture_; }

    // The widget's pixels as they are drawn now (for tests and screenshots).
    QImage Rendered();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    const QImage& Fitted();
    void Draw(QPainter& painter);

    QColor background_;
    imaging::Picture picture_;
    QImage fitted_;  // the picture at its fitted size; rebuilt when stale
};

}  // namespace qv::editor
