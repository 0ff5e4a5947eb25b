#pragma once

#include "platform/report/Band.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>

namespace report {

// One page of a template: the paper, its margins and the bands laid out on it.
class ReportPage {
public:
    QString name;
    QSizeF paperSize{210, 297}; // millimetres, as the paper stands in portrait
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // millimetres
    std::vector<Band> bands;

    // The paper as it lies for printing (width and height swapped for landscape).
    QSizeF orientedSize() const;
    Band& addBand(BandType type, const QString& name, double height);
};

} // namespace report
