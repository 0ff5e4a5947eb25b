#include "shell/FitColumns.h"

#include "platform/ui/GridView.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

namespace {

class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(ui::GridView* view) : QObject(view), m_view(view) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            fit();
        return false;
    }

private:
    void fit() {
        QHeaderView* header = m_view->horizontalHeader();
        const int count = header->count();
        int total = 0;
        for (int c = 0; c < count; ++c)
            total += header->isSectionHidden(c) ? 0 : m_view->shownColumn(c).width;
        const int available = m_view->viewport()->width();
        if (total <= 0 || available <= 0)
            return;
        int used = 0, last = -1;
        for (int c = 0; c < count; ++c) {
            if (header->isSectionHidden(c))
                continue;
            const int width = m_view->shownColumn(c).width * available / total;
            header->resizeSection(c, width);
            used += width;
            last = c;
        }
        if (last >= 0)
            header->resizeSection(last, header->sectionSize(last) + available - used);
    }

    ui::GridView* m_view;
};

} // namespace

void FitColumnsToWidth(ui::GridView* view) {
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->viewport()->installEventFilter(new ColumnFitter(view));
}
