/*
 * Turns what the goods editor holds into a request for the save engine, and loads the records that
 * the editor starts from. One column table drives both directions: GoodsValuesOf reads a stored
 * row by it, and the insert and update builders write by it, so an editor column left out of it is
 * neither read nor saved. BuildGoodsSaveRequest needs the stored values as well as the boxes,
 * since an update carries just the differences and a stamp. RunGoodsSaveRequest then runs the
 * request and turns exceptions into a message.
 */
#include "goods/GoodsSave.h"

#include "core/AppGlobals.h"
#include "core/ChangeSet.h"
#include "core/LoadQuery.h"
#include "core/NumberText.h"
#include "core/SaveEngine.h"
#include "core/SaveRequest.h"
#include "platform/db/MemTable.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace {

const QString Table = QStringLiteral("aa_goods");
const QString Key = QStringLiteral("goodsid");
const QString Code = QStringLiteral("tablecode");
constexpr int GoodsNumbering = 1;

// The order here is the order in which an insert lists its columns. A new column needs the right
// kind, since the kind picks how it is read, compared and written. The names are string literals,
// so the pointers kept in the list stay valid after the return.
QList<GoodsColumn> buildColumns() {
    using K = GoodsColumnKind;
    QList<GoodsColumn> c = {{"name", K::Text},
                            {"namecode", K::Text},
                            {"tablecode", K::Text},
                            {"goodsmodal", K::Text},
                            {"providerno", K::Text},
                            {"goodstypeid", K::Category},
                            {"texture_name", K::Text},
                            {"parea_name", K::Text},
                            {"unit_name", K::Text},
                            {"brand_name", K::Text},
                            {"color_name", K::Text},
                            {"store_name", K::Text},
                            {"packingtype_name", K::Text},
                            {"approvalno_name", K::Text},
                            {"pdays", K::Text},
                            {"price", K::Number},
                            {"price2", K::Number},
                            {"price3", K::Number},
                            {"price4", K::Number},
                            {"price5", K::Number},
                            {"price6", K::Number},
                            {"costprice", K::Number},
                            {"width", K::Number},
                            {"height", K::Number},
                            {"weight", K::Number},
                            {"barcode", K::Text}};
    static const char* const texts[] = {"suserdef1", "suserdef2", "suserdef3",
                                        "suserdef4", "suserdef5", "suserdef6"};
    for (const char* t : texts)
        c.append({t, K::Text});
    static const char* const numbers[] = {"fuserdef1",  "fuserdef2",  "fuserdef3",  "fuserdef4",
                                          "fuserdef5",  "fuserdef6",  "fuserdef7",  "fuserdef8",
                                          "fuserdef9",  "fuserdef10", "fuserdef11", "fuserdef12",
                                          "fuserdef13", "fuserdef14", "fuserdef15"};
    for (const char* n : numbers)
        c.append({n, K::Number});
    c.append({"remark", K::Text});
    c.append({"useflag", K::Flag});
    return c;
}

// A number as the general number text holds it (15 significant digits).
QJsonValue numberValue(double value) {
    // Both sides of a comparison and the value sent pass through this, so 0.1 + 0.2 becomes 0.3
    // and does not count as a change from 0.3. A value for which no number comes back becomes 0.
    return ThroughNumberText(value).value_or(0);
}

QString dateTimeText(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

MasterInsert insertColumns(const GoodsValues& boxes, const SaveStamp& stamp) {
    MasterInsert l;
    for (const GoodsColumn& c : GoodsColumns()) {
        const QString name = QLatin1String(c.name);
        switch (c.kind) {
        case GoodsColumnKind::Text:
            // Empty texts are left out of the insert, and the code is left out even when typed;
            // the request carries it separately as m_billcodde.
            if (name != Code && !boxes.text(name).isEmpty())
                l.add(name, boxes.text(name));
            break;
        case GoodsColumnKind::Category:
            l.add(name, double(boxes.goodstypeid));
            break;
        case GoodsColumnKind::Number:
            l.add(name, numberValue(boxes.number(name)));
            break;
        case GoodsColumnKind::Flag:
            l.add(name, boxes.useflag ? 1 : 0);
            break;
        }
    }
    // Only an insert sets startdate; an update writes just the two stamp columns that follow.
    l.add(QStringLiteral("startdate"), stamp.now.date().toString(QStringLiteral("yyyy-MM-dd")));
    l.add(QStringLiteral("updatetime"), dateTimeText(stamp.now));
    l.add(QStringLiteral("updateop"), stamp.operatorName);
    return l;
}

// The set list of an update: every column that differs from the stored goods, then the stamp. A QJsonObject
// keeps its keys sorted, which changes nothing in what one update statement writes.
QJsonObject changedColumns(const GoodsValues& boxes, const GoodsValues& stored, const SaveStamp& stamp) {
    QJsonObject set;
    for (const GoodsColumn& c : GoodsColumns()) {
        const QString name = QLatin1String(c.name);
        switch (c.kind) {
        case GoodsColumnKind::Text:
            // Clearing a box counts as a difference: a stored "red" against an empty box writes an
            // empty text, where an insert would omit the column.
            if (boxes.text(name) != stored.text(name))
                set.insert(name, boxes.text(name));
            break;
        case GoodsColumnKind::Category:
            if (boxes.goodstypeid != stored.goodstypeid)
                set.insert(name, double(boxes.goodstypeid));
            break;
        case GoodsColumnKind::Number:
            if (numberValue(boxes.number(name)) != numberValue(stored.number(name)))
                set.insert(name, numberValue(boxes.number(name)));
            break;
        case GoodsColumnKind::Flag:
            if (boxes.useflag != stored.useflag)
                set.insert(name, boxes.useflag ? 1 : 0);
            break;
        }
    }
    // Written even when no column differs, so the set list of an update is not empty.
    set.insert(QStringLiteral("updatetime"), dateTimeText(stamp.now));
    set.insert(QStringLiteral("updateop"), stamp.operatorName);
    return set;
}

// The duplicate test: the typed code when it is to be stored, else a condition no goods meets.
QJsonArray duplicateCondition(bool testCode, const QString& code) {
    return {testCode ? CheckTerm(Code, QStringLiteral("="), code) : CheckTerm(Key, QStringLiteral("<"), 0)};
}

} // namespace

