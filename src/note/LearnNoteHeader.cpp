/*
 * Links a stored note's header to a customer and feeds its names into the code lists.
 * LearnNoteHeader() reads what it needs in one select, then finds, refreshes or creates the
 * customer and hands the names to LearnCodeListNames(). Each step calls the record's write()
 * before its first change, so that the savepoint covers it.
 */
#include "note/LearnNoteHeader.h"

#include "note/LearnSteps.h"

#include "core/AppGlobals.h"
#include "core/DateRoutines.h"
#include "core/Pinyin.h"
#include "core/RequiredKeys.h"
#include "core/StatementCache.h"
#include "platform/db/Statement.h"

#include <optional>

namespace {

// The order counts: the select is built from this list, and names are paired with their lists by
// index.
const QList<LearnedCodeList> HeaderCodeLists = {
    {QStringLiteral("shph_name"), QStringLiteral("aa_batchno"), QStringLiteral("batchnoid")},
    {QStringLiteral("jhfs_name"), QStringLiteral("aa_deliverytype"), QStringLiteral("deliverytypeid")},
    {QStringLiteral("shch_name"), QStringLiteral("aa_carno"), QStringLiteral("carnoid")},
    {QStringLiteral("skfs_name"), QStringLiteral("aa_chargetype"), QStringLiteral("chargetypeid")},
};

struct StoredHeader {
    qint64 companyId = 0;
    QString name;
    QString linkman;
    QString phone;
    QString adr;
    QList<CodeListName> codeListNames;
};

bool readHeader(StatementCache& c, qint64 saleId, StoredHeader& h) {
    static const QString sql = QStringLiteral("select companyid,kh_name,linkman,phone,adr,") +
                               CodeListColumns(HeaderCodeLists, QStringLiteral("s")) +
                               QStringLiteral(" from ss_sale s where saleid=?");
    db::Statement& s = c.statement(sql);
    s.bind(1, saleId);
    if (!s.step())
        return false;
    h = {s.int64(0), s.text(1), s.text(2), s.text(3), s.text(4), {}};
    // Columns 0 to 4 are the header's own, so the four lists' pairs of name and listed flag take
    // columns 5 to 12.
    h.codeListNames = ReadCodeListNames(s, 5, int(HeaderCodeLists.size()));
    return true;
}

// Overwrites the customer's contact data with the note's, empty values included. The setting is
// tested before write(), so with sync_customerdata off no savepoint is opened here.
void refreshCustomer(LearnRecord& record, const StoredHeader& h, qint64 companyId) {
    if (!sync_customerdata)
        return;
    record.write();
    record.sql()
        .statement(QStringLiteral("update aa_company set linkman=?,phone=?,adr=?,updatetime=?,updateop=? "
                                  "where companyid=?"))
        .bindAll({h.linkman, h.phone, h.adr, NowText(), CurrentOperatorName, companyId})
        .execute();
}

// Takes the first row of an exact name match; the select has no order, so among customers of the
// same name the database decides which one is linked.
std::optional<qint64> findCustomer(StatementCache& c, const QString& name) {
    db::Statement& s = c.statement(QStringLiteral("select companyid from aa_company where name=?"));
    s.bind(1, name);
    return s.step() ? std::optional<qint64>(s.int64(0)) : std::nullopt;
}

qint64 createCustomer(StatementCache& c, const StoredHeader& h) {
    const QString code = TakeBillCode(c.connection(), 2);
    const qint64 key = TakeTableKey(c.connection(), QStringLiteral("aa_company"));
    c.statement(QStringLiteral("insert into aa_company(companyid,tablecode,name,namecode,linkman,phone,adr,"
                               "startdate,updatetime,updateop,remark)values(?,?,?,?,?,?,?,?,?,?,?)"))
        .bindAll({key, code, h.name, PinyinInitials(h.name), h.linkman, h.phone, h.adr, TodayText(),
                  NowText(), CurrentOperatorName, QStringLiteral("[系统自动新增]")})
        .execute();
    return key;
}

void linkCustomer(LearnRecord& record, const StoredHeader& h, qint64 saleId) {
    StatementCache& c = record.sql();
    const std::optional<qint64> found = findCustomer(c, h.name);
    if (found)
        refreshCustomer(record, h, *found);
    // When the customer was refreshed the savepoint is open already and this call does nothing;
    // otherwise it must precede the insert or the update below, or a failure could not undo them.
    record.write();
    const qint64 companyId = found ? *found : createCustomer(c, h);
    c.statement(QStringLiteral("update ss_sale set companyid=? where saleid=?"))
        .bindAll({companyId, saleId})
        .execute();
}

} // namespace

void LearnNoteHeader(LearnRecord& record, qint64 saleId) {
    StoredHeader h;
    if (!readHeader(record.sql(), saleId, h))
        return;
    // Key 0 marks a note that has no customer yet. A note that has one keeps its link, even if the
    // name on it differs from the customer's.
    if (h.companyId == 0)
        linkCustomer(record, h, saleId);
    else
        refreshCustomer(record, h, h.companyId);
    LearnCodeListNames(record, HeaderCodeLists, h.codeListNames);
}
