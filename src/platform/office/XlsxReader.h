#pragma once

#include "platform/office/WorkbookReader.h"

#include <QByteArray>

namespace office {

// Excel 2007 workbooks read straight from their ZIP parts; every part is bounded by the limits.
QString listXlsxSheets(const QString& path, QStringList& names, const WorkbookLimits& limits);
QString readXlsxSheet(const QString& path, const QString& sheet, SheetTable& table,
                      const WorkbookLimits& limits);
// The same of a package held in memory (one decrypted from an encrypted workbook).
QString listXlsxPackageSheets(const QByteArray& package, QStringList& names, const WorkbookLimits& limits);
QString readXlsxPackageSheet(const QByteArray& package, const QString& sheet, SheetTable& table,
                             const WorkbookLimits& limits);

} // namespace office
