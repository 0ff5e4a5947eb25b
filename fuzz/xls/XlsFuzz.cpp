// The .xls reading of the child process (the BIFF reader over the compound file, the decryption and the
// cell texts) on any bytes, in this process.
#include "../FuzzInput.h"
#include "platform/xlsread/BiffWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList names;
    const auto keep = [](int row, int column, const QString& text) {
        if (row < 0 || column < 0 || text.isEmpty())
            abort();
        return QString();
    };
    if (!xlsread::readXlsBytes(bytes, QString(), names, keep).isEmpty())
        return 0;
    QStringList again;
    for (const QString& name : names)
        xlsread::readXlsBytes(bytes, name, again, keep);
    return 0;
}
