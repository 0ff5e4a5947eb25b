/*
 * Turns the keyed values of a save request into a typed SavePlan, checking presence, type, range
 * and matching counts on the way. ReadSaveRequest drives it: small readers fetch one key each,
 * readMasterRow takes the form the write flag calls for, and readDetails walks the numbered
 * change-set entries table by table. The first fault throws SaveRequestError, and as
 * ExecuteSaveRequest evaluates the plan before store opens a connection, a malformed request never
 * begins a transaction.
 */
#include "core/SavePlan.h"

#include <QRegularExpression>

namespace {

// Being noreturn, it lets the readers test, fail and carry on without a fallback value;
// ExecuteSaveRequest logs the exception and replies with the general failure text.
[[noreturn]] void fail(const QString& message) {
    throw SaveRequestError(message);
}

QJsonValue required(const SaveRequest& request, const QString& key) {
    const QJsonValue v = request.value(key);
    // Undefined means the key is absent; a JSON null counts as present and is left to the caller
    // to judge.
    if (v.isUndefined())
        fail(QStringLiteral("保存请求缺少键 %1").arg(key));
    return v;
}

QString text(const SaveRequest& request, const QString& key) {
    const QJsonValue v = required(request, key);
    if (!v.isString())
        fail(QStringLiteral("保存请求的 %1 不是文本").arg(key));
    return v.toString();
}

qint64 decimal(const QString& key, const QString& text) {
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    // ok is also false for empty text and for numbers beyond 64 bits, so neither slips through as
    // 0.
    if (!ok)
        fail(QStringLiteral("保存请求的 %1 不是整数：%2").arg(key, text));
    return n;
}

// The flags, m_billid and d_tbcnt travel as decimal text: "1" is read, the JSON number 1 is
// refused.
int integerText(const SaveRequest& request, const QString& key) {
    const qint64 n = decimal(key, text(request, key));
    // Tested in 64 bits before the cast, which would otherwise turn 4294967297 into 1.
    if (n < INT_MIN || n > INT_MAX)
        fail(QStringLiteral("保存请求的 %1 超出范围").arg(key));
    return int(n);
}

// A whole JSON number, as the builders give counts and keys.
qint64 wholeNumber(const QString& key, const QJsonValue& v) {
    const double d = v.toDouble();
    if (!v.isDouble() || d != double(qint64(d)))
        fail(QStringLiteral("保存请求的 %1 不是整数").arg(key));
    return qint64(d);
}

// The master key may come in either form: "57" and 57 both give 57.
qint64 textOrNumber(const SaveRequest& request, const QString& key) {
    const QJsonValue v = required(request, key);
    return v.isString() ? decimal(key, v.toString()) : wholeNumber(key, v);
}

int count(const SaveRequest& request, const QString& key) {
    const qint64 n = wholeNumber(key, required(request, key));
    if (n < 0 || n > INT_MAX)
        fail(QStringLiteral("保存请求的 %1 超出范围").arg(key));
    return int(n);
}

QString elementText(const QString& key, const QJsonArray& entry, int i) {
    // Past the end of the array at() gives an undefined value, so an entry that is too short is
    // refused here too.
    if (!entry.at(i).isString())
        fail(QStringLiteral("保存请求的 %1 第 %2 项不是文本").arg(key).arg(i));
    return entry.at(i).toString();
}

QJsonArray entry(const SaveRequest& request, const QString& key, int minSize) {
    const QJsonValue v = required(request, key);
    if (!v.isArray() || v.toArray().size() < minSize)
        fail(QStringLiteral("保存请求的 %1 不是 %2 项的数组").arg(key).arg(minSize));
    return v.toArray();
}

// An entry the change-set builder kept as its row is taken as it is, any other read from its JSON.
RowInsert readInsert(const SaveRequest& request, const QString& key) {
    RowInsert row;
    // A kept row already holds bound values, so the checks of the JSON form are skipped; both ways
    // meet again at the count test below.
    if (const RowInsert* kept = request.rowInsert(key)) {
        row = *kept;
    } else {
        const QJsonArray e = entry(request, key, 5);
        if (!e.at(1).isArray())
            fail(QStringLiteral("保存请求的 %1 第 1 项不是数组").arg(key));
        row = {elementText(key, e, 0), BoundValues(e.at(1).toArray()), elementText(key, e, 4)};
    }
    // Each column needs its value: "goodsid,qty" with three values is refused here instead of
    // failing in the middle of the transaction.
    if (ColumnCount(row.columns) != row.values.size())
        fail(QStringLiteral("保存请求的 %1 列数与值数不同").arg(key));
    return row;
}

// Uses element 0, the columns to set, and element 3, the key condition such as "saledetailid=57";
// the minimum size of 4 ensures that the latter exists.
RowUpdate readUpdate(const SaveRequest& request, const QString& key) {
    const QJsonArray e = entry(request, key, 4);
    if (!e.at(0).isObject() || e.at(0).toObject().isEmpty())
        fail(QStringLiteral("保存请求的 %1 第 0 项不是非空对象").arg(key));
    return {e.at(0).toObject(), ParseKeyCondition(elementText(key, e, 3))};
}

KeyCondition readDelete(const SaveRequest& request, const QString& key) {
    return ParseKeyCondition(elementText(key, entry(request, key, 1), 0));
}

// Reads the entries prefix+n for the next `n` numbers, advancing the running number.
template <typename Read>
auto readEntries(const SaveRequest& request, const QString& prefix, int n, int& number, Read read) {
    QList<decltype(read(request, QString()))> out;
    for (int i = 0; i < n; ++i)
        out << read(request, prefix + QString::number(number++));
    return out;
}

void readDetails(const SaveRequest& request, SavePlan& plan) {
    const int tables = integerText(request, QStringLiteral("d_tbcnt"));
    if (tables < 0)
        fail(QStringLiteral("保存请求的 d_tbcnt 为负数"));
    // The entry numbers run on across the tables, one sequence per kind of change: with insertcnt0
    // = 2 and insertcnt1 = 1, table 0 takes insertdata0 and insertdata1, table 1 takes
    // insertdata2. Resetting them per table would read the first table's rows again.
    int ins = 0, edt = 0, del = 0;
    for (int t = 0; t < tables; ++t) {
        const QString n = QString::number(t);
        DetailChanges d;
        d.table = text(request, QStringLiteral("detailtbname") + n);
        d.inserts = readEntries(request, QStringLiteral("insertdata"),
                                count(request, QStringLiteral("insertcnt") + n), ins, readInsert);
        d.updates = readEntries(request, QStringLiteral("editdata"),
                                count(request, QStringLiteral("editcnt") + n), edt, readUpdate);
        d.deletes = readEntries(request, QStringLiteral("deldata"),
                                count(request, QStringLiteral("delcnt") + n), del, readDelete);
        plan.details << d;
    }
}

const QStringList ConditionOperators = {"=", "<>", "<", "<=", ">", ">="};

QList<ConditionTerm> readCondition(const SaveRequest& request) {
    const QJsonValue v = required(request, QStringLiteral("m_checkfld"));
    // Empty text states that there is no condition; the key itself must still be present.
    if (v.isString() && v.toString().isEmpty())
        return {};
    if (!v.isArray())
        fail(QStringLiteral("保存请求的 m_checkfld 不是条件数组"));
    QList<ConditionTerm> terms;
    for (const QJsonValue& t : v.toArray()) {
        const QJsonArray a = t.toArray();
        // A term that is not an array becomes an empty one and fails the size test. The operator
        // must match the list exactly, so "like" or "= " is refused.
        if (a.size() != 3 || !a.at(0).isString() || !ConditionOperators.contains(a.at(1).toString()) ||
            a.at(2).isArray() || a.at(2).isObject())
            fail(QStringLiteral("保存请求的 m_checkfld 含无效条件"));
        terms << ConditionTerm{a.at(0).toString(), a.at(1).toString(), a.at(2)};
    }
    return terms;
}

// Needs plan.updateFlag to be set already. For a flag other than Insert or Update, m_content only
// has to be present and its value is ignored.
void readMasterRow(const SaveRequest& request, SavePlan& plan) {
    const QJsonValue content = required(request, QStringLiteral("m_content"));
    if (plan.updateFlag == MasterRowWrite::Insert) {
        plan.columns = text(request, QStringLiteral("m_fldname"));
        if (!content.isArray() || ColumnCount(plan.columns) != content.toArray().size())
            fail(QStringLiteral("保存请求的 m_content 与 m_fldname 不对应"));
        plan.values = BoundValues(content.toArray());
    } else if (plan.updateFlag == MasterRowWrite::Update) {
        plan.set = content.toObject();
        if (!content.isObject() || plan.set.isEmpty())
            fail(QStringLiteral("保存请求的 m_content 不是非空对象"));
    }
}

} // namespace

