/*
 * Finds the workbook stream in the bytes of an .xls file and passes it to readBiffWorkbook, or
 * turns the compound reader's result into a refusal text. Bytes that are no compound document are
 * tried as a bare stream of records.
 */
#include "platform/xlsread/BiffWorkbook.h"

#include "platform/xlsread/CompoundFileReader.h"

namespace xlsread {

namespace {

const QString BrokenCompound = QStringLiteral("文件已损坏或不是有效的Excel工作簿（复合文档结构错误）");
const QString NoWorkbook = QStringLiteral("文件不是Excel工作簿（没有工作簿数据）");

} // namespace

QString readXlsBytes(const QByteArray& bytes, const QString& sheet, QStringList& names,
                     const CellSink& cell) {
    names.clear();
    QByteArray stream;
    CompoundRead read = readCompoundStream(bytes, QStringLiteral("Workbook"), stream);
    // Only a missing stream leads to the second name; a damaged document keeps its first result
    // and ends in BrokenCompound.
    if (read == CompoundRead::NoSuchStream)
        read = readCompoundStream(bytes, QStringLiteral("Book"), stream);
    switch (read) {
    case CompoundRead::Read:
        return readBiffWorkbook(std::move(stream), sheet, names, cell);
    case CompoundRead::NotCompound:
        // Excel 2.x to 4.0 wrote a bare stream of records.
        return isOldBiff(bytes) ? OldExcelRefusal : readBiffWorkbook(bytes, sheet, names, cell);
    case CompoundRead::NoSuchStream:
        return NoWorkbook;
    case CompoundRead::Damaged:
        break;
    }
    return BrokenCompound;
}

} // namespace xlsread
