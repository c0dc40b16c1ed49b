/*
 * Shows the picture with its text objects in a graphics scene whose units are picture pixels,
 * scaled to fit the widget. picture_ keeps the full-size picture, while the background pixmap is
 * the reduced shown image, stretched back to picture size by a transform. The view keeps the
 * selection in the order objects were selected and hosts a line editor over a double-clicked
 * selected object. On merge it blends each object's layer into picture_ through a work runner and
 * then removes the objects. removing_ silences selection reports while items leave the scene.
 */
#include "editor/dialogs/text_view.h"

#include <QGraphicsPixmapItem>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/dialogs/core/text_layer.h"
#include "editor/dialogs/picture_image.h"
#include "editor/dialogs/text_object_item.h"
#include "editor/gradient.h"

namespace qv::editor {
namespace {

// Grip size in screen pixels. Dividing by the view scale gives scene pixels: at scale 0.25, a grip
// is 28 picture pixels.
constexpr qreal kGripOnScreen = 7;

// The line editor over an object: Enter keeps, Esc undoes, leaving keeps.
class InPlaceEditor final : public QLineEdit {
  public:
    InPlaceEditor(QWidget* parent, std::function<void(bool)> finish)
        : QLineEdit(parent), finish_(std::move(finish)) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            finish_(true);
        } else if (event->key() == Qt::Key_Escape) {
            finish_(false);
        } else {
            QLineEdit::keyPressEvent(event);
        }
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        // EndEdit hides the editor before focus can move, so a focus loss caused by hiding does
        // not finish the edit a second time.
        if (isVisible()) finish_(true);
    }

  private:
    std::function<void(bool)> finish_;
};

}  // namespace

TextImageView::TextImageView(QWidget* parent) : QGraphicsView(parent) {
    setScene(&scene_);
    setBackgroundBrush(kGradientEnd);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                   QPainter::SmoothPixmapTransform);
    // Rubber-band drag lets several objects be selected at once.
    setDragMode(QGraphicsView::RubberBandDrag);
    setAlignment(Qt::AlignCenter);
    background_ = scene_.addPixmap(QPixmap());
    // The objects start at z 0, so the background at -1 stays under all of them.
    background_->setZValue(-1);
    background_->setTransformationMode(Qt::FastTransformation);
    connect(&scene_, &QGraphicsScene::selectionChanged, this, [this] { SelectionChanged(); });

    // As a child of the viewport, the editor is placed in viewport coordinates, the same ones that
    // mapFromScene gives PlaceEditor.
    editor_ = new InPlaceEditor(viewport(), [this](bool keep) { EndEdit(keep); });
    editor_->setObjectName("TextEditor");
    editor_->setAlignment(Qt::AlignCenter);
    editor_->hide();
    // textEdited comes only from typing, not from setText, so BeginEdit's setText does not resize
    // the box.
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (edited_ == nullptr) return;
        edited_->SetTextFollowing(text);
        PlaceEditor();
    });
}

TextImageView::~TextImageView() {
    // Items go with the scene; nothing may report selection changes then.
    removing_ = true;
}

void TextImageView::SetPicture(const imaging::Picture& picture) {
    SetPicture(imaging::Picture(picture), ShownImage(picture, kShownLongest));
}

void TextImageView::SetPicture(imaging::Picture picture, QImage shown) {
    picture_ = std::move(picture);
    // The scene rectangle equals the picture, so one scene unit is one picture pixel.
    scene_.setSceneRect(0, 0, picture_.Width(), picture_.Height());
    ShowBackground(std::move(shown));
}

// The shown image stretched over the whole picture in scene coordinates.
void TextImageView::ShowBackground(QImage shown) {
    // Example: a 4000x3000 picture shown as 1000x750 is scaled by 4 on both axes. A null image
    // gets the identity transform.
    const QTransform stretch =
        shown.isNull() ? QTransform()
                       : QTransform::fromScale(double(picture_.Width()) / shown.width(),
                                               double(picture_.Height()) / shown.height());
    background_->setPixmap(QPixmap::fromImage(std::move(shown)));
    background_->setTransform(stretch);
    Fit();
}

imaging::Picture TextImageView::TakePicture() {
    imaging::Picture picture = std::move(picture_);
    // ClearPicture resets the scene rectangle and the background after the move.
    ClearPicture();
    return picture;
}

void TextImageView::ClearPicture() {
    SetPicture(imaging::Picture());
}

// fitInView keeps the aspect ratio, so m11 is the single scale factor. Grips and the editor follow
// each new scale.
void TextImageView::Fit() {
    if (picture_.Empty()) {
        resetTransform();
        return;
    }
    fitInView(sceneRect(), Qt::KeepAspectRatio);
    const qreal scale = transform().m11();
    for (TextObjectItem* object : Objects()) object->SetGripSize(kGripOnScreen / scale);
    PlaceEditor();
}

// The list is in ascending stacking order, so back() is the topmost object. The background pixmap
// is filtered out by the cast.
std::vector<TextObjectItem*> TextImageView::Objects() const {
    std::vector<TextObjectItem*> objects;
    for (QGraphicsItem* item : scene_.items(Qt::AscendingOrder))
        if (auto* object = dynamic_cast<TextObjectItem*>(item)) objects.push_back(object);
    return objects;
}

