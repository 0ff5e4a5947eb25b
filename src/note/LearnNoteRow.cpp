/*
 * Links a stored note's row to a product and feeds its names into the code lists. LearnNoteRow()
 * reads the row once; only a row without a product goes through findProduct() and, when nothing is
 * found, createProduct(). Unlike a customer, a product that exists already is not updated from the
 * note. The record's write() opens the savepoint ahead of the first change.
 */
#include "note/LearnNoteRow.h"

#include "note/LearnSteps.h"

#include "core/AppGlobals.h"
#include "core/DateRoutines.h"
#include "core/Pinyin.h"
#include "core/RequiredKeys.h"
#include "core/StatementCache.h"
#include "platform/db/Statement.h"

#include <optional>

namespace {

// The names read by readRow() follow this order, and LearnCodeListNames() pairs them with the
// lists by index.
const QList<LearnedCodeList> RowCodeLists = {
    {QStringLiteral("texture_name"), QStringLiteral("aa_texture"), QStringLiteral("textureid")},
    {QStringLiteral("parea_name"), QStringLiteral("aa_parea"), QStringLiteral("pareaid")},
    {QStringLiteral("unit_name"), QStringLiteral("aa_unit"), QStringLiteral("unitid")},
    {QStringLiteral("brand_name"), QStringLiteral("aa_brand"), QStringLiteral("brandid")},
    {QStringLiteral("color_name"), QStringLiteral("aa_color"), QStringLiteral("colorid")},
    {QStringLiteral("store_name"), QStringLiteral("aa_store"), QStringLiteral("storeid")},
    {QStringLiteral("packingtype_name"), QStringLiteral("aa_packingtype"), QStringLiteral("packingtypeid")},
    {QStringLiteral("approvalno_name"), QStringLiteral("aa_approvalno"), QStringLiteral("approvalnoid")},
};

struct StoredRow {
    qint64 goodsId = 0;
    QString code;
    QString name;
    QList<CodeListName> codeListNames;
};

struct Product {
    qint64 key = 0;
    QString code;
};

bool readRow(StatementCache& c, qint64 rowId, StoredRow& r) {
    static const QString sql = QStringLiteral("select goodsid,tablecode,name,") +
                               CodeListColumns(RowCodeLists, QStringLiteral("d")) +
                               QStringLiteral(" from ss_saledetail d where saledetailid=?");
    db::Statement& s = c.statement(sql);
    s.bind(1, rowId);
    if (!s.step())
        return false;
    r = {s.int64(0), s.text(1), s.text(2), {}};
    // Three columns of the row come first, so the eight lists' pairs of name and listed flag take
    // columns 3 to 18.
    r.codeListNames = ReadCodeListNames(s, 3, int(RowCodeLists.size()));
    return true;
}

// By code when the row has one, else by exact name.
std::optional<Product> findProduct(StatementCache& c, const StoredRow& r) {
    // There is no second search by name: a row whose code is not in aa_goods gets a new product,
    // even where one with the same name exists. The text chosen here and the value bound below
    // must follow the same test.
    db::Statement& s = c.statement(
        r.code.isEmpty() ? QStringLiteral("select goodsid,tablecode from aa_goods where name=?")
                         : QStringLiteral("select goodsid,tablecode from aa_goods where tablecode=?"));
    s.bind(1, r.code.isEmpty() ? r.name : r.code);
    return s.step() ? std::optional<Product>(Product{s.int64(0), s.text(1)}) : std::nullopt;
}

// A copy of the row: its price before discount, its remark followed by the mark of the learning step.
Product createProduct(StatementCache& c, const StoredRow& r, qint64 rowId) {
    // A code that stands on the row becomes the new product's code, so later rows with that code
    // find this product instead of creating another.
    const QString code = r.code.isEmpty() ? TakeBillCode(c.connection(), 1) : r.code;
    const qint64 key = TakeTableKey(c.connection(), QStringLiteral("aa_goods"));
    // The other columns are copied inside the database. The seven values bind in the order of the
    // placeholders: key and code before the name, its initials after it, the three stamps at the
    // end of the select list, and the row's key in the condition. coalesce keeps a null d_remark
    // from making the whole remark null.
    c
        .statement(QStringLiteral(
            "insert into aa_goods(goodsid,tablecode,name,namecode,goodsmodal,texture_name,parea_name,"
            "unit_name,brand_name,color_name,store_name,packingtype_name,approvalno_name,pdays,price,barcode,"
            "remark,suserdef1,suserdef2,suserdef3,suserdef4,suserdef5,suserdef6,startdate,updatetime,"
            "updateop) "
            "select ?,?,name,?,goodsmodal,texture_name,parea_name,unit_name,brand_name,color_name,store_name,"
            "packingtype_name,approvalno_name,pdays,price,barcode,coalesce(d_remark,'')||'[系统自动新增]',"
            "suserdef1,suserdef2,suserdef3,suserdef4,suserdef5,suserdef6,?,?,? "
            "from ss_saledetail where saledetailid=?"))
        .bindAll({key, code, PinyinInitials(r.name), TodayText(), NowText(), CurrentOperatorName, rowId})
        .execute();
    return {key, code};
}

void linkProduct(LearnRecord& record, const StoredRow& r, qint64 rowId) {
    StatementCache& c = record.sql();
    const std::optional<Product> found = findProduct(c, r);
    // The search above only reads; from here on there is a change in either case, as the row is
    // updated even when the product was found.
    record.write();
    const Product p = found ? *found : createProduct(c, r, rowId);
    // The code is written along with the key, so a row that was matched by name also receives its
    // product's code.
    c.statement(QStringLiteral("update ss_saledetail set goodsid=?,tablecode=? where saledetailid=?"))
        .bindAll({p.key, p.code, rowId})
        .execute();
}

} // namespace

void LearnNoteRow(LearnRecord& record, qint64 saleDetailId) {
    StoredRow r;
    if (!readRow(record.sql(), saleDetailId, r))
        return;
    if (r.goodsId == 0)
        linkProduct(record, r, saleDetailId);
    LearnCodeListNames(record, RowCodeLists, r.codeListNames);
}