QVariant BoundNumber(double value) {
    // The bound lies just below 2^53, up to which a double holds whole numbers exactly: 57.0
    // becomes the integer 57, while 12.5 and 1e16 stay floating point.
    const bool whole = value == double(qint64(value)) && value >= -9.0e15 && value <= 9.0e15;
    return whole ? QVariant(qint64(value)) : QVariant(value);
}

QVariant BoundValue(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return BoundNumber(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Null:
        return QVariant();
    default:
        throw SaveRequestError(QStringLiteral("保存请求中含有无法写入的值"));
    }
}

QVariantList BoundValues(const QJsonArray& values) {
    QVariantList out;
    out.reserve(values.size());
    for (const QJsonValue& v : values)
        out << BoundValue(v);
    return out;
}

int ColumnCount(const QString& columnList) {
    // Counts commas, not names: "a,b,c" gives 3, and a comma inside an expression would count as a
    // separator.
    return columnList.isEmpty() ? 0 : int(columnList.count(QLatin1Char(','))) + 1;
}

KeyCondition ParseKeyCondition(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)=(-?[0-9]+)$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        fail(QStringLiteral("无效的键条件：%1").arg(text));
    // The pattern admits digits of any length; decimal then refuses a key that does not fit 64
    // bits.
    return {m.captured(1), decimal(QStringLiteral("键条件"), m.captured(2))};
}

