#pragma once

#include <QWidget>

namespace ui {

class GridView;

// The footer row of a GridView: the columns' footer summaries under their columns, and the indicator's
// footer cell at the left.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(GridView* view);
    // The summary text drawn under a shown column.
    QString text(int column) const;
    // The rows or their summaries changed: repaints when what the footer shows did.
    void summariesChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What was last shown: whether there were rows, then the summaries.
    QStringList shownTexts() const;

    GridView* m_view;
    QStringList m_shown;
};

} // namespace ui
