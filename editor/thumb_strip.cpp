/*
 * Draws the time line as one horizontally scrolled row and turns mouse, key, wheel and drag input
 * into timeline selection changes and callbacks to the owner. Cell i starts at i × kPitch minus
 * the scroll value, and all hit tests and painting share that layout. Thumbnails are looked up per
 * entry version during painting. Missing ones are made on the worker pool and posted back to the
 * GUI thread, where a result is kept only if its version is still in the time line. A drag begins
 * after a 5-pixel press-and-move, is accepted only from the strip itself, and reports its target
 * through OnDragDrop.
 */
#include "editor/thumb_strip.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <unordered_set>


namespace qv::editor {
namespace {

// The strip's own drags carry this type; file drops pass on to the window.
constexpr const char* kStripMime = "application/x-quorvane-strip-entries";
// Manhattan distance in pixels the pointer must travel with the button held before a press becomes
// a drag.
constexpr int kDragDistance = 5;
const QColor kNavy(0, 0, 128);
const QColor kSilver(192, 192, 192);

// copy() detaches the image from the Picture's buffer, so the QImage owns its pixels and the
// Picture may go. An empty picture gives a null image, which painting skips.
QImage ToImage(const imaging::Picture& picture) {
    if (picture.Empty()) return QImage();
    return QImage(picture.Data(), picture.Width(), picture.Height(), picture.Stride(),
                  QImage::Format_BGR888)
        .copy();
}

}  // namespace

ThumbStrip::ThumbStrip(document::Timeline& timeline, QWidget* parent)
    : QAbstractScrollArea(parent),
      timeline_(timeline),
      thumbnails_(std::make_shared<document::ThumbnailMaker>(timeline.SharedCache())) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAcceptDrops(true);
    // Opaque painting is allowed because paintEvent fills the whole viewport with the gradient
    // before anything else.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(kPitch / 4);
}

ThumbStrip::~ThumbStrip() {
    // The workers go first: no job outlives the strip it reports to.
    workers_.reset();
}

void ThumbStrip::SetThumbnail(uint64_t version, const imaging::Picture& thumbnail) {
    pending_.erase(version);
    cache_[version] = ToImage(thumbnail);
    viewport()->update();
}

QSize ThumbStrip::PictureArea() const {
    // Top band: text height + 2; bottom band: text height + 4; the info
    // caption one text height above the bottom band.
    const int h = fontMetrics().height();
    // With a font height of 16, the height is 200 − 18 − 20 − 16 = 146, so the area is 200 × 146.
    // The height is never below 1.
    return QSize(kCell, std::max(1, kCell - (h + 2) - (h + 4) - h));
}

void ThumbStrip::TimelineChanged() {
    std::unordered_set<uint64_t> live;
    for (const document::Entry& e : timeline_.Entries()) live.insert(e.version);
    // Only the cache is pruned; a worker result for a removed version is discarded on arrival
    // instead.
    std::erase_if(cache_, [&](const auto& item) { return !live.count(item.first); });
    UpdateScrollRange();
    viewport()->update();
}

void ThumbStrip::UpdateScrollRange() {
    const int width = timeline_.Count() * kPitch;
    QScrollBar* bar = horizontalScrollBar();
    // For 10 entries (2040 px) in an 800-px viewport, the range is 0 to 1240. When everything
    // fits, it is 0 to 0.
    bar->setRange(0, std::max(0, width - viewport()->width()));
    bar->setPageStep(viewport()->width());
}

void ThumbStrip::ScrollToEntry(int index) {
    if (index < 0 || index >= timeline_.Count()) return;
    QScrollBar* bar = horizontalScrollBar();
    const int left = index * kPitch, right = left + kCell;
    // For index 5 (1020 to 1220), scroll 0 and width 800, the value becomes 420, putting the
    // cell's right edge at the viewport's right edge.
    if (left < bar->value())
        bar->setValue(left);
    else if (right > bar->value() + viewport()->width())
        bar->setValue(right - viewport()->width());
}

