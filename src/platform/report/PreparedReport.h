#pragma once

#include "platform/report/ReportObject.h"

#include <QPageLayout>
#include <QSizeF>

#include <memory>
#include <vector>

namespace report {

// One object placed on a prepared page.
struct PreparedItem {
    std::shared_ptr<const ReportObject> object; // the object as it stood when the report was prepared
    QRectF rect;                                // millimetres from the paper's top left corner
    QString content;                            // the filled-in text, barcode data or check state ("1"/"0")
};

struct PreparedPage {
    QSizeF paperSize; // millimetres, as the paper stands in portrait
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<PreparedItem> items;

    // The paper as it lies (width and height swapped for landscape).
    QSizeF size() const;
    QPageLayout pageLayout() const;
};

// The pages a report was prepared into; several preparations may be appended one after the other.
class PreparedReport {
public:
    std::vector<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.empty(); }
    void clear() { pages.clear(); }
};

} // namespace report
