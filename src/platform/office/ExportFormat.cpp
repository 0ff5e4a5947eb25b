#include "platform/office/ExportFormat.h"

#include "platform/office/CommaTextWriter.h"
#include "platform/office/HtmlWriter.h"
#include "platform/office/XlsWriter.h"
#include "platform/office/XlsxWriter.h"
#include "platform/office/XmlSpreadsheetWriter.h"

namespace office {

QString writeCells(ExportFormat format, const CellSource& source, const QString& path) {
    using Writer = QString (*)(const CellSource&, const QString&);
    static constexpr Writer writers[] = {writeXlsx, writeXls, writeCommaText, writeHtml, writeXmlSpreadsheet};
    return writers[static_cast<int>(format)](source, path);
}

} // namespace office
