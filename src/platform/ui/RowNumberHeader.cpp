/*
 * Draws the row header of a grid and, when check boxes are on, turns clicks into row selection.
 * paintSection() describes each row in an IndicatorCell, offers it to the installed painter and
 * falls back to Qt's drawing. The boxes hold no state of their own: they show the selection model,
 * which mousePressEvent() toggles.
 */
#include "platform/ui/RowNumberHeader.h"

#include "platform/ui/GridModel.h"

#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace ui {

namespace {
constexpr int MinimumWidth = 35;
constexpr int CheckBoxWidth = 20;
} // namespace

RowNumberHeader::RowNumberHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void RowNumberHeader::setPainter(IndicatorPainter painter) {
    m_painter = std::move(painter);
    viewport()->update();
}

void RowNumberHeader::setCheckBoxes(bool on) {
    m_checkBoxes = on;
    // The boxes change the width sizeHint() gives, so the layout has to ask again.
    updateGeometry();
    viewport()->update();
}

QSize RowNumberHeader::sizeHint() const {
    const int rows = model() ? model()->rowCount() : 0;
    // At least three digits are measured, so the width is the same for 5 rows as for 999 and grows
    // at 1000.
    const int digits = fontMetrics().horizontalAdvance(QString::number(std::max(rows, 999))) + 10;
    // Every row's number is one line of digits: the first row gives the height the base class finds by
    // measuring up to 200 rows after each reset.
    QSize hint = count() > 0 ? sectionSizeFromContents(0) : QHeaderView::sizeHint();
    hint.setWidth(std::max(MinimumWidth, digits) + (m_checkBoxes ? CheckBoxWidth : 0));
    return hint;
}

QRect RowNumberHeader::checkBoxRect(const QRect& section) const {
    QStyleOptionButton box;
    const QSize size = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, this).size();
    // right() is the last pixel inside the section: for a section from 0 to 54, the strip starts
    // at 54 - 20 + 1 = 35 and covers 35 to 54.
    const QRect right(section.right() - CheckBoxWidth + 1, section.top(), CheckBoxWidth, section.height());
    return QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size, right);
}

void RowNumberHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const QItemSelectionModel* selection = selectionModel();
    const bool selected = selection && selection->isRowSelected(logicalIndex, {});
    // Starts as a plain row carrying the view's row index, which stays when the model gives no
    // number. A number of 0 or more replaces it, and a negative one marks the footer.
    IndicatorCell cell{IndicatorCell::Kind::Row,           rect, logicalIndex, selected,
                       model() && model()->rowCount() > 0, {}};
    // Data rows are numbered among themselves; a group row has no number.
    const QVariant number =
        model() ? model()->index(logicalIndex, 0).data(GridModel::RowNumberRole) : QVariant();
    if (number.isValid()) {
        cell.row = number.toInt();
        if (cell.row < 0)
            cell.kind = IndicatorCell::Kind::Footer;
    }
    painter->save();
    // A painter that returns false leaves the section to the standard drawing.
    if (!m_painter || !m_painter(*painter, cell))
        QHeaderView::paintSection(painter, rect, logicalIndex);
    // Restored before the box is drawn, so pen, brush or clip changes made by the painter do not
    // affect it.
    painter->restore();
    if (!m_checkBoxes)
        return;
    QStyleOptionButton box;
    box.rect = checkBoxRect(rect);
    box.state = QStyle::State_Enabled | (selected ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
}

void RowNumberHeader::mousePressEvent(QMouseEvent* event) {
    const int row = logicalIndexAt(event->position().toPoint());
    if (!m_checkBoxes || row < 0 || !selectionModel()) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    // Toggling leaves the ticks of other rows alone. The current index is then moved with
    // NoUpdate, since an ordinary move could replace the selection.
    selectionModel()->select(index, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    viewport()->update();
}

void RowNumberHeader::mouseMoveEvent(QMouseEvent* event) {
    // A press on a row is kept from the base class while boxes are on, and so are the moves.
    if (!m_checkBoxes)
        QHeaderView::mouseMoveEvent(event);
}

} // namespace ui
