#include "platform/report/PreparedReport.h"

#include <QPageSize>

namespace report {

QSizeF PreparedPage::size() const {
    return orientation == QPageLayout::Landscape ? paperSize.transposed() : paperSize;
}

QPageLayout PreparedPage::pageLayout() const {
    return QPageLayout(QPageSize(paperSize, QPageSize::Millimeter), orientation, QMarginsF(),
                       QPageLayout::Millimeter);
}

} // namespace report
