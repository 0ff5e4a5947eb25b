#pragma once

#include "platform/ui/IndicatorCell.h"

#include <QHeaderView>

namespace ui {

// The indicator column of a GridView: the vertical header, drawn by the grid's indicator painter, with a
// check box per row when the grid selects rows by check boxes (a click on it ticks or clears the row).
class RowNumberHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit RowNumberHeader(QWidget* parent = nullptr);

    void setPainter(IndicatorPainter painter);
    const IndicatorPainter& painter() const { return m_painter; }
    void setCheckBoxes(bool on);
    bool hasCheckBoxes() const { return m_checkBoxes; }
    QSize sizeHint() const override;
    // The check box of a row inside its section rectangle.
    QRect checkBoxRect(const QRect& section) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    IndicatorPainter m_painter;
    bool m_checkBoxes = false;
};

} // namespace ui