int ThumbStrip::TargetAt(QPoint point) const {
    return document::DropTargetIndex(point.x(), point.y(), horizontalScrollBar()->value(), 0,
                                     gridWidth_, timeline_.Count());
}

int ThumbStrip::EntryAt(QPoint point) const {
    const int x = point.x() + horizontalScrollBar()->value();
    if (x < 0 || point.y() < 0 || point.y() >= kCell) return -1;
    const int index = x / kPitch;
    // With scroll 0, x 410 gives index 2 (410 % 204 = 2). x 202 falls in the 4-pixel gap and gives
    // −1.
    if (x % kPitch >= kCell || index >= timeline_.Count()) return -1;
    return index;
}

QRect ThumbStrip::CellRect(int index) const {
    return QRect(index * kPitch - horizontalScrollBar()->value(), 0, kCell, kCell);
}

const QImage& ThumbStrip::Thumbnail(const document::Entry& entry) {
    // The empty image is returned while a thumbnail is on its way; the reference stays valid for
    // the whole program.
    static const QImage none;
    auto found = cache_.find(entry.version);
    if (found != cache_.end()) return found->second;
    RequestThumbnail(entry);
    return none;
}

void ThumbStrip::RequestThumbnail(const document::Entry& entry) {
    // pending_ stops a second job for a version already asked for, since every repaint asks again.
    if (!pending_.insert(entry.version).second) return;
    // The area is measured here on the GUI thread, because font metrics belong to the widget.
    const QSize area = PictureArea();
    workers_->Post([this, source = entry.source, maker = thumbnails_, version = entry.version,
                    width = entry.width, height = entry.height, area] {
        const QImage image =
            ToImage(maker->Make(*source, width, height, area.width(), area.height()));
        // The queued call with the strip as context runs the cache update on the strip's thread,
        // so cache_, pending_ and the time line are touched only there.
        QMetaObject::invokeMethod(
            this,
            [this, version, image] {
                pending_.erase(version);
                const auto& entries = timeline_.Entries();
                if (std::any_of(entries.begin(), entries.end(),
                                [&](const document::Entry& e) { return e.version == version; })) {
                    cache_[version] = image;
                    viewport()->update();
                }
            },
            Qt::QueuedConnection);
    });
}

void ThumbStrip::PaintCell(QPainter& painter, int index) {
    const document::Entry& entry = timeline_.At(index);
    const QRect cell = CellRect(index);
    const QFontMetrics fm = fontMetrics();
    const int h = fm.height();
    const QSize area = PictureArea();
    // The picture area sits under the top caption band of h + 2 pixels.
    const QRect pictureArea(cell.left(), cell.top() + h + 2, area.width(), area.height());

    const QImage& thumb = Thumbnail(entry);
    if (!thumb.isNull()) {
        QRect place(QPoint(0, 0), thumb.size());
        // The thumbnail is centred in the picture area, so narrow or short pictures get even
        // margins.
        place.moveCenter(pictureArea.center());
        painter.drawImage(place.topLeft(), thumb);
        painter.setPen(kSilver);
        painter.drawRect(place.adjusted(-1, -1, 0, 0));
    }

    auto caption = [&](const std::string& text, QRect band) {
        if (text.empty()) return;
        // ShortenCaption is given a test of whether a string fits the cell width in this font.
        const std::string shown = document::ShortenCaption(text, [&](const std::string& s) {
            return fm.horizontalAdvance(QString::fromStdString(s)) <= kCell;
        });
        painter.setPen(Qt::black);
        painter.drawText(band, Qt::AlignCenter, QString::fromStdString(shown));
    };
    caption(entry.topCaption, QRect(cell.left(), cell.top(), kCell, h + 2));
    // The info caption sits one text height above the bottom band of h + 4 pixels.
    caption(entry.infoCaption, QRect(cell.left(), cell.bottom() + 1 - (h + 4) - h, kCell, h));
    caption(entry.bottomCaption, QRect(cell.left(), cell.bottom() + 1 - (h + 4), kCell, h + 4));

    if (entry.unreadable) {
        // The file could not be read: a red mark in the picture area's corner.
        const QRect mark(pictureArea.right() - 22, pictureArea.top() + 4, 18, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::red);
        painter.drawEllipse(mark);
        painter.setPen(Qt::white);
        QFont bold = painter.font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(mark, Qt::AlignCenter, "!");
        // The widget font and an empty brush are restored, so the captions and frames of later
        // cells are not bold or filled.
        painter.setFont(font());
        painter.setBrush(Qt::NoBrush);
    }

    if (timeline_.IsSelected(index)) {
        QPen frame(kNavy, 3);
        frame.setJoinStyle(Qt::MiterJoin);
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        // A 3-pixel navy frame is drawn just inside the cell, with mitred corners.
        painter.drawRect(cell.adjusted(1, 1, -2, -2));
    }
}

