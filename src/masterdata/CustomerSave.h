#pragma once

#include "core/TableWriters.h"

#include <QDateTime>
#include <QString>

namespace db {
class MemTable;
}

// What the customer editor's boxes hold, or what a stored customer holds, column by column.
struct CustomerValues {
    QString name;
    QString namecode;
    QString tablecode;
    QString phone;
    qint64 companytypeid = 0; // 0: no category
    QString linkman;
    QString wxcode;
    QString zip;
    QString adr;
    QString url;
    QString e_mail;
    QString qq;
    QString carea_name;
    double disc = 1;
    int useprice = 0;
    QString remark;
    bool useflag = false; // stopped
};

// The values of the current row of a customer table (texts of NULL read as "", numbers as 0).
CustomerValues CustomerValuesOf(const db::MemTable& row);

// Who saves and when: updatetime and updateop of every save, startdate of an insert.
struct SaveStamp {
    QDateTime now;
    QString operatorName;
};

// The columns of an insert: the texts that are not empty, the category when there is one, disc, useprice,
// useflag, startdate, updatetime, updateop and, always last, tablecode (with an empty code the numbering
// gives it).
ColumnValues CustomerInsertColumns(const CustomerValues& boxes, const SaveStamp& stamp);
// The columns of an update: those whose box differs from the stored value (no category writes NULL), then
// updatetime and updateop.
ColumnValues CustomerUpdateColumns(const CustomerValues& boxes, const CustomerValues& stored,
                                   const SaveStamp& stamp);

// Inserts a customer (numbering row 2 for an empty code, "客户编号重复！" for a code a customer has) and
// reads it back into stored. Returns the save result.
QString InsertCustomer(const CustomerValues& boxes, const SaveStamp& stamp, db::MemTable& stored);
// Updates customer recordId with the changed columns ("保存失败！该资料已存在！" for a code another customer
// has, "保存失败！该资料不存在！" for a customer gone meanwhile) and reads it back into stored.
QString UpdateCustomer(qint64 recordId, const CustomerValues& boxes, const CustomerValues& before,
                       const SaveStamp& stamp, db::MemTable& stored);
