// The reading child process of workbooks: kvx_xlsread LIMITS PATH [SHEET]. Every workbook the program reads,
// .xls or .xlsx, encrypted or not, is read here, apart from the program (office/XlsChildLauncher.h starts
// it under bounds of memory and time), so that a damaged or hostile file can end or exhaust only this
// process. The reply goes to the standard output as office/XlsChannel.h lays it out.

#include "platform/office/SheetRows.h"
#include "platform/office/XlsChannel.h"
#include "platform/xlsread/ChildWorkbook.h"

#include <QFile>

#include <cstdio>
#include <new>

namespace {

void writeTable(QDataStream& out, const office::SheetTable& table) {
    for (int c = 0; c < table.fields.size(); ++c)
        office::writeXlsCell(out, 0, c, table.fields[c]);
    for (int r = 0; r < table.rows.size(); ++r)
        for (int c = 0; c < table.rows[r].size(); ++c)
            if (!table.rows[r][c].isEmpty())
                office::writeXlsCell(out, r + 1, c, table.rows[r][c]);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4)
        return 2;
    office::WorkbookLimits limits;
    if (!office::readLimitsArgument(QByteArray(argv[1]), limits))
        return 2;
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    QDataStream stream(&out);
    const QString path = QFile::decodeName(argv[2]);
    const QString sheet = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString();
    QString error;
    try {
        QStringList names;
        office::SheetTable table;
        error = xlsread::readWorkbookHere(path, sheet, limits, names, table);
        if (error.isEmpty()) {
            if (sheet.isEmpty())
                for (const QString& name : std::as_const(names))
                    office::writeXlsName(stream, name);
            writeTable(stream, table);
        }
    } catch (const std::bad_alloc&) {
        // The process's own bound on its address space, reached before the budget's.
        error = office::workbookMemoryRefusal(office::MemoryBudget(limits.maxMemoryBytes));
    }
    office::writeXlsEnd(stream, error);
    out.flush();
    return 0;
}