void ThumbStrip::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    QLinearGradient gradient(0, 0, 0, viewport()->height());
    gradient.setColorAt(0, QColor(255, 234, 213));
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(viewport()->rect(), gradient);

    const int scroll = horizontalScrollBar()->value();
    // Only visible cells are painted. With scroll 300 and width 800, first is 1 and last is 1100 /
    // 204 = 5, clamped to Count() − 1. An empty time line gives −1, so no cell is drawn.
    const int first = std::max(0, scroll / kPitch);
    const int last = std::min(timeline_.Count() - 1, (scroll + viewport()->width()) / kPitch);
    for (int i = first; i <= last; ++i) PaintCell(painter, i);

    if (marker_) {
        // A red line along the top edge of the target cell, 10 pixels in.
        const QRect cell = CellRect(*marker_);
        painter.setPen(QPen(Qt::red, 3, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(cell.left() + 10, cell.top() + 1, cell.right() - 10, cell.top() + 1);
    }
}

void ThumbStrip::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The scroll range depends on the viewport width, so it is recomputed on every resize.
    UpdateScrollRange();
}

void ThumbStrip::mousePressEvent(QMouseEvent* event) {
    // Selection waits for the button's release.
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        pressPoint_ = event->position().toPoint();
    }
    // Focus is needed so the arrow, Home and End keys reach keyPressEvent.
    setFocus();
}

void ThumbStrip::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
    if ((event->position().toPoint() - pressPoint_).manhattanLength() < kDragDistance) return;
    // Clearing pressed_ makes each press try to drag at most once, and keeps the later release
    // from counting as a click.
    pressed_ = false;
    if (!BeginDragAt(pressPoint_)) return;
    clickSelection_ = false;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    // The payload is empty; only the format tag matters, and dragEnterEvent checks it.
    data->setData(kStripMime, QByteArray());
    drag->setMimeData(data);
    // exec blocks in a nested event loop until the drop or cancel, so EndDrag runs after both.
    drag->exec(Qt::MoveAction);
    EndDrag();
}

void ThumbStrip::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton;
    pressed_ = false;
    if (click && clickSelection_)
        ClickSelect(EntryAt(event->position().toPoint()), event->modifiers());
    clickSelection_ = true;
}

void ThumbStrip::mouseDoubleClickEvent(QMouseEvent* event) {
    // The release that follows a double click then does not select again.
    pressed_ = false;
    if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick();
}

void ThumbStrip::ClickSelect(int index, Qt::KeyboardModifiers modifiers) {
    if (index < 0) {
        // A plain click on empty space clears the selection; with Ctrl or Shift, it keeps it.
        // Neither case reports a selection.
        if (!(modifiers & (Qt::ControlModifier | Qt::ShiftModifier))) timeline_.ClearSelection();
        viewport()->update();
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        std::vector<int> selection = timeline_.Selected();
        if (timeline_.IsSelected(index)) {
            std::erase(selection, index);
            // The current entry moves to another selected one, if any.
            const int current = selection.empty() ? -1 : selection.front();
            timeline_.SetSelection(selection, current);
            viewport()->update();
            if (current >= 0 && OnImageSelect) OnImageSelect(current);
            return;
        }
        selection.push_back(index);
        timeline_.SetSelection(selection, index);
    } else if ((modifiers & Qt::ShiftModifier) && timeline_.Current() >= 0) {
        // With current 2 and a Shift-click on 5, the selection is {2, 3, 4, 5} and 5 becomes
        // current. Without a current entry, Shift acts like a plain click.
        const int from = std::min(index, timeline_.Current()),
                  to = std::max(index, timeline_.Current());
        std::vector<int> selection;
        for (int i = from; i <= to; ++i) selection.push_back(i);
        timeline_.SetSelection(selection, index);
    } else {
        timeline_.Select(index);
    }
    viewport()->update();
    if (OnImageSelect) OnImageSelect(index);
}

