/*
 * Turns the boxes of a customer into the column lists that the shared table writers insert or
 * update. CustomerValuesOf reads a table row into the same structure the boxes use, so an update
 * can compare the two member by member. Two tables of column names and member pointers drive the
 * reading, the insert and the comparison alike. InsertCustomer and UpdateCustomer add the
 * duplicate condition and the join for the read-back, then return the writer's result text.
 */
#include "masterdata/CustomerSave.h"

#include "core/AppGlobals.h"
#include "platform/db/MemTable.h"

namespace {

const QString CustomerTable = QStringLiteral("aa_company");
const QString CustomerKey = QStringLiteral("companyid");
constexpr int CustomerNumbering = 2;

// The text columns in the order of the statements, with their members.
struct TextColumn {
    const char* column;
    // The pointer to member lets one loop read, insert or compare a column; a new text column
    // needs just a row in one of the two tables below and its member in CustomerValues.
    QString CustomerValues::*member;
};
// Before the category: name, namecode, phone, linkman on insert (tablecode goes last there).
constexpr TextColumn HeadTexts[] = {{"name", &CustomerValues::name},
                                    {"namecode", &CustomerValues::namecode},
                                    {"tablecode", &CustomerValues::tablecode},
                                    {"phone", &CustomerValues::phone},
                                    {"linkman", &CustomerValues::linkman}};
constexpr TextColumn TailTexts[] = {{"wxcode", &CustomerValues::wxcode},
                                    {"zip", &CustomerValues::zip},
                                    {"adr", &CustomerValues::adr},
                                    {"url", &CustomerValues::url},
                                    {"e_mail", &CustomerValues::e_mail},
                                    {"qq", &CustomerValues::qq},
                                    {"carea_name", &CustomerValues::carea_name}};

// An id of 0 becomes an invalid QVariant, which stands for NULL, so taking the category away
// clears the column: 7 gives 7, 0 gives NULL.
QVariant categoryValue(qint64 id) {
    return id != 0 ? QVariant(id) : QVariant();
}

// Added to inserts and updates alike, so the column list of an update is never empty: with no box
// changed it still holds these two columns.
void stampColumns(ColumnValues& values, const SaveStamp& stamp) {
    values.append({QStringLiteral("updatetime"), stamp.now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
    values.append({QStringLiteral("updateop"), stamp.operatorName});
}

} // namespace

// Without an open table or a current row the result keeps the defaults of the structure, among
// them a disc of 1.
CustomerValues CustomerValuesOf(const db::MemTable& row) {
    CustomerValues v;
    if (!row.isActive() || row.currentRow() < 0)
        return v;
    // A column the query did not select reads as an empty text, so rows of narrower queries can be
    // passed too.
    auto text = [&row](const char* field) {
        const QString name = QLatin1String(field);
        return row.hasField(name) ? row.text(name) : QString();
    };
    for (const TextColumn& c : HeadTexts)
        v.*c.member = text(c.column);
    for (const TextColumn& c : TailTexts)
        v.*c.member = text(c.column);
    v.remark = text("remark");
    v.companytypeid =
        row.hasField(QStringLiteral("companytypeid")) ? row.integer(QStringLiteral("companytypeid")) : 0;
    // With a current row but no disc column the value is 0, not the default 1 of the structure.
    v.disc = row.hasField(QStringLiteral("disc")) ? row.number(QStringLiteral("disc")) : 0;
    v.useprice = row.hasField(QStringLiteral("useprice")) ? int(row.integer(QStringLiteral("useprice"))) : 0;
    v.useflag = row.hasField(QStringLiteral("useflag")) && row.boolean(QStringLiteral("useflag"));
    return v;
}

// Empty texts and a missing category are left out, so the table's own defaults apply to them;
// disc, useprice and useflag are written whatever they hold.
ColumnValues CustomerInsertColumns(const CustomerValues& boxes, const SaveStamp& stamp) {
    ColumnValues values;
    auto addText = [&](const TextColumn& c) {
        if (!(boxes.*c.member).isEmpty())
            values.append({QLatin1String(c.column), boxes.*c.member});
    };
    // The code is skipped here because it is appended after all other columns, even when it is
    // empty.
    for (const TextColumn& c : HeadTexts)
        if (qstrcmp(c.column, "tablecode") != 0)
            addText(c);
    if (boxes.companytypeid != 0)
        values.append({QStringLiteral("companytypeid"), boxes.companytypeid});
    for (const TextColumn& c : TailTexts)
        addText(c);
    values.append({QStringLiteral("disc"), boxes.disc});
    values.append({QStringLiteral("useprice"), boxes.useprice});
    if (!boxes.remark.isEmpty())
        values.append({QStringLiteral("remark"), boxes.remark});
    values.append({QStringLiteral("useflag"), boxes.useflag ? 1 : 0});
    values.append({QStringLiteral("startdate"), stamp.now.date().toString(QStringLiteral("yyyy-MM-dd"))});
    stampColumns(values, stamp);
    values.append({QStringLiteral("tablecode"), boxes.tablecode});
    return values;
}

// A text the user emptied differs from the stored one and is written as an empty text, unlike on
// insert, where empty texts are left out. With phone changed and the category taken away the list
// is phone, companytypeid as NULL, updatetime, updateop.
ColumnValues CustomerUpdateColumns(const CustomerValues& boxes, const CustomerValues& stored,
                                   const SaveStamp& stamp) {
    ColumnValues values;
    auto addText = [&](const TextColumn& c) {
        if (boxes.*c.member != stored.*c.member)
            values.append({QLatin1String(c.column), boxes.*c.member});
    };
    for (const TextColumn& c : HeadTexts)
        addText(c);
    if (boxes.companytypeid != stored.companytypeid)
        values.append({QStringLiteral("companytypeid"), categoryValue(boxes.companytypeid)});
    for (const TextColumn& c : TailTexts)
        addText(c);
    if (boxes.disc != stored.disc)
        values.append({QStringLiteral("disc"), boxes.disc});
    if (boxes.useprice != stored.useprice)
        values.append({QStringLiteral("useprice"), boxes.useprice});
    if (boxes.remark != stored.remark)
        values.append({QStringLiteral("remark"), boxes.remark});
    if (boxes.useflag != stored.useflag)
        values.append({QStringLiteral("useflag"), boxes.useflag ? 1 : 0});
    stampColumns(values, stamp);
    return values;
}

// The code box decides the numbering: empty asks for the next number, anything else is stored as
// typed.
QString InsertCustomer(const CustomerValues& boxes, const SaveStamp& stamp, db::MemTable& stored) {
    return InsertTableRow(ReadBack::Yes, &stored, CustomerTable, CustomerInsertColumns(boxes, stamp),
                          SqlText::equals(QStringLiteral("tablecode"), boxes.tablecode),
                          QStringLiteral("客户编号"), CustomerKey,
                          boxes.tablecode.isEmpty() ? CodeColumn::NextNumber : CodeColumn::AsGiven,
                          CustomerNumbering, CustomerJoinFrom, CustomerJoinFields);
}

QString UpdateCustomer(qint64 recordId, const CustomerValues& boxes, const CustomerValues& before,
                       const SaveStamp& stamp, db::MemTable& stored) {
    // The customer's own row carries the unchanged code and would count as its own duplicate. So
    // the code is looked up just when it changed; otherwise the condition asks for a negative id,
    // which matches nothing as long as ids are positive.
    const SqlCondition duplicate = boxes.tablecode != before.tablecode
                                       ? SqlText::equals(QStringLiteral("tablecode"), boxes.tablecode)
                                       : SqlText(QStringLiteral("companyid<0"));
    const SqlCondition record = SqlText::equals(CustomerKey, recordId);
    return UpdateTableRows(ReadBack::Yes, &stored, CustomerTable, CustomerUpdateColumns(boxes, before, stamp),
                           record, duplicate, record, CustomerJoinFrom, CustomerKey, CustomerJoinFields);
}
