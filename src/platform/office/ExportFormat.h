#pragma once

#include "platform/office/CellSource.h"

#include <QString>

namespace office {

enum class ExportFormat { Xlsx, Xls, Text, Html, Xml };

// Writes the cells in the format; returns "" on success, else the message.
QString writeCells(ExportFormat format, const CellSource& source, const QString& path);

} // namespace office