void ThumbStrip::SelectAndReport(int index) {
    // The bounds check also covers End on an empty time line, where Count() − 1 is −1.
    if (index < 0 || index >= timeline_.Count()) return;
    timeline_.Select(index);
    ScrollToEntry(index);
    viewport()->update();
    if (OnImageSelect) OnImageSelect(index);
}

void ThumbStrip::keyPressEvent(QKeyEvent* event) {
    const int current = timeline_.Current();
    switch (event->key()) {
        case Qt::Key_Left:
            // With no current entry, both Left and Right start at entry 0.
            SelectAndReport(current < 0 ? 0 : std::max(0, current - 1));
            break;
        case Qt::Key_Right:
            SelectAndReport(current < 0 ? 0 : std::min(timeline_.Count() - 1, current + 1));
            break;
        case Qt::Key_Home:
            SelectAndReport(0);
            break;
        case Qt::Key_End:
            SelectAndReport(timeline_.Count() - 1);
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
    }
}

void ThumbStrip::wheelEvent(QWheelEvent* event) {
    // One row only: the wheel scrolls sideways.
    const QPoint delta = event->angleDelta();
    // One wheel notch is 120 units. Each notch scrolls half a pitch (102 px), and rolling forward
    // moves the strip left.
    const int steps = (delta.y() != 0 ? delta.y() : delta.x()) / 120;
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() - steps * kPitch / 2);
    event->accept();
}

bool ThumbStrip::BeginDragAt(QPoint point) {
    const int index = EntryAt(point);
    if (index < 0) return false;
    // Pressing an unselected entry makes it the only selection, reported through OnImageSelect,
    // before the drag carries it.
    if (!timeline_.IsSelected(index)) SelectAndReport(index);
    return true;
}

void ThumbStrip::DragOverAt(QPoint point) {
    marker_ = TargetAt(point);
    viewport()->update();
}

void ThumbStrip::DropAt(QPoint point) {
    // The target is computed before the marker is cleared and handed to OnDragDrop; the owner
    // moves the entries.
    const int target = TargetAt(point);
    marker_.reset();
    if (OnDragDrop) OnDragDrop(target);
    viewport()->update();
}

void ThumbStrip::EndDrag() {
    marker_.reset();
    // Click selection is switched back on here, whether the drag ended in a drop or a cancel.
    clickSelection_ = true;
    if (OnEndDrag) OnEndDrag();
    viewport()->update();
}

void ThumbStrip::dragEnterEvent(QDragEnterEvent* event) {
    // Only the strip's own drag; anything else goes on to the window.
    if (event->source() == this && event->mimeData()->hasFormat(kStripMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ThumbStrip::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // Another source's move events are ignored so file drops fall through to the window.
    event->acceptProposedAction();
    // Near an edge the strip scrolls, so an entry can travel the whole row.
    constexpr int kEdge = 24;
    const QPoint at = event->position().toPoint();
    QScrollBar* bar = horizontalScrollBar();
    if (at.x() < kEdge)
        bar->setValue(bar->value() - kPitch / 4);
    else if (at.x() > viewport()->width() - kEdge)
        bar->setValue(bar->value() + kPitch / 4);
    // The marker is computed after the scroll, so it matches the new offset.
    DragOverAt(at);
}

void ThumbStrip::dragLeaveEvent(QDragLeaveEvent*) {
    // The marker is cleared so no stale line stays after the pointer leaves.
    marker_.reset();
    viewport()->update();
}

void ThumbStrip::dropEvent(QDropEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    DropAt(event->position().toPoint());
}

}  // namespace qv::editor
