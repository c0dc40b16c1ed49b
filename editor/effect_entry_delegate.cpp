#include "editor/effect_entry_delegate.h"

#include <QApplication>
#include <QStyle>

#include "editor/core/effect_entry_elide.h"

namespace qv::editor {

QString EffectEntryDelegate::ShownText(const QModelIndex& index, const QFontMetrics& metrics,
                                       int width) {
    auto text = [&](int row) {
        const QModelIndex at = index.siblingAtRow(row);
        return at.isValid() ? at.data().toString().toStdString() : std::string();
    };
    const std::string shown =
        ElideEffectEntry(text(index.row()), text(index.row() - 1), text(index.row() + 1),
                         [&](const std::string& s) {
                             return metrics.horizontalAdvance(QString::fromStdString(s)) <= width;
                         });
    return QString::fromStdString(shown);
}

void EffectEntryDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Size hints ask without a row: they measure the whole entry.
    if (option->rect.width() <= 0) return;
    const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, option, option->widget) + 1;
    option->text = ShownText(index, option->fontMetrics, option->rect.width() - 2 * margin);
    option->textElideMode = Qt::ElideNone;
}

}  // namespace qv::editor
