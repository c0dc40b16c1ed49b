#pragma once
// The motion of a picture, seen and edited: MotionFramesView shows the
// picture with its start frame (green) and end frame (red) and lets the mouse
// move a frame or size it from its bottom-right corner; MotionPlayView plays
// the motion as the run shows it, drawn by the run's own sampler on an
// output of the screen's shape, over and over while it is visible.

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "common/slide_settings.h"
#include "editor/core/motion_frame_drag.h"
#include "platform/gdi/bitmap.h"
#include "platform/imaging/picture.h"

namespace qv::editor {

// The picture reduced for the previews (its longer side at most `side`).
std::shared_ptr<const gdi::Bitmap> PreviewPicture(const imaging::Picture& picture, int side = 640);

class MotionFramesView final : public QWidget {
  public:
    explicit MotionFramesView(QWidget* parent);
    void SetPicture(std::shared_ptr<const gdi::Bitmap> picture);
    void SetFrames(const FrameRect& start, const FrameRect& end);
    const FrameRect& Frame(int i) const { return frames_[i]; }
    // Told of every change a drag makes.
    std::function<void(const FrameRect& start, const FrameRect& end)> onEdited;

    // Where the picture is drawn, in widget pixels.
    QRectF PictureArea() const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QPointF ToFractions(const QPointF& at) const;

    std::shared_ptr<const gdi::Bitmap> picture_;
    FrameRect frames_[2];
    FrameHit drag_;
    QPointF pressedAt_;
    FrameRect pressedFrame_;
};

class MotionPlayView final : public QWidget {
  public:
    MotionPlayView(QWidget* parent, int outputWidth, int outputHeight);
    void SetPicture(std::shared_ptr<const gdi::Bitmap> picture);
    void SetMotion(const Motion& motion, Ease ease);
    // The frame at time t in [0, 1] of the motion, at the preview's size.
    gdi::Bitmap FrameAt(double t) const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

  private:
    std::shared_ptr<const gdi::Bitmap> picture_;
    Motion motion_;
    Ease ease_ = Ease::kLinear;
    int outputWidth_, outputHeight_;
    QTimer timer_;
    int tick_ = 0;
};

}  // namespace qv::editor
