#pragma once

#include <QRectF>

#include <span>

namespace report::designer {

// Arranging several objects by the first one selected.
enum class Arrangement { Left, Right, Top, Bottom, CenterH, CenterV, SameWidth, SameHeight, SameSize };

struct ArrangementInfo {
    Arrangement arrangement;
    const char* caption;
};
std::span<const ArrangementInfo> arrangements();

// The rectangle `r` arranged by `reference`.
QRectF arranged(Arrangement how, const QRectF& r, const QRectF& reference);

} // namespace report::designer
