// The reading child process of .xls workbooks: kvx_xlsread PATH [SHEET]. The workbook is read here, apart
// from the program (office/XlsChildLauncher.h starts it), so that a fault on a damaged file ends only this
// process. The reply goes to the standard output as office/XlsChannel.h lays it out.

#include "platform/office/XlsChannel.h"
#include "platform/xlsread/BiffWorkbook.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3)
        return 2;
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    QDataStream stream(&out);
    const QString path = QFile::decodeName(argv[1]);
    const QString sheet = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    QStringList names;
    bool namesWritten = false;
    const auto writeNames = [&] {
        if (namesWritten)
            return;
        namesWritten = true;
        for (const QString& name : names)
            office::writeXlsName(stream, name);
    };
    const QString error =
        xlsread::readXlsFile(path, sheet, names, [&](int row, int column, const QString& text) {
            writeNames();
            office::writeXlsCell(stream, row, column, text);
            return stream.status() == QDataStream::Ok ? QString() : QStringLiteral("write failed");
        });
    writeNames();
    office::writeXlsEnd(stream, error);
    out.flush();
    return 0;
}
