// The .xlsx reading of the child process on any bytes, in this process: every sheet listed is read, under
// small limits so that a refusal comes before the fuzzer's own memory limit.
#include "../FuzzInput.h"
#include "platform/xlsread/ChildWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = writeFuzzFile("input.xlsx", data, size);
    office::WorkbookLimits limits;
    limits.maxMemoryBytes = 256 << 20;
    limits.maxPartBytes = 64 << 20;
    QStringList names;
    office::SheetTable none;
    if (!xlsread::readWorkbookHere(path, QString(), limits, names, none).isEmpty())
        return 0;
    for (const QString& name : names) {
        office::SheetTable table;
        QStringList unused;
        if (xlsread::readWorkbookHere(path, name, limits, unused, table).isEmpty())
            for (const QStringList& row : table.rows)
                if (row.size() != table.fields.size())
                    abort();
    }
    return 0;
}
