#pragma once
// The Add Text dialog's picture view: a copy of the working picture fitted to
// the view with text objects over it. Objects are selected with the mouse
// (Ctrl adds to the selection), moved and resized by dragging, and retyped in
// place after a double click on a selected object: Enter keeps the text, Esc
// undoes the typing.
#include <QGraphicsView>
#include <functional>
#include <memory>
#include <vector>

#include "editor/dialogs/picture_image.h"
#include "platform/imaging/picture.h"

class QGraphicsPixmapItem;
class QLineEdit;

namespace qv::editor {

class TextObjectItem;

class TextImageView final : public QGraphicsView {
  public:
    explicit TextImageView(QWidget* parent);
    ~TextImageView() override;

    // The longer side of the image shown under the objects (see
    // picture_image.h); the objects are merged at full size.
    static constexpr int kShownLongest = editor::kShownLongest;

    // The picture under the objects (a copy) and its refresh.
    void SetPicture(const imaging::Picture& picture);
    // The same, taking over the picture and its ShownImage(picture,
    // kShownLongest), made beforehand (off the event loop for a large one).
    void SetPicture(imaging::Picture picture, QImage shown);
    void ClearPicture();
    const imaging::Picture& Picture() const { return picture_; }
    // Hands the picture over and clears the view.
    imaging::Picture TakePicture();

    // Objects in the order they were added (bottom to top).
    std::vector<TextObjectItem*> Objects() const;
    // Selected objects in the order they were selected.
    const std::vector<TextObjectItem*>& SelectedObjects() const { return selectionOrder_; }

    // Adds an object on top and selects it alone.
    TextObjectItem* AddObject(std::unique_ptr<TextObjectItem> object);
    void DeselectAll();
    void RemoveSelected();
    void RemoveAll();

    // Draws every object into the picture with its transparency and shadow,
    // then removes them all. Drawing into a large picture takes long: `run`
    // runs it (off the event loop, with the user's input held back).
    using WorkRunner = std::function<void(const std::function<void()>&)>;
    void MergeObjects(const WorkRunner& run = [](const std::function<void()>& work) { work(); });

    // In-place editing of a selected object's text.
    void BeginEdit(TextObjectItem* object);
    void EndEdit(bool keep);
    QLineEdit* Editor() const { return editor_; }

    std::function<void()> onSelectObject;
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseLeave;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void SelectionChanged();
    void Fit();
    void ShowBackground(QImage shown);
    void PlaceEditor();

    QGraphicsScene scene_;
    QGraphicsPixmapItem* background_ = nullptr;  // owned by the scene
    imaging::Picture picture_;
    std::vector<TextObjectItem*> selectionOrder_;
    QLineEdit* editor_ = nullptr;
    TextObjectItem* edited_ = nullptr;
    QString textBeforeEdit_;
    QSizeF boxBeforeEdit_;
    bool removing_ = false;
};

}  // namespace qv::editor