TextObjectItem* TextImageView::AddObject(std::unique_ptr<TextObjectItem> object) {
    TextObjectItem* added = object.release();
    const auto objects = Objects();
    // Each new object is stacked one above the current topmost.
    added->setZValue(objects.empty() ? 0 : objects.back()->zValue() + 1);
    if (!picture_.Empty()) added->SetGripSize(kGripOnScreen / transform().m11());
    scene_.addItem(added);  // the scene owns it from here
    DeselectAll();
    added->setSelected(true);
    return added;
}

void TextImageView::DeselectAll() {
    scene_.clearSelection();
}

void TextImageView::RemoveSelected() {
    EndEdit(true);
    // A copy is taken because SelectionChanged rewrites selectionOrder_.
    const std::vector<TextObjectItem*> selected = selectionOrder_;
    if (selected.empty()) return;
    removing_ = true;
    for (TextObjectItem* object : selected) {
        // removeItem hands the item back to the caller. The unique_ptr deletes it at the end of
        // the iteration, after it has left the scene.
        std::unique_ptr<TextObjectItem> owned(object);  // ours again once out of the scene
        scene_.removeItem(object);
    }
    removing_ = false;
    // One report after all removals rebuilds the order and calls onSelectObject once.
    SelectionChanged();
}

void TextImageView::RemoveAll() {
    EndEdit(true);
    removing_ = true;
    for (TextObjectItem* object : Objects()) {
        std::unique_ptr<TextObjectItem> owned(object);
        scene_.removeItem(object);
    }
    removing_ = false;
    SelectionChanged();
}

void TextImageView::MergeObjects(const WorkRunner& run) {
    EndEdit(true);
    // The objects do not change meanwhile: the input is held back while the
    // work runs, and painting only reads them.
    const std::vector<TextObjectItem*> objects = Objects();
    QImage shown;
    // Objects are blended in ascending stacking order, so upper objects land on top. The objects
    // are removed right after, so run must have finished when it returns.
    run([&] {
        for (TextObjectItem* object : objects) {
            const TextObjectItem::PlacedLayer placed = object->RenderLayer();
            BlendLayer(picture_, placed.layer, placed.left, placed.top);
        }
        shown = ShownImage(picture_, kShownLongest);
    });
    RemoveAll();
    ShowBackground(std::move(shown));
}

// Objects already selected keep their earlier order, and newly selected ones are appended in
// stacking order. Example: order [A,B]; C is selected and A deselected, giving [B,C].
void TextImageView::SelectionChanged() {
    if (removing_) return;
    const std::vector<TextObjectItem*> objects = Objects();
    std::vector<TextObjectItem*> order;
    for (TextObjectItem* object : selectionOrder_)
        if (std::find(objects.begin(), objects.end(), object) != objects.end() &&
            object->isSelected())
            order.push_back(object);
    for (TextObjectItem* object : objects)
        if (object->isSelected() && std::find(order.begin(), order.end(), object) == order.end())
            order.push_back(object);
    selectionOrder_ = std::move(order);
    if (onSelectObject) onSelectObject();
}

void TextImageView::BeginEdit(TextObjectItem* object) {
    EndEdit(true);
    if (object == nullptr) return;
    edited_ = object;
    // The text and box size are kept so that Esc can restore both.
    textBeforeEdit_ = object->Text();
    boxBeforeEdit_ = object->Box().size();
    editor_->setText(object->Text());
    PlaceEditor();
    editor_->show();
    editor_->selectAll();
    editor_->setFocus();
}

void TextImageView::EndEdit(bool keep) {
    if (edited_ == nullptr) return;
    TextObjectItem* object = edited_;
    // edited_ is cleared before hiding, so any reentrant EndEdit returns at once.
    edited_ = nullptr;
    editor_->hide();
    if (!keep) {
        object->SetText(textBeforeEdit_);
        object->SetBoxSize(boxBeforeEdit_);
    }
    // Focus goes back to the view, so its keys reach the scene again.
    setFocus();
}

void TextImageView::PlaceEditor() {
    if (edited_ == nullptr) return;
    const QRect area = mapFromScene(edited_->Box()).boundingRect();
    QFont font = edited_->DrawingFont();
    // The font is converted to screen pixels, at least 6: a 120-pixel font at scale 0.25 shows at
    // 30.
    font.setPixelSize(std::max(6, static_cast<int>(font.pixelSize() * transform().m11())));
    editor_->setFont(font);
    const int height = std::max(area.height(), editor_->sizeHint().height());
    // The editor is centred vertically on the box and is at least 40 pixels wide.
    editor_->setGeometry(area.x(), area.center().y() - height / 2, std::max(area.width(), 40),
                         height);
}

void TextImageView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    Fit();
}

void TextImageView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only a selected object starts an edit; the first such item found under the cursor is edited.
    for (QGraphicsItem* item : items(event->pos())) {
        auto* object = dynamic_cast<TextObjectItem*>(item);
        if (object != nullptr && object->isSelected()) {
            BeginEdit(object);
            return;
        }
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

void TextImageView::enterEvent(QEnterEvent* event) {
    QGraphicsView::enterEvent(event);
    if (onMouseEnter) onMouseEnter();
}

void TextImageView::leaveEvent(QEvent* event) {
    QGraphicsView::leaveEvent(event);
    if (onMouseLeave) onMouseLeave();
}

}  // namespace qv::editor