SavePlan ReadSaveRequest(const SaveRequest& request) {
    SavePlan plan;
    plan.modalFlag = RecordClass(integerText(request, QStringLiteral("modalflag")));
    plan.billFlag = RecordKind(integerText(request, QStringLiteral("billflag")));
    plan.updateFlag = MasterRowWrite(integerText(request, QStringLiteral("updateflag")));
    plan.table = text(request, QStringLiteral("m_tbname"));
    // The result is dropped: this demands m_fldname as text for every request, even when no insert
    // will read it.
    text(request, QStringLiteral("m_fldname"));
    readMasterRow(request, plan);
    plan.pkName = text(request, QStringLiteral("m_pkname"));
    plan.pkId = textOrNumber(request, QStringLiteral("m_pkid"));
    plan.billCode = text(request, QStringLiteral("m_billcodde"));
    // The one optional key; without it the number counts as not proposed and is not replaced when
    // already stored.
    if (request.contains(QStringLiteral("m_proposedcode")))
        plan.codeProposed = integerText(request, QStringLiteral("m_proposedcode")) != 0;
    plan.billId = integerText(request, QStringLiteral("m_billid"));
    plan.checkCondition = readCondition(request);
    // Without a condition testDuplicate would pass silently, so master data that writes its row
    // must bring one; documents may leave it out.
    if (plan.isMasterData() && plan.checkCondition.isEmpty() &&
        (plan.updateFlag == MasterRowWrite::Insert || plan.updateFlag == MasterRowWrite::Update))
        fail(QStringLiteral("主数据的保存请求缺少重复条件 m_checkfld"));
    readDetails(request, plan);
    return plan;
}
