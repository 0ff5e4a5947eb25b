#pragma once

#include "core/SaveRequest.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

namespace db {
class MemTable;
}

// The columns of a staff member that the staff editor reads: every column but the password and the
// operator's own settings.
#define STAFF_EDIT_COLUMNS                                                                                   \
    "staffid,tablecode,name,namecode,phone,birthday,sex,place,education,professional,school,job,"            \
    "department_name,entrydate,leavedate,idcard,zip,adr,wxcode,e_mail,qq,remark,useflag,loginflag,"          \
    "zg_flag,kj_flag,sk_flag,ywy_flag,gly_flag,startdate,updatetime,updateop"

// What the staff editor's boxes hold, or what a stored member holds: texts by column, the three dates as
// "yyyy-MM-dd" ("" none) and the seven flags by column.
struct StaffValues {
    QHash<QString, QString> texts;
    QHash<QString, bool> flags;
    QString text(const char* column) const { return texts.value(QLatin1String(column)); }
    bool flag(const char* column) const { return flags.value(QLatin1String(column)); }
};

// The text, date and flag columns in the order the save writes them (tablecode among the texts).
const QStringList& StaffValueColumns();
const QStringList& StaffDateColumns();
const QStringList& StaffFlagColumns();

// The values of the current row of a staff table (NULL reads as "" and false).
StaffValues StaffValuesOf(const db::MemTable& row);

// Reads the member of the key into target with the editor's columns; runs on any thread.
void LoadStaffRecord(db::MemTable& target, qint64 staffId);

// The save request of the staff editor: the aa_staff row (insert with recordId 0: the non-empty texts and
// dates, the flags, startdate, updatetime, updateop; update: the changed texts and flags, every date that
// changed or is empty, updatetime, updateop) and the change set of the rights table as detail table 0.
SaveRequest BuildStaffSaveRequest(qint64 recordId, const StaffValues& boxes, const StaffValues& stored,
                                  const db::MemTable& rights, const QDateTime& now,
                                  const QString& operatorName);

// The codes the rights table adds (its inserted rows) that the logged-in operator does not hold.
QStringList RightsBeyondOperator(const db::MemTable& rights);

// The refusals of the staff guards.
QString AdministratorFlagRefusal();
QString GrantRefusal(const QStringList& codes);
QString LastAdministratorRefusal();
QString DeleteSelfRefusal();
QString LastAdministratorDeleteRefusal();

// An active administrator who may log in: gly_flag 1, loginflag 1, useflag 0.
bool IsActiveAdministrator(const StaffValues& values);
// Whether the database holds an active administrator who may log in other than the member; throws on a
// database error.
bool OtherActiveAdministratorExists(qint64 staffId);
// Whether the stored member of the key is an active administrator who may log in; throws on a database
// error.
bool StoredActiveAdministrator(qint64 staffId);

// Runs the staff save on the calling thread: refuses to take the last active administrator away, then
// runs the request; on success the key of the member (new after an insert) goes into staffId and the
// member is read back into stored. Returns "" or the message.
QString RunStaffSave(const SaveRequest& request, const StaffValues& boxes, qint64& staffId,
                     db::MemTable& stored);

// Deletes one member of the staff list after the guards: never the operator's own row nor the last active
// administrator who may log in. Returns "" or the message.
QString DeleteStaffMember(qint64 staffId);
