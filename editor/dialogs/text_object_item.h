#pragma once
// One single-line text object of the Add Text view. Its box is in picture
// pixels (the scene is the picture); the text is centred horizontally in the
// box and drawn as the same layer (colour, transparency, soft shadow) that
// Accept merges into the picture. Selected objects show a dashed frame and
// eight grips; dragging the object moves it, dragging a grip resizes it.
#include <QGraphicsItem>
#include <QImage>
#include <QString>
#include <functional>

#include "editor/dialogs/core/text_layer.h"
#include "editor/dialogs/core/text_rules.h"

namespace qv::editor {

class TextObjectItem final : public QGraphicsItem {
  public:
    TextObjectItem(QString text, const TextAttributes& attributes, QRectF box);

    const QString& Text() const { return text_; }
    // New text; the box's width follows the text's width.
    void SetTextFollowing(const QString& text);
    // New text, box as it is.
    void SetText(const QString& text);

    const TextAttributes& Attributes() const { return attributes_; }
    void SetAttributes(const TextAttributes& attributes);

    // The box in picture pixels.
    QRectF Box() const { return QRectF(pos(), size_); }
    void SetBoxSize(QSizeF size);

    // The font the text is drawn with: the object's font at a pixel size whose
    // line height is the object's font height.
    QFont DrawingFont() const;
    // The width the text takes in its font, in picture pixels.
    qreal TextWidth() const;

    // The object's layer and where its top left corner lies in the picture.
    // It covers the box with kShadowRadius pixels around it, cut to the
    // picture (the scene) so a huge box never asks for more than the picture.
    struct PlacedLayer {
        TextLayer layer;
        int left = 0;
        int top = 0;
    };
    PlacedLayer RenderLayer() const;
    // The same, cut to `picture` (the scene's rectangle) given beforehand.
    PlacedLayer RenderLayer(const QRectF& picture) const;

    // Renders the layer shown over the picture beforehand, through `run`
    // (off the event loop): on a large picture it takes long. Call it
    // before the object joins the scene, with the scene's rectangle.
    void PrepareLayer(const QRectF& picture,
                      const std::function<void(const std::function<void()>&)>& run);

    // Grip size in scene pixels, so grips stay the same size on screen.
    void SetGripSize(qreal size);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

  private:
    // Grip index 0..7 (clockwise from the top left) at a local point, or -1.
    int GripAt(QPointF local) const;
    QRectF GripRect(int grip) const;
    void Changed();
    // The layer as the image painted over `picture`: reduced as the picture
    // is shown (see kShownLongest).
    static QImage LayerImage(const TextLayer& layer, const QRectF& picture);

    QString text_;
    TextAttributes attributes_;
    QSizeF size_;
    qreal gripSize_ = 6;
    int dragGrip_ = -1;
    QRectF dragStartBox_;
    QPointF dragStartScene_;
    mutable QImage layerImage_;    // the rendered layer, dropped on every change
    mutable QPointF layerOffset_;  // its top left corner in item coordinates
    mutable QSizeF layerSize_;     // its size in picture pixels
    mutable QRectF layerPicture_;  // the picture (scene) rectangle it was cut to
};

}  // namespace qv::editor
