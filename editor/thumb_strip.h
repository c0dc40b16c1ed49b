#pragma once
// The time line strip: one row of 200 × 200 cells with 4 pixels between
// them, each showing an entry's thumbnail and its three captions, over a
// gradient. It draws a document::Timeline and reports the user's actions;
// the window's handlers change the time line and call TimelineChanged.
//
// Selection happens at mouse-up (a press alone changes nothing); a drag
// moves the entry under the pointer at the press (with the rest of the
// selection when it is selected). Thumbnails are cached per entry
// version and made by the strip's ThumbnailMaker; one the strip lacks is made
// on its worker threads and appears when ready. Entries whose file could not
// be read carry a red mark.
#include <QAbstractScrollArea>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "editor/document/thumbnails.h"
#include "editor/document/timeline.h"
#include "editor/document/worker_pool.h"

namespace qv::editor {

class ThumbStrip final : public QAbstractScrollArea {
  public:
    static constexpr int kCell = 200, kSpacing = 4, kPitch = kCell + kSpacing;

    ThumbStrip(document::Timeline& timeline, QWidget* parent);
    ~ThumbStrip() override;

    // Columns of the grid; only ever raised, so every entry stays in one row.
    int GridWidth() const { return gridWidth_; }
    void RaiseGridWidth(int by) { gridWidth_ += by; }

    // Entries were added, removed, reordered or replaced: stale thumbnails
    // go, the scroll range follows and the strip repaints.
    void TimelineChanged();
    void ScrollToEntry(int index);

    // The entry index a drop at a viewport point targets.
    int TargetAt(QPoint point) const;
    // The insertion marker's target while a drag is over the strip.
    std::optional<int> Marker() const { return marker_; }
    // The thumbnail size of an entry's picture in the cell's picture area.
    QSize PictureArea() const;
    int CachedThumbnails() const { return static_cast<int>(cache_.size()); }
    // A thumbnail made elsewhere (while adding, after an edit) for an entry
    // version; it already fits PictureArea().
    void SetThumbnail(uint64_t version, const imaging::Picture& thumbnail);
    // Thumbnails asked of the workers and not yet back.
    int PendingThumbnails() const { return static_cast<int>(pending_.size()); }
    // The threads that make thumbnails, also lent to the window for adding.
    document::WorkerPool& Workers() { return *workers_; }
    // What makes the thumbnails (the window makes a turned entry's at once).
    document::ThumbnailMaker& Thumbnails() { return *thumbnails_; }
    // The same for work on the strip's threads.
    std::shared_ptr<document::ThumbnailMaker> SharedThumbnails() { return thumbnails_; }

    // What the user did. Selection reports carry the current entry.
    std::function<void(int index)> OnImageSelect;
    std::function<void()> OnDblClick;
    std::function<void(int target)> OnDragDrop;
    std::function<void()> OnEndDrag;

    // The steps of an internal drag, also for tests (a real drag runs a
    // nested event loop): the pointer over a point, the drop there, the end.
    // The drag's start: it carries the entry pressed at `point`, which
    // becomes the selection first unless it is already selected (then the
    // whole selection goes). False when no entry is there.
    bool BeginDragAt(QPoint point);
    void DragOverAt(QPoint point);
    void DropAt(QPoint point);
    void EndDrag();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    int EntryAt(QPoint point) const;
    QRect CellRect(int index) const;
    const QImage& Thumbnail(const document::Entry& entry);
    void RequestThumbnail(const document::Entry& entry);
    void PaintCell(QPainter& painter, int index);
    void ClickSelect(int index, Qt::KeyboardModifiers modifiers);
    void SelectAndReport(int index);
    void UpdateScrollRange();

    document::Timeline& timeline_;
    int gridWidth_ = 3;
    std::unordered_map<uint64_t, QImage> cache_;
    std::unordered_set<uint64_t> pending_;
    std::shared_ptr<document::ThumbnailMaker> thumbnails_;
    std::unique_ptr<document::WorkerPool> workers_ = std::make_unique<document::WorkerPool>();
    std::optional<int> marker_;
    QPoint pressPoint_;
    bool pressed_ = false;
    bool clickSelection_ = true;  // off while a drag is under way
};

}  // namespace qv::editor