const QList<GoodsColumn>& GoodsColumns() {
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    static const QList<GoodsColumn> columns = buildColumns();
    return columns;
}

GoodsValues GoodsValuesOf(const db::MemTable& row) {
    GoodsValues v;
    // A closed table or one without a current row gives the defaults: no texts or numbers,
    // category 0 and the flag off.
    if (!row.isActive() || row.currentRow() < 0)
        return v;
    for (const GoodsColumn& c : GoodsColumns()) {
        const QString name = QLatin1String(c.name);
        // The row may come from a query with fewer columns; those it lacks stay out of the hashes
        // and read as empty or 0.
        if (!row.hasField(name))
            continue;
        switch (c.kind) {
        case GoodsColumnKind::Text:
            v.texts.insert(name, row.text(name));
            break;
        case GoodsColumnKind::Category:
            v.goodstypeid = row.integer(name);
            break;
        case GoodsColumnKind::Number:
            v.numbers.insert(name, row.number(name));
            break;
        case GoodsColumnKind::Flag:
            v.useflag = row.boolean(name);
            break;
        }
    }
    return v;
}

const QStringList& ClampedGoodsColumns() {
    static const QStringList columns = {"price",  "price2", "price3", "price4", "price5",
                                        "price6", "weight", "width",  "height"};
    return columns;
}

double ClampedValue(double value, bool negativesAllowed) {
    // Tested first because a comparison with NaN is false, so the next line would let NaN through.
    // Infinities become 0 too, whatever negativesAllowed says.
    if (!std::isfinite(value))
        return 0;
    // With negativesAllowed false, -3.5 gives 0 and 3.5 stays; with it true, -3.5 stays.
    return value < 0 && !negativesAllowed ? 0 : value;
}

SaveRequest BuildGoodsSaveRequest(qint64 goodsId, const GoodsValues& boxes, const GoodsValues& stored,
                                  const SaveStamp& stamp, const db::MemTable& prices) {
    // Key 0 stands for a goods not yet stored, and this one test decides the write mode, the
    // columns sent and the duplicate test.
    const bool insert = goodsId == 0;
    const QString code = boxes.text(Code);
    SaveRequest request;
    AddSaveFlags(request, RecordClass::MasterData, RecordKind::Goods,
                 insert ? MasterRowWrite::Insert : MasterRowWrite::Update);
    AddTextPair(request, QStringLiteral("m_tbname"), Table);
    if (insert) {
        const MasterInsert l = insertColumns(boxes, stamp);
        AddTextPair(request, QStringLiteral("m_fldname"), l.columns.join(u','));
        request.insert(QStringLiteral("m_content"), l.values);
    } else {
        // No separate name list is needed for an update: the keys of the m_content object are the
        // column names.
        AddTextPair(request, QStringLiteral("m_fldname"), QString());
        request.insert(QStringLiteral("m_content"), changedColumns(boxes, stored, stamp));
    }
    AddTextPair(request, QStringLiteral("m_pkname"), Key);
    request.insert(QStringLiteral("m_pkid"), double(goodsId));
    AddTextPair(request, QStringLiteral("m_billcodde"), code);
    AddTextPair(request, QStringLiteral("m_billid"), QString::number(GoodsNumbering));
    AddTextPair(request, QStringLiteral("d_tbcnt"), QStringLiteral("1"));
    // An update that keeps code A1 does not test it, because its own stored row would match; A1
    // changed to A2 is tested. An insert tests A1 but not an empty code.
    const bool testCode = insert ? !code.isEmpty() : code != stored.text(Code);
    request.insert(QStringLiteral("m_checkfld"), duplicateCondition(testCode, code));
    AppendDetailChangeSet(prices, request, 0, QStringLiteral("aa_goodsprice"),
                          QStringLiteral("goodspriceid"));
    return request;
}

GoodsSaveResult RunGoodsSaveRequest(const SaveRequest& request) {
    // The failure message is set beforehand, so an exception from the engine leaves it in place; a
    // reply replaces it with its own message, empty on success.
    GoodsSaveResult result{QStringLiteral("保存失败！"), 0};
    try {
        const SaveReply reply = ExecuteSaveRequest(request);
        result.message = reply.msg;
        result.key = reply.pkid;
    } catch (...) {
        result.key = 0;
    }
    return result;
}

void LoadGoodsRecord(db::MemTable& target, qint64 goodsId) {
    LoadQuery(target, QueryMode::AllRows, GoodsJoinFrom, GoodsJoinFields, "goodsid asc", 1,
              SqlText::equals(QStringLiteral("a.goodsid"), goodsId));
}

void LoadGoodsPrices(db::MemTable& target, qint64 goodsId) {
    LoadQuery(target, QueryMode::AllRows, GoodsPriceJoinFrom, GoodsPriceJoinFields, "b.tablecode asc", 1,
              SqlText::equals(QStringLiteral("a.goodsid"), goodsId));
    if (target.isActive())
        target.setFieldsReadOnly(false);
}
