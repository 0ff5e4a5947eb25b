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
    // Whether the column's summary is wider than its cell, so that it shows cut ("…") and whole in a tool
    // tip.
    bool isCut(int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect cellRect(int column) const;
    QString shownText(const QString& summary, int width) const;
    int columnAt(int x) const;
    // What was last shown: whether there were rows, then the summaries.
    QStringList shownTexts() const;

    GridView* m_view;
    QStringList m_shown;
};

} // namespace ui
