/*
 * A movable, resizable text box in a graphics scene whose scene rect is taken as the picture. It
 * draws the same TextLayer that ComposeTextLayer produces, clipped to that rect and cached in
 * layerImage_ along with the rect it was made for. Changed, a move or a different scene rect
 * invalidate the cache, and paint or PrepareLayer rebuild it; PrepareLayer does the work through a
 * runner the caller supplies. When selected, the item draws a dashed frame and eight grips.
 * Dragging a grip resizes the box through the mouse handlers; dragging elsewhere is left to the
 * base item, which moves it.
 */
#include "editor/dialogs/text_object_item.h"

#include "editor/dialogs/picture_image.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv::editor {

TextObjectItem::TextObjectItem(QString text, const TextAttributes& attributes, QRectF box)
    : text_(std::move(text)), attributes_(attributes), size_(box.size()) {
    setPos(box.topLeft());
    // ItemSendsGeometryChanges is what makes itemChange receive ItemPositionHasChanged, which
    // drops the cached layer after a move.
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
}

void TextObjectItem::SetText(const QString& text) {
    text_ = text;
    Changed();
}

void TextObjectItem::SetTextFollowing(const QString& text) {
    text_ = text;
    // Called before size_ changes so the scene also repaints the old, larger bounds.
    prepareGeometryChange();
    // The width follows the rendered text, rounded up and at least one pixel; the height is left
    // as it was.
    size_.setWidth(std::max<qreal>(1, std::ceil(TextWidth())));
    Changed();
}

void TextObjectItem::SetAttributes(const TextAttributes& attributes) {
    attributes_ = attributes;
    Changed();
}

void TextObjectItem::SetBoxSize(QSizeF size) {
    prepareGeometryChange();
    size_ = QSizeF(std::max<qreal>(1, size.width()), std::max<qreal>(1, size.height()));
    Changed();
}

void TextObjectItem::SetGripSize(qreal size) {
    prepareGeometryChange();
    gripSize_ = size;
    update();
}

void TextObjectItem::Changed() {
    // With the cache empty, the next paint or PrepareLayer renders the layer again.
    layerImage_ = QImage();
    update();
}

QFont TextObjectItem::DrawingFont() const {
    QFont font(QString::fromStdString(attributes_.fontName));
    font.setBold(attributes_.styles.bold);
    font.setItalic(attributes_.styles.italic);
    font.setUnderline(attributes_.styles.underline);
    const int cell = std::max(1, attributes_.fontHeight);
    font.setPixelSize(cell);
    // A pixel size sets the em; the height asked for is the line's height.
    const qreal lineHeight = QFontMetricsF(font).height();
    if (lineHeight > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(cell * cell / lineHeight))));
    return font;
}

qreal TextObjectItem::TextWidth() const {
    return QFontMetricsF(DrawingFont()).horizontalAdvance(text_);
}

TextObjectItem::PlacedLayer TextObjectItem::RenderLayer() const {
    return RenderLayer(scene() != nullptr ? scene()->sceneRect() : QRectF());
}

TextObjectItem::PlacedLayer TextObjectItem::RenderLayer(const QRectF& picture) const {
    const QRectF box = Box();
    QRect area =
        box.toAlignedRect().adjusted(-kShadowRadius, -kShadowRadius, kShadowRadius, kShadowRadius);
    // With no picture rect the area is left unclipped. Otherwise only the part inside the picture
    // is rendered, and left and top record where that smaller layer belongs.
    if (!picture.isNull()) area &= picture.toAlignedRect();
    PlacedLayer placed;
    placed.left = area.left();
    placed.top = area.top();
    // A box wholly outside the picture yields an empty layer placed at that corner.
    if (area.isEmpty()) return placed;

    QImage coverage(area.size(), QImage::Format_Alpha8);
    coverage.fill(0);
    {
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(DrawingFont());
        painter.setPen(Qt::black);
        // The box is moved into the coverage image's coordinates. TextDontClip lets glyphs spill
        // past the box into the shadow margin.
        painter.drawText(box.translated(-area.topLeft()),
                         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, text_);
    }
    CoverageMask mask;
    mask.width = area.width();
    mask.height = area.height();
    mask.alpha.resize(size_t(mask.width) * size_t(mask.height));
    // Copied row by row because the image's scan lines may be padded beyond width bytes.
    for (int y = 0; y < mask.height; ++y)
        std::memcpy(&mask.alpha[size_t(y) * size_t(mask.width)], coverage.constScanLine(y),
                    size_t(mask.width));
    placed.layer = ComposeTextLayer(mask, attributes_.colour, attributes_.transparency,
                                    attributes_.softShadow);
    return placed;
}

