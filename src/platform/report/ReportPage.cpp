#include "platform/report/ReportPage.h"

namespace report {

QSizeF ReportPage::orientedSize() const {
    return orientation == QPageLayout::Landscape ? paperSize.transposed() : paperSize;
}

Band& ReportPage::addBand(BandType type, const QString& bandName, double height) {
    bands.emplace_back(type, bandName, height);
    return bands.back();
}

} // namespace report
