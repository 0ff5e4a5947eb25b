#include "platform/ui/CellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <QWidget>

namespace ui {

namespace {

constexpr QChar Ellipsis(0x2026);
// Separates the length variants of a text: eliding then picks a variant, which the painter here leaves to
// the style.
constexpr QChar VariantSeparator(0x9c);

bool isPlainFusion(const QStyle* style) {
    return qstrcmp(style->metaObject()->className(), "QFusionStyle") == 0;
}

// Whether the style would draw the cell as its background and its text laid over the whole cell.
bool isBackgroundAndText(const QStyleOptionViewItem& cell) {
    constexpr QStyleOptionViewItem::ViewItemFeatures extras =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    constexpr QStyle::State drawnApart = QStyle::State_HasFocus | QStyle::State_Editing;
    return !(cell.features & extras) && !(cell.state & drawnApart) && cell.showDecorationSelected &&
           (cell.decorationPosition == QStyleOptionViewItem::Left ||
            cell.decorationPosition == QStyleOptionViewItem::Right) &&
           !cell.text.contains(VariantSeparator);
}

QTextOption textOptionOf(const QStyleOptionViewItem& cell) {
    QTextOption option;
    option.setWrapMode(cell.features & QStyleOptionViewItem::WrapText ? QTextOption::WordWrap
                                                                      : QTextOption::ManualWrap);
    option.setTextDirection(cell.direction);
    option.setAlignment(QStyle::visualAlignment(cell.direction, cell.displayAlignment));
    return option;
}

// Breaks the text into lines of the width, one under the other. With a positive room the layout stops at
// the last line after which another whole line of the same height would not fit, and tells that line when
// text is left over.
int layOutLines(QTextLayout& layout, int width, int room = -1) {
    int lastShown = -1;
    qreal height = 0;
    layout.beginLayout();
    for (int i = 0;; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        if (room > 0 && height + line.height() > room) {
            if (layout.createLine().isValid())
                lastShown = i;
            break;
        }
    }
    layout.endLayout();
    return lastShown;
}

// The cell's text inside `area`: placed by the cell's alignment, lines above or below the area left out,
// a line wider than the area elided, and the last shown line given an ellipsis when less than half of the
// next one would show.
void drawCellText(QPainter* painter, const QStyleOptionViewItem& cell, const QRect& area) {
    const QTextOption option = textOptionOf(cell);
    QTextLayout layout(cell.text, cell.font);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    // A centred text that does not fit shows its start.
    const bool centred = cell.displayAlignment.testFlag(Qt::AlignVCenter);
    const int lastShown = layOutLines(layout, area.width(), centred ? area.height() : -1);

    const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, cell.displayAlignment,
                                             layout.boundingRect().size().toSize(), area);
    QPointF origin(area.x(), placed.top());
    QString shown;
    bool whole = true;
    qreal height = 0;
    const int lineCount = layout.lineCount();
    for (int i = 0; i < lineCount; ++i) {
        const QTextLine line = layout.lineAt(i);
        height += line.height();
        if (height + placed.top() <= area.top()) {
            origin.ry() += line.height();
            whole = false;
            continue;
        }
        const bool tooWide = line.naturalTextWidth() > area.width();
        bool endsShown = lastShown == i;
        if (!tooWide && i + 1 < lineCount) {
            const int halfNext = int(height + layout.lineAt(i + 1).height() / 2);
            if (halfNext + placed.top() > area.height() + area.top())
                endsShown = true;
        }
        QString text = cell.text.mid(line.textStart(), line.textLength());
        if (tooWide || endsShown) {
            whole = false;
            if (endsShown) {
                if (text.endsWith(QChar::LineSeparator))
                    text.chop(1);
                text += Ellipsis;
            }
            shown += QFontMetrics(cell.font).elidedText(text, cell.textElideMode, area.width());
            if (i < lineCount - 1 && !shown.endsWith(QChar::LineSeparator))
                shown += QChar::LineSeparator;
        } else {
            shown += text;
        }
        if (height + placed.top() >= area.bottom() || lastShown == i) {
            whole = whole && i == lineCount - 1;
            break;
        }
    }
    if (whole) {
        layout.draw(painter, origin);
        return;
    }
    QTextLayout cut(shown, cell.font);
    cut.setTextOption(option);
    layOutLines(cut, area.width());
    cut.draw(painter, origin);
}

} // namespace

void paintViewItem(QPainter* painter, const QStyleOptionViewItem& cell) {
    const QWidget* widget = cell.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    if (!isPlainFusion(style) || !isBackgroundAndText(cell)) {
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        return;
    }
    painter->save();
    painter->setClipRect(cell.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
    if (!cell.text.isEmpty()) {
        QPalette::ColorGroup group =
            cell.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(cell.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->setPen(cell.palette.color(
            group, cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        drawCellText(painter, cell, cell.rect.adjusted(margin, 0, -margin, 0));
    }
    painter->restore();
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    paintViewItem(painter, cell);
}

} // namespace ui
