// The .xls reading of the child process (our BIFF8 reader over the compound file, FreeXL for the rest, and
// the cell texts) on any bytes, in this process.
#include "../FuzzInput.h"
#include "platform/office/XlsWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = writeFuzzFile("input.xls", data, size);
    QStringList names;
    const auto keep = [](int row, int column, const QString& text) {
        if (row < 0 || column < 0 || text.isEmpty())
            abort();
        return QString();
    };
    if (!office::readXlsWorkbook(path, QString(), names, keep).isEmpty())
        return 0;
    QStringList again;
    for (const QString& name : names)
        office::readXlsWorkbook(path, name, again, keep);
    return 0;
}
