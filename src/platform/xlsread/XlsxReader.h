#pragma once

#include "platform/office/WorkbookReader.h"

#include <QByteArray>

namespace xlsread {

// Excel 2007 workbooks read straight from their ZIP parts; every part is bounded by the limits.
QString listXlsxSheets(const QString& path, QStringList& names, const office::WorkbookLimits& limits);
QString readXlsxSheet(const QString& path, const QString& sheet, office::SheetTable& table,
                      const office::WorkbookLimits& limits);
// The same of a package held in memory (one decrypted from an encrypted workbook).
QString listXlsxPackageSheets(const QByteArray& package, QStringList& names,
                              const office::WorkbookLimits& limits);
QString readXlsxPackageSheet(const QByteArray& package, const QString& sheet, office::SheetTable& table,
                             const office::WorkbookLimits& limits);

} // namespace xlsread
