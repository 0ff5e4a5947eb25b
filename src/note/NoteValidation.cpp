/*
 * Decides whether a note may be saved, returning the first refusal as text and an empty string
 * when there is none. Presence checks come first, then the search for empty rows, and only then
 * are the totals summed and tested against the sign rule and the limits.
 */
#include "note/NoteValidation.h"

#include "core/DatasetRoutines.h"
#include "core/NoteSettings.h"
#include "core/TextRoutines.h"
#include "note/NoteLimits.h"
#include "platform/db/MemTable.h"

namespace {

const QString RowsCaption = QStringLiteral("产品明细");

QString emptyRowMessage(int row) {
    return RowsCaption + QStringLiteral("：第(") + QString::number(row + 1) +
           QStringLiteral(")行为空，请删除！");
}

// The first row with neither product code nor name, "" when there is none.
QString firstBlankRow(const db::MemTable& rows) {
    const int code = rows.fieldIndex(QStringLiteral("tablecode"));
    const int name = rows.fieldIndex(QStringLiteral("name"));
    // Without either column nothing can be judged, so no row is reported.
    if (code < 0 || name < 0)
        return {};
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, code).toString().trimmed().isEmpty() &&
            rows.value(r, name).toString().trimmed().isEmpty())
            return emptyRowMessage(r);
    return {};
}

QString emptyRow(const db::MemTable& rows) {
    // A message is returned here only if all three searches find something, and it is the one for
    // name; otherwise the look at code and name together decides.
    if (!FindEmptyDetailRow(RowsCaption, rows, QStringLiteral("goodsid")).isEmpty() &&
        !FindEmptyDetailRow(RowsCaption, rows, QStringLiteral("tablecode")).isEmpty()) {
        const QString third = FindEmptyDetailRow(RowsCaption, rows, QStringLiteral("name"));
        if (!third.isEmpty())
            return third;
    }
    return firstBlankRow(rows);
}

} // namespace

QString ValidateNote(const QString& customerText, const QString& customerCaption, const db::MemTable& rows,
                     const NoteSettings& settings, NoteTotals& totals) {
    if (customerText.isEmpty())
        return DropLastChar(customerCaption) + QStringLiteral("不能为空，请重新选择！");
    if (!rows.isActive() || rows.isEmpty())
        return QStringLiteral("产品明细不能为空，请新增！");
    if (const QString empty = emptyRow(rows); !empty.isEmpty())
        return empty;
    // Refusals above leave the caller's totals untouched; those below come after they are
    // overwritten.
    totals = SumNoteRows(rows);
    if (!settings.amtminus && totals[TotalAmountIndex] < 0)
        return QStringLiteral("总金额不能为负数！");
    return NoteBeyondLimits(rows, totals);
}
