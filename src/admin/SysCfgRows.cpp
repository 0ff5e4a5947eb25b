/*
 * Repairs and checks rows of two in-memory tables, the settings and the numbering rules, and packs
 * their changes into a single save request. The normalizers work on the current row and write the
 * repaired text back into it, while RefuseSettingValues goes through the whole table by row
 * number. SysCfgSaveRequest checks nothing itself, so repairs and refusals have to come before it.
 * SaveSysCfg then runs the request and reports the outcome as a text.
 */
#include "admin/SysCfgRows.h"

#include "core/ChangeSet.h"
#include "core/NoteSettings.h"
#include "core/SaveEngine.h"
#include "core/SystemSettings.h"
#include "platform/db/MemTable.h"

void NormalizeSettingRow(db::MemTable& row) {
    if (row.text(QStringLiteral("remark")) != QString::fromUtf8(SwitchRemark))
        return;
    // The comparison is exact, with no trimming: "", "01" and " 1" all become "1", so an emptied
    // switch ends up on.
    const QString value = row.text(QStringLiteral("cfgvalues"));
    if (value != u"0" && value != u"1")
        row.setValue(QStringLiteral("cfgvalues"), QStringLiteral("1"));
}

namespace {

// Why a row's value cannot be stored, "" when it can.
QString valueRefusal(const QString& key, const QString& name, const QString& value) {
    if (IsFormulaSetting(key) && value.size() > MaxFormulaLength)
        return QStringLiteral("%1过长！计算公式最多%2个字符。").arg(name).arg(MaxFormulaLength);
    if (!IsSystemSettingValue(key, value)) {
        // The zero fall-back only gives the code below defined numbers when the key has no
        // SettingNumber.
        const SettingNumber number = SystemSettingNumber(key).value_or(SettingNumber{0, 0, 0});
        if (number.places > 0)
            return QStringLiteral("%1的值“%2”不是数字！").arg(name, value);
        // Bounds are named only when the range does not reach from below 0 to above 1: -5 to 100
        // gives the plain "不是整数", 1 to 100 gives "不是1到100之间的整数".
        if (number.lowest < 0 && number.highest > 1)
            return QStringLiteral("%1的值“%2”不是整数！").arg(name, value);
        // The name and value go in with one call, then the two numeric calls fill %3 and %4.
        // Format 'f' with 0 places prints a bound of 100 as "100", without a point or exponent.
        return QStringLiteral("%1的值“%2”不是%3到%4之间的整数！")
            .arg(name, value)
            .arg(number.lowest, 0, 'f', 0)
            .arg(number.highest, 0, 'f', 0);
    }
    return {};
}

} // namespace

QString RefuseSettingValues(db::MemTable& settings) {
    const int key = settings.fieldIndex(QStringLiteral("cfgkey"));
    const int name = settings.fieldIndex(QStringLiteral("name"));
    const int value = settings.fieldIndex(QStringLiteral("cfgvalues"));
    for (int row = 0; row < settings.rowCount(); ++row) {
        const QString refusal =
            valueRefusal(settings.value(row, key).toString(), settings.value(row, name).toString(),
                         settings.value(row, value).toString());
        if (refusal.isEmpty())
            continue;
        settings.moveTo(row);
        return refusal;
    }
    return {};
}

NumberingRule NumberingRuleOfRow(const db::MemTable& row) {
    NumberingRule rule;
    rule.billmark = row.text(QStringLiteral("billmark"));
    rule.codetype = row.text(QStringLiteral("codetype"));
    rule.separator = row.text(QStringLiteral("separator"));
    rule.startno = row.text(QStringLiteral("startno"));
    rule.tablename = row.text(QStringLiteral("tablename"));
    rule.dateseparator = row.boolean(QStringLiteral("dateseparator"));
    rule.notype = row.boolean(QStringLiteral("notype"));
    rule.departmentlimit = row.boolean(QStringLiteral("departmentlimit"));
    return rule;
}

// The order matters: the example is computed from the row itself, read back through
// NumberingRuleOfRow, so the code type and starting number must be repaired before it.
void NormalizeNumberingRow(db::MemTable& row, const QDate& today) {
    if (!NumberingCodeTypes().contains(row.text(QStringLiteral("codetype"))))
        row.setValue(QStringLiteral("codetype"), QStringLiteral("自定义"));
    if (!NumberingStartNumbers().contains(row.text(QStringLiteral("startno"))))
        row.setValue(QStringLiteral("startno"), QStringLiteral("0001"));
    row.setValue(QStringLiteral("example"), NumberingExample(NumberingRuleOfRow(row), today));
}

SaveRequest SysCfgSaveRequest(const db::MemTable& settings, const db::MemTable& numbering) {
    SaveRequest request;
    AddSaveFlags(request, RecordClass::Document, RecordKind::SystemSettings, MasterRowWrite::Keep);
    for (const char* key : {"m_tbname", "m_fldname", "m_content", "m_pkname"})
        AddTextPair(request, QString::fromLatin1(key), {});
    AddTextPair(request, QStringLiteral("m_pkid"), QStringLiteral("0"));
    AddTextPair(request, QStringLiteral("m_billcodde"), {});
    AddTextPair(request, QStringLiteral("m_billid"), QStringLiteral("0"));
    // Has to equal the number of detail change sets appended below, whose table numbers run from
    // 0: two tables, numbers 0 and 1.
    AddTextPair(request, QStringLiteral("d_tbcnt"), QStringLiteral("2"));
    AddTextPair(request, QStringLiteral("m_checkfld"), {});
    AppendDetailChangeSet(settings, request, 0, QStringLiteral("xt_accountset"),
                          QStringLiteral("accountsetid"));
    AppendDetailChangeSet(numbering, request, 1, QStringLiteral("xt_billconfig"),
                          QStringLiteral("billconfigid"));
    return request;
}

// Exceptions end here as the general failure text, so a caller has just the returned string to
// test, and the details of the exception are dropped.
QString SaveSysCfg(const SaveRequest& request) {
    try {
        return ExecuteSaveRequest(request).msg;
    } catch (...) {
        return QStringLiteral("保存失败！");
    }
}
