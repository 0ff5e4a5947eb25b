/*
 * Paints a cell's number as a percentage bar in the style of the view, or of the application
 * without one.
 */
#include "platform/ui/ProgressBarDelegate.h"

#include <QApplication>
#include <algorithm>

namespace ui {

void ProgressBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionProgressBar bar;
    bar.rect = option.rect.adjusted(1, 1, -1, -1);
    bar.minimum = 0;
    bar.maximum = 100;
    // Keeps bar and text within range: 130 shows as "100%", and a value that is no number as "0%".
    bar.progress = std::clamp(index.data(Qt::EditRole).toInt(), 0, 100);
    bar.text = QStringLiteral("%1%").arg(bar.progress);
    bar.textVisible = true;
    bar.state = option.state | QStyle::State_Horizontal;
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
}

} // namespace ui
