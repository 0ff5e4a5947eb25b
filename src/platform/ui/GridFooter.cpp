/*
 * Draws the footer summaries of a grid under its columns, reading texts from the grid's model and
 * positions from its headers on each paint. The texts last shown are remembered, so a change of
 * the data repaints only when it alters them. Cutting a text to its cell is shared by the painting
 * and the tool tip.
 */
#include "platform/ui/GridFooter.h"

#include "platform/ui/GridModel.h"
#include "platform/ui/GridView.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace ui {

GridFooter::GridFooter(GridView* view) : QWidget(view), m_view(view) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    hide();
}

QString GridFooter::text(int column) const {
    return m_view->gridModel()->footerText(column);
}

QStringList GridFooter::shownTexts() const {
    // The first entry records whether there are rows, because the indicator cell is painted from
    // that as well: going from no rows to some repaints even when the summaries read the same.
    QStringList texts{m_view->model()->rowCount() > 0 ? QStringLiteral("rows") : QString()};
    for (int c = 0; c < m_view->gridModel()->columnCount(); ++c)
        texts << text(c);
    return texts;
}

void GridFooter::summariesChanged() {
    if (!isVisible()) {
        // The list from shownTexts has at least its first entry, so an emptied one differs from it
        // and the next change while visible repaints.
        m_shown.clear();
        return;
    }
    QStringList texts = shownTexts();
    if (texts != m_shown) {
        m_shown = std::move(texts);
        update();
    }
}

void GridFooter::paintEvent(QPaintEvent*) {
    // Repaints for other reasons, such as scrolling, also record what is now on screen for the
    // next comparison.
    m_shown = shownTexts();
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    const QHeaderView* indicator = m_view->verticalHeader();
    const int left = indicator->isVisible() ? indicator->width() : 0;
    const QRect indicatorRect(0, 0, left, height());
    const IndicatorCell cell{
        IndicatorCell::Kind::Footer, indicatorRect, -1, false, m_view->model()->rowCount() > 0, {}};
    if (left > 0 && m_view->indicatorPainter()) {
        painter.save();
        m_view->indicatorPainter()(painter, cell);
        painter.restore();
    }
    // A column scrolled partly out at the left would otherwise write over the indicator cell.
    painter.setClipRect(left, 0, width() - left, height());
    painter.setPen(palette().color(QPalette::ButtonText));
    const QHeaderView* header = m_view->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        const QString summary = text(c);
        if (summary.isEmpty() || header->isSectionHidden(c))
            continue;
        const QRect rect = cellRect(c).adjusted(3, 0, -3, 0);
        painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, shownText(summary, rect.width()));
    }
}

QRect GridFooter::cellRect(int column) const {
    const QHeaderView* indicator = m_view->verticalHeader();
    const int left = indicator->isVisible() ? indicator->width() : 0;
    const QHeaderView* header = m_view->horizontalHeader();
    // The header counts its positions from its own left edge with scrolling taken in, so the
    // indicator's width is added: 30 wide and a section at 100 gives x = 130.
    return {left + header->sectionViewportPosition(column), 0, header->sectionSize(column), height()};
}

// A summary wider than its cell keeps its left end and shows "…" where it is cut, never a part that reads
// as another number.
QString GridFooter::shownText(const QString& summary, int width) const {
    return fontMetrics().elidedText(summary, Qt::ElideRight, width);
}

int GridFooter::columnAt(int x) const {
    const QHeaderView* header = m_view->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c) && cellRect(c).contains(x, 0))
            return c;
    return -1;
}

bool GridFooter::isCut(int column) const {
    const QString summary = text(column);
    // The margins must equal those in paintEvent, or the tool tip would disagree with the drawing.
    const int width = cellRect(column).adjusted(3, 0, -3, 0).width();
    return !summary.isEmpty() && shownText(summary, width) != summary;
}

// A cut summary shows whole in its tool tip.
bool GridFooter::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int column = columnAt(help->pos().x());
        if (column >= 0 && isCut(column))
            QToolTip::showText(help->globalPos(), text(column), this, cellRect(column));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace ui
