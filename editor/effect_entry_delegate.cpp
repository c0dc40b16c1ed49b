/*
 * Shortens effect-list entries to fit their row. initStyleOption measures the row minus the focus
 * margins on both sides. ShownText then asks ElideEffectEntry for the text, passing the entries
 * one and two rows above and below as its neighbours. sizeHint stretches every row to the
 * viewport's width.
 */
#include "editor/effect_entry_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStyle>

#include "editor/core/effect_entry_elide.h"

namespace qv::editor {

QString EffectEntryDelegate::ShownText(const QModelIndex& index, const QFontMetrics& metrics,
                                       int width) {
    // Collects the texts of rows at the given offsets from this one, skipping offsets before the
    // first or past the last row; on row 0, offsets {-1, 1} give only row 1's text.
    auto rows = [&](std::initializer_list<int> offsets) {
        std::vector<std::string> texts;
        for (int offset : offsets)
            if (const QModelIndex at = index.siblingAtRow(index.row() + offset); at.isValid())
                texts.push_back(at.data().toString().toStdString());
        return texts;
    };
    const std::string shown =
        ElideEffectEntry(index.data().toString().toStdString(), rows({-1, 1}), rows({-2, 2}),
                         [&](const std::string& s) {
                             // The fit test: a candidate fits when its pixel width in this font is
                             // at most the row width.
                             return metrics.horizontalAdvance(QString::fromStdString(s)) <= width;
                         });
    return QString::fromStdString(shown);
}

QSize EffectEntryDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    // Only for an item view; otherwise the style's own width stays.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        hint.setWidth(view->viewport()->width());
    return hint;
}

void EffectEntryDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Size hints ask without a row: they measure the whole entry.
    if (option->rect.width() <= 0) return;
    const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
    // The focus frame's horizontal margin plus one pixel is taken from each side; with a margin of
    // 2, a 200-pixel row leaves 200 - 2 * 3 = 194 pixels for the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, option, option->widget) + 1;
    option->text = ShownText(index, option->fontMetrics, option->rect.width() - 2 * margin);
    // Should a font measure differently when drawn, Qt still keeps it inside.
    option->textElideMode = Qt::ElideMiddle;
}

}  // namespace qv::editor