QVariant TextObjectItem::itemChange(GraphicsItemChange change, const QVariant& value) {
    // A move changes which part of the box lies inside the picture.
    // A layer prepared for the picture of the scene joined stays (see paint).
    if (change == ItemPositionHasChanged) layerImage_ = QImage();
    return QGraphicsItem::itemChange(change, value);
}

QRectF TextObjectItem::boundingRect() const {
    // The margin covers the shadow radius or the half-grips that stick out past the edges,
    // whichever is larger, plus one pixel for the pen.
    const qreal extra = std::max<qreal>(kShadowRadius, gripSize_) + 1;
    return QRectF(QPointF(0, 0), size_).adjusted(-extra, -extra, extra, extra);
}

QRectF TextObjectItem::GripRect(int grip) const {
    const qreal xs[] = {0, size_.width() / 2, size_.width()};
    const qreal ys[] = {0, size_.height() / 2, size_.height()};
    // Clockwise from the top left: TL, T, TR, R, BR, B, BL, L.
    static const int cols[] = {0, 1, 2, 2, 2, 1, 0, 0};
    static const int rows[] = {0, 0, 0, 1, 2, 2, 2, 1};
    const QPointF centre(xs[cols[grip]], ys[rows[grip]]);
    return QRectF(centre - QPointF(gripSize_ / 2, gripSize_ / 2), QSizeF(gripSize_, gripSize_));
}

int TextObjectItem::GripAt(QPointF local) const {
    if (!isSelected()) return -1;
    for (int grip = 0; grip < 8; ++grip)
        if (GripRect(grip).adjusted(-1, -1, 1, 1).contains(local)) return grip;
    return -1;
}

