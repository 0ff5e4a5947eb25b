#include "platform/office/XlsWorkbook.h"

#include "platform/office/BiffReader.h"
#include "platform/office/CompoundFileReader.h"

#include <QFile>

namespace office {

// BIFF8 is what every spreadsheet program since Excel 97 writes; FreeXL reads the older versions and names
// what is wrong with files that are no workbook.
QString readXlsWorkbook(const QString& path, const QString& sheet, QStringList& names,
                        const XlsCellSink& cell) {
    {
        QFile file(path);
        QByteArray stream;
        const CompoundRead read = file.open(QIODevice::ReadOnly)
                                      ? readCompoundStream(file.readAll(), QStringLiteral("Workbook"), stream)
                                      : CompoundRead::NotCompound;
        if (read == CompoundRead::Damaged)
            return QStringLiteral("文件已损坏或不是有效的Excel工作簿（复合文档结构错误）");
        if (read == CompoundRead::Read) {
            bool biff8 = false;
            QString error = readBiff8Workbook(stream, sheet, names, cell, biff8);
            if (biff8)
                return error;
        }
    }
    return readXlsWithFreeXl(path, sheet, names, cell);
}

} // namespace office
