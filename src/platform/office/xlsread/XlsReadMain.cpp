// The reading child process of Excel 97-2003 workbooks: kvx_xlsread PATH [SHEET]. The workbook is read
// here, apart from the program, so that a fault on a damaged file ends only this process. The reply goes to
// the standard output as XlsChannel.h lays it out.

#include "platform/office/BiffReader.h"
#include "platform/office/CompoundFileReader.h"
#include "platform/office/FreeXlSheet.h"
#include "platform/office/XlsChannel.h"

#include <QFile>

#include <cstdio>

namespace {

// A BIFF8 workbook, as every spreadsheet program since Excel 97 writes it, is read by our own reader;
// older versions and files that are no compound document go to FreeXL, which reads the older versions
// and names what is wrong with the rest.
QString readXls(const QString& path, const QString& sheet, QStringList& names,
                const office::XlsCellSink& cell) {
    {
        QFile file(path);
        QByteArray stream;
        const office::CompoundRead read =
            file.open(QIODevice::ReadOnly)
                ? office::readCompoundStream(file.readAll(), QStringLiteral("Workbook"), stream)
                : office::CompoundRead::NotCompound;
        if (read == office::CompoundRead::Damaged)
            return QStringLiteral("文件已损坏或不是有效的Excel工作簿（复合文档结构错误）");
        if (read == office::CompoundRead::Read) {
            bool biff8 = false;
            QString error = office::readBiff8Workbook(stream, sheet, names, cell, biff8);
            if (biff8)
                return error;
        }
    }
    return office::readXlsWithFreeXl(path, sheet, names, cell);
}

} // namespace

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
    const QString error = readXls(path, sheet, names, [&](int row, int column, const QString& text) {
        writeNames();
        office::writeXlsCell(stream, row, column, text);
        return stream.status() == QDataStream::Ok ? QString() : QStringLiteral("write failed");
    });
    writeNames();
    office::writeXlsEnd(stream, error);
    out.flush();
    return 0;
}