QImage TextObjectItem::LayerImage(const TextLayer& layer, const QRectF& picture) {
    // Blue, green, red, alpha bytes are QImage's ARGB32 on little-endian
    // machines, which is all we build for.
    QImage image(layer.width, layer.height, QImage::Format_ARGB32);
    for (int y = 0; y < layer.height; ++y)
        std::memcpy(image.scanLine(y), &layer.bgra[size_t(y) * size_t(layer.width) * 4],
                    size_t(layer.width) * 4);
    const qreal longer = std::max(picture.width(), picture.height());
    // When the picture's longer side is at most kShownLongest, the layer keeps full size.
    // Otherwise it is shrunk by kShownLongest / longer, and paint stretches it back over
    // layerSize_ in picture units.
    if (image.isNull() || longer <= kShownLongest) return image;
    const qreal scale = kShownLongest / longer;
    return image.scaled(std::max(1, int(std::lround(layer.width * scale))),
                        std::max(1, int(std::lround(layer.height * scale))),
                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TextObjectItem::PrepareLayer(const QRectF& picture,
                                  const std::function<void(const std::function<void()>&)>& run) {
    // An existing cached layer is kept, so repeated calls cost nothing until something invalidates
    // it.
    if (!layerImage_.isNull()) return;
    QImage image;
    QPointF corner;
    QSizeF size;
    // The lambda writes locals captured by reference, and the members are set from them after run
    // returns, so run must have finished the call by then.
    run([&] {
        const PlacedLayer placed = RenderLayer(picture);
        image = LayerImage(placed.layer, picture);
        corner = QPointF(placed.left, placed.top);
        size = QSizeF(placed.layer.width, placed.layer.height);
    });
    layerImage_ = std::move(image);
    // Stored relative to pos() because paint draws in item coordinates.
    layerOffset_ = corner - pos();
    layerSize_ = size;
    // Remembering the picture rect lets paint reuse this layer only while the scene rect stays the
    // same.
    layerPicture_ = picture;
}

void TextObjectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF picture = scene() != nullptr ? scene()->sceneRect() : QRectF();
    // Renders the layer here, on the painting thread, when nothing is cached or the scene rect has
    // changed since the layer was made.
    if (layerImage_.isNull() || picture != layerPicture_) {
        layerPicture_ = picture;
        const PlacedLayer placed = RenderLayer(picture);
        layerImage_ = LayerImage(placed.layer, picture);
        layerOffset_ = QPointF(placed.left, placed.top) - pos();
        layerSize_ = QSizeF(placed.layer.width, placed.layer.height);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawing into layerSize_ stretches a reduced layer image back over the layer's full area in
    // picture units.
    if (!layerImage_.isNull()) painter->drawImage(QRectF(layerOffset_, layerSize_), layerImage_);
    if (!isSelected()) return;
    // The frame's pen width follows the grip size; 12-pixel grips give a 2-pixel line.
    const qreal line = gripSize_ / 6;
    painter->setPen(QPen(QColor(0, 0, 128), line, Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(QPointF(0, 0), size_));
    painter->setPen(QPen(QColor(0, 0, 128), line));
    painter->setBrush(Qt::white);
    for (int grip = 0; grip < 8; ++grip) painter->drawRect(GripRect(grip));
}

void TextObjectItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // Only a left press on a grip starts a resize, and GripAt finds no grip unless the item is
    // selected. Any other press goes to the base handler for selecting and moving.
    dragGrip_ = event->button() == Qt::LeftButton ? GripAt(event->pos()) : -1;
    if (dragGrip_ < 0) {
        QGraphicsItem::mousePressEvent(event);
        return;
    }
    dragStartBox_ = Box();
    dragStartScene_ = event->scenePos();
    event->accept();
}

void TextObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (dragGrip_ < 0) {
        QGraphicsItem::mouseMoveEvent(event);
        return;
    }
    const QPointF delta = event->scenePos() - dragStartScene_;
    QRectF box = dragStartBox_;
    static const int horizontal[] = {-1, 0, 1, 1, 1, 0, -1, -1};  // which edge moves
    static const int vertical[] = {-1, -1, -1, 0, 1, 1, 1, 0};
    // Each moved edge stops one pixel short of the opposite edge, so the box never flips or drops
    // below one pixel. Dragging grip 0 fifty pixels right on a 30-wide box stops the left edge at
    // right - 1.
    if (horizontal[dragGrip_] < 0) box.setLeft(std::min(box.left() + delta.x(), box.right() - 1));
    if (horizontal[dragGrip_] > 0) box.setRight(std::max(box.right() + delta.x(), box.left() + 1));
    if (vertical[dragGrip_] < 0) box.setTop(std::min(box.top() + delta.y(), box.bottom() - 1));
    if (vertical[dragGrip_] > 0) box.setBottom(std::max(box.bottom() + delta.y(), box.top() + 1));
    // Position and size are rounded so the box stays on whole picture pixels. Both calls also
    // clear the cached layer, one through itemChange and the other through Changed.
    setPos(std::round(box.left()), std::round(box.top()));
    SetBoxSize(QSizeF(std::round(box.width()), std::round(box.height())));
}

void TextObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (dragGrip_ < 0) {
        QGraphicsItem::mouseReleaseEvent(event);
        // The base handler may leave a fractional position after a move; snapping it here keeps
        // the item in step with BlendLayer's whole-pixel placement.
        setPos(std::round(pos().x()), std::round(pos().y()));  // whole picture pixels
        return;
    }
    // Ends a grip resize without passing the release on to the base handler.
    dragGrip_ = -1;
}

void TextObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                             Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    const int grip = GripAt(event->pos());
    if (grip >= 0)
        setCursor(shapes[grip % 4]);
    else
        setCursor(isSelected() ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

}  // namespace qv::editor
