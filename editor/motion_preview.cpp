/*
 * Implements the two motion previews over one reduced bitmap that both views hold by shared
 * pointer. PreviewPicture shrinks the picture once. MotionFramesView converts mouse positions into
 * fractions of the fitted picture area. It asks HitFrame which frame and grip a press hits,
 * rebuilds that frame on each move with DragFrame from the state saved at the press, and reports
 * each change through onEdited. MotionPlayView advances a tick on a timer only while it is shown,
 * and each paint samples that moment of the motion with playback::MotionAt and gdi::SampleRect.
 */
#include "editor/motion_preview.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/gdi/subpixel_sampler.h"
#include "playback/motion.h"

namespace qv::editor {
namespace {

constexpr int kGrip = 8;              // pixels around a frame's corner that size it
constexpr int kFrameMs = 40;          // the play view's frame interval
// 4000 / 40 = 100 ticks of motion and 500 / 40 = 12 ticks of hold, so a full cycle is 112 ticks.
constexpr int kCycleTicks = 4000 / kFrameMs;  // 4 s of motion,
constexpr int kHoldTicks = 500 / kFrameMs;    // then the end frame held for half a second

QImage ImageOf(const gdi::Bitmap& b) {
    // QImage wraps the bitmap's memory without copying it, so the image is only usable while the
    // bitmap lives.
    return QImage(b.Data(), b.Width(), b.Height(), b.Stride(), QImage::Format_BGR888);
}

gdi::SourcePixels PixelsOf(const gdi::Bitmap& b) {
    return {b.Data(), b.Width(), b.Height(), b.Stride()};
}

// Gives the largest rectangle of the w:h shape centred in area; 1920 × 1080 in a 400 × 300 area
// gives 400 × 225 at a top offset of 37.5. A zero or negative size gives an empty rectangle.
QRectF Fitted(const QRectF& area, int w, int h) {
    if (w <= 0 || h <= 0) return {};
    const double scale = std::min(area.width() / w, area.height() / h);
    const QSizeF size(w * scale, h * scale);
    return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

}  // namespace

std::shared_ptr<const gdi::Bitmap> PreviewPicture(const imaging::Picture& picture, int side) {
    if (picture.Empty()) return nullptr;
    // The scale is capped at 1, so small pictures are never enlarged; 4000 × 3000 with side 640
    // scales by 0.16 to 640 × 480.
    const double scale = std::min(1.0, double(side) / std::max(picture.Width(), picture.Height()));
    // Each side is at least 1 pixel, even for a very thin picture.
    const int w = std::max(1, int(std::lround(picture.Width() * scale)));
    const int h = std::max(1, int(std::lround(picture.Height() * scale)));
    auto out = std::make_shared<gdi::Bitmap>(w, h);
    // The whole picture is sampled into the smaller bitmap, with black for anything outside it.
    gdi::SampleRect({picture.Data(), picture.Width(), picture.Height(), picture.Stride()},
                    {0, 0, double(picture.Width()), double(picture.Height())}, gdi::Color{0, 0, 0},
                    *out);
    return out;
}

MotionFramesView::MotionFramesView(QWidget* parent) : QWidget(parent) {
    setObjectName("MotionFramesView");
    setMinimumSize(240, 180);
    // Mouse tracking delivers moves without a pressed button, which the hover cursor needs.
    setMouseTracking(true);
}

void MotionFramesView::SetPicture(std::shared_ptr<const gdi::Bitmap> picture) {
    picture_ = std::move(picture);
    update();
}

void MotionFramesView::SetFrames(const FrameRect& start, const FrameRect& end) {
    frames_[0] = start;
    frames_[1] = end;
    update();
}

QRectF MotionFramesView::PictureArea() const {
    // The inset of kGrip keeps corner grips at the picture's edge inside the widget. Without a
    // picture, the whole inset area is used.
    const QRectF area = QRectF(rect()).adjusted(kGrip, kGrip, -kGrip, -kGrip);
    return picture_ ? Fitted(area, picture_->Width(), picture_->Height()) : area;
}

QPointF MotionFramesView::ToFractions(const QPointF& at) const {
    const QRectF area = PictureArea();
    if (area.isEmpty()) return {};
    // Results fall outside [0, 1] when the pointer is off the picture; an empty area gives (0, 0).
    return {(at.x() - area.left()) / area.width(), (at.y() - area.top()) / area.height()};
}

void MotionFramesView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QRectF area = PictureArea();
    if (picture_)
        p.drawImage(area, ImageOf(*picture_));
    else
        p.fillRect(area, Qt::darkGray);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colours[2] = {QColor(40, 200, 60), QColor(230, 50, 40)};
    const char* names[2] = {"Start", "End"};
    for (int i = 0; i < 2; ++i) {
        const FrameRect& f = frames_[i];
        // Frames are stored as fractions of the picture, so they are scaled to the area drawn this
        // time.
        const QRectF r(area.left() + f.x * area.width(), area.top() + f.y * area.height(),
                       f.w * area.width(), f.h * area.height());
        p.setPen(QPen(colours[i], 2, i == 0 ? Qt::SolidLine : Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        p.setBrush(colours[i]);
        // The 8 × 8 handle is centred on the bottom-right corner, where a drag sizes the frame.
        p.drawRect(QRectF(r.bottomRight() - QPointF(4, 4), QSizeF(8, 8)));
        // The start label sits at the top and the end label at the bottom, so both stay readable
        // when the frames coincide.
        p.drawText(r.adjusted(4, 2, -4, -2), Qt::AlignLeft | (i == 0 ? Qt::AlignTop : Qt::AlignBottom),
                   names[i]);
    }
}

void MotionFramesView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QRectF area = PictureArea();
    const QPointF at = ToFractions(event->position());
    // The grip size in pixels becomes a fraction of the area: with a 400-pixel-wide area, 8 / 400
    // = 0.02. Using max(1.0, …) avoids dividing by zero.
    drag_ = HitFrame(frames_, at.x(), at.y(), kGrip / std::max(1.0, area.width()),
                     kGrip / std::max(1.0, area.height()));
    if (drag_.frame < 0) return;
    // The press point and frame are kept, so each move applies the total offset since the press to
    // the original frame, not a running sum.
    pressedAt_ = at;
    pressedFrame_ = frames_[drag_.frame];
}

void MotionFramesView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = ToFractions(event->position());
    if (drag_.frame < 0) {
        const QRectF area = PictureArea();
        const FrameHit hover = HitFrame(frames_, at.x(), at.y(), kGrip / std::max(1.0, area.width()),
                                        kGrip / std::max(1.0, area.height()));
        // Only when no drag is active: the cursor shows whether a press here would size a frame,
        // move it or do nothing.
        setCursor(hover.grip == FrameGrip::kResize ? Qt::SizeFDiagCursor
                  : hover.grip == FrameGrip::kMove ? Qt::SizeAllCursor
                                                   : Qt::ArrowCursor);
        return;
    }
    frames_[drag_.frame] = DragFrame(pressedFrame_, drag_.grip, at.x() - pressedAt_.x(),
                                     at.y() - pressedAt_.y());
    update();
    // Called on every move of a drag, not only at release.
    if (onEdited) onEdited(frames_[0], frames_[1]);
}

void MotionFramesView::mouseReleaseEvent(QMouseEvent*) {
    drag_ = {};
}

MotionPlayView::MotionPlayView(QWidget* parent, int outputWidth, int outputHeight)
    : QWidget(parent),
      outputWidth_(std::max(1, outputWidth)),
      outputHeight_(std::max(1, outputHeight)) {
    setObjectName("MotionPlayView");
    // The output sizes were clamped to at least 1, so this cannot divide by zero; a 1920 × 1080
    // screen gives a minimum of 240 × 135.
    setMinimumSize(240, 240 * outputHeight_ / outputWidth_);
    timer_.setInterval(kFrameMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        // The tick wraps after 112 steps, which restarts the motion after the hold.
        tick_ = (tick_ + 1) % (kCycleTicks + kHoldTicks);
        update();
    });
}

