#pragma once
// Draws the entries of an effect list shortened in the middle, so that
// neighbouring entries with a long common start still differ on screen; the
// whole entry is the item's tool tip.
#include <QStyledItemDelegate>

namespace qv::editor {

class EffectEntryDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The text an entry shows in a row `width` pixels wide.
    static QString ShownText(const QModelIndex& index, const QFontMetrics& metrics, int width);

    // Every row is as wide as the list shows: the list never scrolls sideways.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace qv::editor
