#pragma once

#include "platform/report/ReportObject.h"

namespace report {

// A barcode of its filled-in content, for example [frxDBDataset2."编号"].
class BarcodeObject : public ContentObjectOf<BarcodeObject, ObjectKind::Barcode> {
public:
    QString symbology = QStringLiteral("code128");
    bool showText = true;
};

} // namespace report