void MotionPlayView::SetPicture(std::shared_ptr<const gdi::Bitmap> picture) {
    picture_ = std::move(picture);
    update();
}

void MotionPlayView::SetMotion(const Motion& motion, Ease ease) {
    motion_ = motion;
    ease_ = ease;
    update();
}

gdi::Bitmap MotionPlayView::FrameAt(double t) const {
    const QRectF area = Fitted(QRectF(rect()), outputWidth_, outputHeight_);
    // The output bitmap has the size of the screen-shaped area in this widget, so it is drawn one
    // to one with no scaling.
    gdi::Bitmap out(std::max(1, int(area.width())), std::max(1, int(area.height())));
    if (!picture_) {
        out.Fill(gdi::Color{0, 0, 0});
        return out;
    }
    const gdi::SourceRect r = playback::MotionAt(motion_, ease_, picture_->Width(),
                                                 picture_->Height(), out.Width(), out.Height(), t);
    gdi::SampleRect(PixelsOf(*picture_), r, gdi::Color{0, 0, 0}, out);
    return out;
}

void MotionPlayView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // Ticks 100 to 111 all give t = 1, which holds the end frame.
    const gdi::Bitmap frame = FrameAt(std::min(1.0, double(tick_) / kCycleTicks));
    const QRectF area = Fitted(QRectF(rect()), outputWidth_, outputHeight_);
    p.drawImage(QPointF(area.left(), area.top()), ImageOf(frame));
}

void MotionPlayView::showEvent(QShowEvent*) {
    // The timer runs only while the view is visible, so a hidden preview does no work.
    timer_.start();
}

void MotionPlayView::hideEvent(QHideEvent*) {
    timer_.stop();
}

}  // namespace qv::editor
