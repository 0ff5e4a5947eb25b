/*
 * Builds the where condition of the statistics windows from the ticks and inputs of their panel.
 * Fields describes each condition, and its position i is also the index into the arrays of
 * StatConditionValues, so ticked[i], texts[i], from[i] and to[i] belong to Fields[i].
 * BuildStatWhere walks the table and joins what fragment makes of each ticked entry. The startup
 * condition takes the same path with preset values.
 */
#include "queries/StatCondition.h"

#include "platform/db/DateText.h"

namespace {

using I = StatInput;

// A row's position matters beyond the joining order: StartupStatValues ticks positions 0 and 8 by
// number, so a row inserted or moved before them needs those numbers changed too.
const std::array<StatConditionField, StatConditionCount> Fields = {{
    {"CheckBox1", "开单日期：", 0, I::Dates, "b.billdate", "DateTimePicker1", 0},
    {"CheckBox9", "作废日期：", 0, I::Dates, "b.zfdate", "DateTimePicker3", 0},
    {"CheckBox4", "单据编号：", 0, I::Contains, "b.billcode", "Edit2", 0},
    {"CheckBox5", "开单人：", 0, I::Picked, "b.op_name", "Box_KDR", 0},
    {"CheckBox3", "客户名称：", 0, I::Picked, "b.kh_name", "Box_Company", 0},
    {"CheckBox8", "联系人：", 0, I::Contains, "b.linkman", "Edit5", 0},
    {"CheckBox10", "联系电话：", 0, I::Contains, "b.phone", "Edit3", 0},
    {"CheckBox13", "地址：", 0, I::Contains, "b.adr", "Edit4", 0},
    {"CheckBox14", "单据状态：", 0, I::NoteState, "b.billstate", "Box_BillState", 0},
    {"CheckBox20", "送货批号：", 1, I::Picked, "b.shph_name", "Box_Batchno", 0},
    {"CheckBox21", "交货方式：", 1, I::Picked, "b.jhfs_name", "Box_Deliverytype", 0},
    {"CheckBox22", "送货车号：", 1, I::Picked, "b.shch_name", "Box_Carno", 0},
    {"CheckBox6", "主管：", 1, I::Picked, "b.zg_name", "Box_ZG", 0},
    {"CheckBox11", "会计：", 1, I::Picked, "b.kj_name", "Box_KJ", 0},
    {"CheckBox12", "收款人：", 1, I::Picked, "b.skr_name", "Box_SKR", 0},
    {"CheckBox2", "业务员：", 1, I::Picked, "b.ywy_name", "Box_YWY", 0},
    {"CheckBox7", "业务部门：", 1, I::Picked, "b.department_name", "Box_Department", 0},
    {"CheckBox15", "收款方式：", 1, I::Picked, "b.skfs_name", "Box_SKFS", 0},
    {"CheckBox16", "送货备注：", 1, I::Contains, "b.m_remark", "Edit1", 100},
    {"CheckBox17", "产品编号：", 2, I::Contains, "a.tablecode", "Edit7", 100},
    {"CheckBox18", "产品名称：", 2, I::Contains, "a.name", "Edit8", 100},
    {"CheckBox19", "送货说明：", 2, I::Contains, "a.d_remark", "Edit6", 100},
}};

// The position is the type's number, used as the id of its radio button. "年月统计" must stay last,
// because the detail window leaves it out by taking just the first 12.
const std::array<StatType, StatTypeCount> Types = {{
    {"产品编号统计", "tablecode", "a.tablecode"},
    {"产品名称统计", "name", "a.name"},
    {"客户名称统计", "kh_name", "b.kh_name"},
    {"送货批号统计", "shph_name", "b.shph_name"},
    {"交货方式统计", "jhfs_name", "b.jhfs_name"},
    {"送货车号统计", "shch_name", "b.shch_name"},
    {"主管统计", "zg_name", "b.zg_name"},
    {"会计统计", "kj_name", "b.kj_name"},
    {"收款人统计", "skr_name", "b.skr_name"},
    {"业务员统计", "ywy_name", "b.ywy_name"},
    {"业务部门统计", "department_name", "b.department_name"},
    {"收款方式统计", "skfs_name", "b.skfs_name"},
    {"年月统计", "", "strftime('%Y-%m',b.billdate)"},
}};

// From the first day on, before the day after the last: a stored time on the last day is inside.
SqlCondition dateRange(const QString& column, const QDate& from, const QDate& to) {
    SqlCondition range;
    // A date that is not valid leaves its side of the range open; with neither valid, the
    // condition is empty.
    if (from.isValid())
        range = range && SqlText(column + QStringLiteral(">=?"), {db::dateText(from)});
    // The range 1 to 31 March becomes "from 1 March" and "before 1 April", so a note stored at
    // 18:00 on the 31st is included.
    if (to.isValid())
        range = range && SqlText(column + QStringLiteral("<?"), {db::dateText(to.addDays(1))});
    return range;
}

SqlCondition fragment(const StatConditionField& field, const StatConditionValues& values, size_t i) {
    const QString column = QLatin1String(field.column);
    const QString& text = values.texts[i];
    switch (field.input) {
    case I::Dates:
        return dateRange(column, values.from[i], values.to[i]);
    case I::Contains:
        return text.isEmpty() ? SqlCondition() : SqlText::like(column, text);
    case I::Picked:
        return text.isEmpty() ? SqlCondition() : SqlText::equals(column, text);
    case I::NoteState:
        // The choice in the box is not the stored value: choice 1 looks for billstate 0 and choice
        // 2 for billstate 2. The choice "全部" reaches the empty condition below.
        if (values.billState == BillStateNormal)
            return SqlText::equals(column, 0);
        if (values.billState == BillStateVoided)
            return SqlText::equals(column, 2);
        return {};
    }
    return {};
}

} // namespace

const std::array<StatConditionField, StatConditionCount>& StatConditionFields() {
    return Fields;
}

const std::array<StatType, StatTypeCount>& StatTypes() {
    return Types;
}

SqlCondition BuildStatWhere(const StatConditionValues& values) {
    // With this start the result is a complete condition even when no entry adds anything, so a
    // statement can put it after "where" without a special case.
    SqlCondition where = QStringLiteral("1=1");
    for (size_t i = 0; i < Fields.size(); ++i)
        if (values.ticked[i])
            where = where && fragment(Fields[i], values, i);
    return where;
}

QString StatConditionError(const StatConditionValues& values) {
    for (size_t i = 0; i < Fields.size(); ++i)
        if (values.ticked[i])
            if (const QString refused = SearchTextCharacterError(values.texts[i]); !refused.isEmpty())
                return refused;
    return {};
}

StatConditionValues StartupStatValues(const QDate& today) {
    StatConditionValues values;
    // On the first of a month both ends are the same day, which still gives a full day because
    // dateRange reaches to the next one.
    const QDate first(today.year(), today.month(), 1);
    for (size_t i = 0; i < Fields.size(); ++i) {
        if (Fields[i].input != I::Dates)
            continue;
        // Both date conditions get the range although just the first is ticked below, so the
        // voiding date has sensible dates ready when the user ticks it.
        values.from[i] = first;
        values.to[i] = today;
    }
    values.ticked[0] = true; // 开单日期
    values.ticked[8] = true; // 单据状态, "未作废"
    values.billState = BillStateNormal;
    return values;
}

SqlCondition StartupStatWhere(const QDate& today) {
    return BuildStatWhere(StartupStatValues(today));
}
