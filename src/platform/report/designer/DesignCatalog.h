#pragma once

#include "platform/report/Band.h"

#include <QSizeF>

#include <span>

// What the designer offers: the object kinds and band kinds with their captions, names and sizes.
namespace report::designer {

struct ObjectKindInfo {
    ObjectKind kind;
    const char* caption;    // "文本"
    const char* namePrefix; // "Memo": new objects are named Memo1, Memo2, ...
    QSizeF size;            // millimetres, when placed with a click
};

struct BandKindInfo {
    BandType type;
    const char* caption; // "主数据"
    const char* namePrefix;
    double height; // millimetres
    int rank;      // the band's place from the top of a page
};

std::span<const ObjectKindInfo> objectKinds();
std::span<const BandKindInfo> bandKinds();
const ObjectKindInfo& objectKind(ObjectKind kind);
const BandKindInfo& bandKind(BandType type);

// A new object of the kind with its defaults (text "文本", line horizontal, barcode data "123456").
std::unique_ptr<ReportObject> newObject(ObjectKind kind);

// The index at which a new band of this type goes in a page's band list: report title first, then page
// headers, group headers (innermost last) before the data band, group footers (innermost first) after it,
// the summary and the page footers last.
int bandInsertIndex(const std::vector<Band>& bands, BandType type);

} // namespace report::designer
