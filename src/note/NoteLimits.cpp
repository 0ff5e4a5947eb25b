/*
 * Checks a note's numbers against the largest values it may hold and words the refusal for the
 * first one beyond them. Two tables pair each column with its caption and its kind of limit. The
 * rows are scanned first, then the totals, and an empty string means that nothing was refused.
 */
#include "note/NoteLimits.h"

#include "platform/db/MemTable.h"

#include <cmath>

namespace {

struct LimitedColumn {
    const char* field;
    const char* caption;
    // True selects LargestNoteAmount and its wording in the refusal, false LargestNoteNumber.
    bool amount;
};

// The numbers of a row that are typed or computed and stored, with their usual captions.
constexpr LimitedColumn RowColumns[] = {
    {"qty", "数量", false},          {"price", "单价", false},       {"disc", "折扣", false},
    {"newprice", "折后单价", false}, {"taxrate", "税率", false},     {"taxamt", "税额", true},
    {"amt", "金额", true},           {"costprice", "成本价", false}, {"costamt", "成本金额", true},
    {"profit", "利润", true},        {"d_weight", "单重", false},    {"t_weight", "总重", false},
    {"width", "宽", false},          {"height", "高", false},        {"d_marea", "面积", false},
    {"t_marea", "总面积", false},
};

// The captions of the ten totals, in the order of TotalColumns, and whether each is an amount.
constexpr LimitedColumn TotalCaptions[TotalCount] = {
    {"totalqty", "总数量", false},
    {"totalmarea", "总面积", false},
    {"totalweight", "总重量", false},
    {"totaltaxamt", "总税额", true},
    {"totalamt", "总金额", true},
    {"totalcostamt", "总成本金额", true},
    {"totalprofit", "总利润", true},
    {"m_t_fuserdef1", "自定义合计1", false},
    {"m_t_fuserdef2", "自定义合计2", false},
    {"m_t_fuserdef3", "自定义合计3", false},
};

// Spells out the constants of NoteLimits.h by hand, so a limit changed there must be changed here
// too.
QString largestText(bool amount) {
    return amount ? QStringLiteral("999999999999.99（大写金额到仟亿）") : QStringLiteral("999999999999999");
}

// NaN compares false with every limit, hence the separate isfinite test. The sign does not matter:
// 1000000000000 and -1000000000000 are both refused as amounts, yet pass as other numbers.
bool beyond(double value, bool amount) {
    return !std::isfinite(value) || std::fabs(value) > (amount ? LargestNoteAmount : LargestNoteNumber);
}

QString refusal(const QString& what, bool amount) {
    return what + QStringLiteral("超出可保存的范围，不能大于") + largestText(amount) + QStringLiteral("！");
}

QString rowRefusal(const db::MemTable& rows) {
    for (const LimitedColumn& column : RowColumns) {
        const int f = rows.fieldIndex(QLatin1String(column.field));
        if (f < 0)
            continue;
        // The scan goes column by column, so a qty beyond its limit in row 3 is reported before
        // such a price in row 1.
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QVariant value = rows.value(r, f);
            if (!value.isNull() && beyond(value.toDouble(), column.amount))
                return refusal(QStringLiteral("产品明细：第(%1)行的%2")
                                   .arg(r + 1)
                                   .arg(QString::fromUtf8(column.caption)),
                               column.amount);
        }
    }
    return {};
}

} // namespace

QString NoteBeyondLimits(const db::MemTable& rows, const NoteTotals& totals) {
    if (const QString row = rowRefusal(rows); !row.isEmpty())
        return row;
    // Reached only when no row was refused; a total can exceed its limit although each row keeps
    // within it.
    for (int t = 0; t < TotalCount; ++t)
        if (beyond(totals[size_t(t)], TotalCaptions[t].amount))
            return refusal(QString::fromUtf8(TotalCaptions[t].caption), TotalCaptions[t].amount);
    return {};
}
