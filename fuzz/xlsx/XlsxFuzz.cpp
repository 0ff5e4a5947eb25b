// The .xlsx reader on any bytes: every sheet listed is read, under small limits so that a refusal comes
// before the fuzzer's own memory limit.
#include "../FuzzInput.h"
#include "platform/office/WorkbookReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = writeFuzzFile("input.xlsx", data, size);
    office::WorkbookLimits limits;
    limits.maxMemoryBytes = 256 << 20;
    limits.maxPartBytes = 64 << 20;
    QStringList names;
    if (!office::listWorkbookSheets(path, names, limits).isEmpty())
        return 0;
    for (const QString& name : names) {
        office::SheetTable table;
        if (office::readWorkbookSheet(path, name, table, limits).isEmpty())
            for (const QStringList& row : table.rows)
                if (row.size() != table.fields.size())
                    abort();
    }
    return 0;
}
