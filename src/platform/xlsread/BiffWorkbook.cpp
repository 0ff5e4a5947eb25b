#include "platform/xlsread/BiffWorkbook.h"

#include "platform/office/CompoundFileReader.h"

#include <QFile>

namespace xlsread {

namespace {

const QString BrokenCompound = QStringLiteral("文件已损坏或不是有效的Excel工作簿（复合文档结构错误）");
const QString NoWorkbook = QStringLiteral("文件不是Excel工作簿（没有工作簿数据）");

} // namespace

QString readXlsFile(const QString& path, const QString& sheet, QStringList& names, const CellSink& cell) {
    names.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("文件不存在或无法读取");
    const QByteArray bytes = file.readAll();
    file.close();
    QByteArray stream;
    office::CompoundRead read = office::readCompoundStream(bytes, QStringLiteral("Workbook"), stream);
    if (read == office::CompoundRead::NoSuchStream)
        read = office::readCompoundStream(bytes, QStringLiteral("Book"), stream);
    switch (read) {
    case office::CompoundRead::Read:
        return readBiffWorkbook(std::move(stream), sheet, names, cell);
    case office::CompoundRead::NotCompound:
        // Excel 2.x to 4.0 wrote a bare stream of records.
        return isOldBiff(bytes) ? OldExcelRefusal : readBiffWorkbook(bytes, sheet, names, cell);
    case office::CompoundRead::NoSuchStream:
        return NoWorkbook;
    case office::CompoundRead::Damaged:
        break;
    }
    return BrokenCompound;
}

} // namespace xlsread
